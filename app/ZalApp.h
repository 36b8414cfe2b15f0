// The library's application class: the product's start-up (profile key,
// language, the program path in the profile, the library's menu icons), the
// start-up checks (the installer's close message, the automatic update check),
// the exit (background jobs, the restart after a restore) and the exit code of
// a single-receipt import.
#pragma once

#include "app/CommandLine.h"
#include "platform/gui/kernel/CWinApp.h"

#include <vector>

// Set by the exit-and-restart command; the exit then starts the program again.
extern int g_RestartOnExit;

class CZalApp : public CWinApp {
public:
    explicit CZalApp(LPCTSTR appName);

    BOOL InitInstance() override;
    int ExitInstance() override;
    // True to go on, false to end the program.
    virtual BOOL RunStartupChecks();
    // Starts a new copy of the program (the same executable and base folder); the
    // running copy is ended by the caller.
    virtual void RestartProgram();

    // The arguments after the program name, as the program was started.
    void SetArguments(std::vector<CString> args) { m_args = std::move(args); }
    const std::vector<CString>& GetArguments() const { return m_args; }

    // -1 for none; an import run sets 1 (stored) or 0.
    int m_appExitCode = -1;

protected:
    std::vector<CString> m_args;
};

// The automatic update check of the start-up: TRUE when it started an installer
// (the program then ends). The program installs the online update's check; the
// default checks nothing.
using AutoUpdateCheckHook = BOOL (*)(const char* installerFileName, CWnd* mainWindow);
AutoUpdateCheckHook SetAutoUpdateCheckHook(AutoUpdateCheckHook hook);
