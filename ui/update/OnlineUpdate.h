// The online update: the checks at start and on demand, the installer's
// download, and its start once its signature shows that it comes from the
// program's own publisher.
//
// Beside the installer "download/<name>" the server serves "download/<name>.version"
// (the installer's version, decimal) and "download/<name>.sig" (128 hex digits:
// the Ed25519 signature of the installer's bytes followed by that version text).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CWnd;

// The installer on Linux: a self-extracting shell script in place of the product's
// "<stem>.exe" ("tolv4.exe" becomes "tolv4.run").
CString LinuxInstallerName(const char* installerFileName);

// 1 when an installer was downloaded, verified and started (the caller ends the
// program), else 0; silent unless a newer version is offered.
int AutoUpdateCheck(const char* installerFileName, CWnd* parent);
// With a message for every outcome; 1 when an installer was started (the exit
// command is then posted to the main window).
int ManualUpdateCheck(const char* installerFileName, CWnd* parent);
// Downloads, verifies and starts the installer; 1 only when it started. A download
// that is incomplete, cancelled, unsigned or not newer is removed.
int RunDownloadDlg(const char* installerFileName, int sizeKb, CWnd* parent);

// Installs the manual check in the settings dialog's hook (the application
// installs AutoUpdateCheck in its start-up).
void InstallOnlineUpdate();

// Tests: the publisher's public key (PEM) the check accepts; empty restores the
// program's own.
void SetUpdatePublicKeyForTesting(const CString& pem);
