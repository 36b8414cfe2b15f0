// The receipt program's application object: fills the product information,
// sets the theme and the menu icons, reads the command line (the version dump
// and the single-receipt import end without a main window), points the record
// store at its file, makes sure the standard titles exist, and opens the main
// window with the receipt list.
#pragma once

#include "app/ZalApp.h"

class CtolvaneApp : public CZalApp {
public:
    CtolvaneApp();

    BOOL InitInstance() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;

    // The main window's class: one running copy per user and base folder answers to it.
    static CString FrameClassName(const CString& baseFolder);

private:
    BOOL RunVersionDump();
    BOOL RunImport(const CString& file);

    bool m_anyReceipt = false;
};

// The predecessor takeover offer when no receipt exists yet: TRUE when data were
// taken over (the program then restarts). OfferTakeover unless a test puts in its own.
using TakeoverOfferHook = BOOL (*)(CWnd* mainWindow);
TakeoverOfferHook SetTakeoverOfferHook(TakeoverOfferHook hook);

class CTolvane;
// The import run's step: fills a new receipt from the import file, lets the user
// confirm it in the editor and stores it (CTolvane::ImportFromFile with the
// receipt's PDF and the record store): TRUE when stored. A test puts in its own.
using ImportFileHook = BOOL (*)(CTolvane& receipt, const CString& file, CWnd* editorParent);
ImportFileHook SetImportFileHook(ImportFileHook hook);

class CMainFrame;
// Makes the main frame object before its window is created; a test puts in a
// frame whose creation fails.
using MainFrameMaker = CMainFrame* (*)();
MainFrameMaker SetMainFrameMaker(MainFrameMaker maker);
