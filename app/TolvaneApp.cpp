#include "app/TolvaneApp.h"

#include "app/BaseFolder.h"
#include "app/CommandLine.h"
#include "app/dialogs/StempelDlg.h"
#include "app/dialogs/UebernahmeDlg.h"
#include "app/dialogs/TitelDlg.h"
#include "app/editor/TolvaneDlg.h"
#include "app/frame/MainChildFrame.h"
#include "app/frame/MainFrame.h"
#include "app/pages/ListenDlg.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/MessageBox.h"
#include "foundation/ProductInfo.h"
#include "foundation/TextHelpers.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"
#include "platform/core/StdioFile.h"
#include "platform/core/System.h"
#include "platform/gui/kernel/FirstCopy.h"
#include "print/ReceiptForm.h"
#include "records/BackupArchive.h"
#include "records/PredecessorTakeover.h"
#include "records/Stammdaten.h"
#include "records/Titel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/ReportRowHeight.h"
#include "ui/Theme.h"
#include "ui/WindowDialogs.h"
#include "ui/lists/ListPrint.h"
#include "ui/update/OnlineUpdate.h"

#include <cstdio>

namespace {

// The folder the version dump writes "version.htm" into; unset, no file is written.
constexpr const char* kVersionFolderVariable = "TOLVANE4_VERSION_DIR";
constexpr UINT kTakeoverDoneMessage = 269;
constexpr UINT kStartFailedMessage = 380;
constexpr UINT kNoSingleCopyMessage = 381;

// How long a later start waits for the first copy's window: the first may still
// be loading its list, or ending for a restart.
constexpr DWORD kFirstCopyWaitMs = 10000;
constexpr DWORD kFirstCopyPollMs = 100;

TakeoverOfferHook g_takeoverOffer = &OfferTakeover;

BOOL ImportReceiptFile(CTolvane& receipt, const CString& file, CWnd* editorParent)
{
    return receipt.ImportFromFile(
        file, editorParent, [](CTolvane& r) { return r.Insert(); },
        [](const CTolvane& r, const CString& path) { return SaveReceiptAsPdf(r, path); });
}
ImportFileHook g_importFile = &ImportReceiptFile;

CMainFrame* MakeMainFrame() { return new CMainFrame; }
MainFrameMaker g_makeMainFrame = &MakeMainFrame;

struct ColorEntry {
    UINT index;
    COLORREF color;
};

const ColorEntry kThemeColors[] = {{0, 0xFFFFFF},  {2, 0xBEBEBE},  {3, 0xF8D6BF},  {4, 0xFFFFFF},  {6, 0xAAAAAA},
                                   {7, 0xD0AE97},  {11, 0xFFFFFF}, {14, 0x282828}, {16, 0xCFDFE3}, {18, 0xF8D6BF},
                                   {20, 0xF2EEEB}, {37, 0xAAAAAA}, {39, 0xE0A256}, {40, 0xFFFFFF}, {42, 0xE6D2C8},
                                   {43, 0},        {50, 0xAE7024}, {51, 0xAE7024}, {52, 0xFFFFFF}, {53, 0xF8D6BF},
                                   {58, 0xBEBEBE}, {59, 0xFFFFFF}};

struct IconEntry {
    UINT command;
    int icon;
};

const IconEntry kProgramIcons[] = {{32774, 7},  {32776, 15}, {32778, 17}, {32819, 10}, {32805, 6},  {57664, 2},
                                   {53258, 36}, {32816, 13}, {32794, 9},  {32806, 9},  {32823, 20}, {32824, 41},
                                   {32802, 39}, {57665, 32}, {53256, 32}, {32780, 19}, {32865, 19}, {32800, 14},
                                   {32799, 14}, {32798, 42}, {32846, 9},  {32845, 20}, {32847, 41}, {53262, 25}};

void FillProductInfo()
{
    CProductInfo& product = GetProductInfo();
    product.m_productBitmapId = 145;
    product.m_versionStringId = 100;
    product.m_productNumberStringId = 101;
    product.m_languageFileName = "lang_tolvane4_de.ini";
    product.m_dialogSurroundStyle = 1;
    product.m_onlineUpdateAllowed = 1;
    product.m_installerFileName = "tolv4.exe";
}

void SetProgramTheme()
{
    SetThemeValue(1, 1);
    SetThemeValue(2, 110);
    SetThemeValue(0, 1);
    SetThemeValue(4, 1);
    SetThemeValue(5, 0);
    for (const ColorEntry& e : kThemeColors)
        SetThemeColor(e.index, e.color);
    SetThemeResourceId(3, 147);
    InitThemeColorsStyle2(0x3C3C3C, 0);
    for (const IconEntry& e : kProgramIcons)
        SetMenuIconIndex(e.command, e.icon);
    SetThemeResourceId(10, 175);
}

// A short, stable name for a folder, so the class name stays plain text.
CString FolderKey(const CString& folder)
{
    unsigned long long h = 1469598103934665603ull;
    for (int i = 0; i < folder.GetLength(); ++i) {
        h ^= static_cast<unsigned char>(folder[i]);
        h *= 1099511628211ull;
    }
    CString key;
    key.Format("%016llx", h);
    return key;
}

// A start that cannot go on says why on standard error and, as a start from the
// desktop's menu shows no terminal, in a box on the screen (headless the box is
// only written out).
void ReportStartFailure(const CString& detail)
{
    std::fprintf(stderr, "The program cannot use its data folder: %s\n", detail.GetString());
    InstallWindowDialogs();
    CString format;
    format.LoadString(kStartFailedMessage);
    CString text;
    text.Format(format.GetString(), detail.GetString());
    ShowMessageBox(text, MB_OK | MB_ICONERROR);
}

// Whether any receipt is stored: the start only asks whether there is none, so
// the scan ends at the first one.
bool AnyReceiptStored()
{
    CTolvane receipt;
    if (!receipt.Next())
        return false;
    receipt.EndScan();
    (void)receipt.Next();
    return true;
}

// True when this copy is to open its window: it is the first on its base folder,
// or nobody can tell. A later copy brings the first one's window to the front.
bool BecomeTheRunningCopy(const CString& className)
{
    for (DWORD waited = 0;; waited += kFirstCopyPollMs) {
        const Platform::FirstCopyClaim claim = Platform::ClaimFirstCopy(className);
        if (claim == Platform::FirstCopyClaim::Unknown) {
            // The user learns that a second start will not find this one.
            ShowMessageBoxId(kNoSingleCopyMessage, MB_OK | MB_ICONWARNING);
            return true;
        }
        if (claim != Platform::FirstCopyClaim::HeldByAnother)
            return true;
        if (CWnd* running = CWnd::FindWindow(className, nullptr)) {
            running->SetForegroundWindow();
            return false;
        }
        // A first copy that shows no window for so long is stuck; the user still
        // gets a window.
        if (waited >= kFirstCopyWaitMs)
            return true;
        ::Sleep(kFirstCopyPollMs);
    }
}

} // namespace

ImportFileHook SetImportFileHook(ImportFileHook hook)
{
    ImportFileHook previous = g_importFile;
    g_importFile = hook != nullptr ? hook : &ImportReceiptFile;
    return previous;
}

MainFrameMaker SetMainFrameMaker(MainFrameMaker maker)
{
    MainFrameMaker previous = g_makeMainFrame;
    g_makeMainFrame = maker != nullptr ? maker : &MakeMainFrame;
    return previous;
}

TakeoverOfferHook SetTakeoverOfferHook(TakeoverOfferHook hook)
{
    TakeoverOfferHook previous = g_takeoverOffer;
    g_takeoverOffer = hook != nullptr ? hook : &OfferTakeover;
    return previous;
}

CtolvaneApp::CtolvaneApp() : CZalApp("Tolvane4") {}

CString CtolvaneApp::FrameClassName(const CString& baseFolder) { return "Tolvane4Frame-" + FolderKey(baseFolder); }

BOOL CtolvaneApp::InitInstance()
{
    FillProductInfo();

    // The version dump needs nothing else of the start-up, not even a data folder.
    const CommandLine line = ParseCommandLine(m_args);
    if (line.version)
        return RunVersionDump();

    CString error;
    if (!PrepareBaseFolder(ChooseBaseFolder(line), error)) {
        ReportStartFailure(error);
        m_appExitCode = 2;
        return FALSE;
    }

    InstallWindowDialogs();
    InstallOnlineUpdate();
    SetAutoUpdateCheckHook(&AutoUpdateCheck);
    CZalApp::InitInstance();

    g_ListFontSize = 100;
    g_ListRowPadding = 9;
    g_PrintListMinFontSize = 7;
    SetProgramTheme();
    GetLanguageTable().SetAvailable(3, 1);
    GetLanguageTable().SetAvailable(4, 1);

    // A restore killed between its renames is finished before the store opens.
    (void)BackupArchive::FinishPendingRestore();
    g_VarBase.SetFileName(GetDataFilePath("tolvane.vdt"));
    EnsureStandardTitles();
    InstallReceiptEditor();
    InstallStampEditor();
    InstallTitleEditor();

    if (line.import)
        return RunImport(line.importFile);
    // One running copy per user and base folder: a later start brings the first
    // to the front and ends.
    const CString className = FrameClassName(GetBaseFolder());
    if (!BecomeTheRunningCopy(className)) {
        m_appExitCode = 0;
        return FALSE;
    }
    // Only the running copy: another one may be taking data over just now.
    (void)UndoInterruptedTakeover();
    // Read while the window is made, by the running copy only and after the
    // store is whole again; a later change of the file before the list's load
    // makes the list scan the file itself.
    StartListPrefetch();

    // The frame is ours until its window exists: a creation that fails in
    // OnCreate destroys the window it made, and a frame that deletes itself with
    // its window would be gone before we could tell.
    CMainFrame* frame = g_makeMainFrame();
    frame->m_bAutoDelete = false;
    const BOOL created = frame->CreateMainWindow(className);
    frame->m_bAutoDelete = true;
    if (!created) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();

    GetCurrencySymbol(CStammdaten().GetCurrency());
    frame->ShowPage(PAGE_LIST, FALSE);
    m_anyReceipt = AnyReceiptStored();

    if (!RunStartupChecks())
        return FALSE;
    if (m_anyReceipt)
        return TRUE;
    if (g_takeoverOffer(frame)) {
        ShowMessageBoxId(kTakeoverDoneMessage, MB_ICONINFORMATION);
        // The new copy must find neither this window nor this copy's claim.
        frame->DestroyWindow();
        m_pMainWnd = nullptr;
        Platform::ReleaseFirstCopy();
        RestartProgram();
        return FALSE;
    }
    return TRUE;
}

BOOL CtolvaneApp::RunVersionDump()
{
    CString version;
    version.LoadString(GetProductInfo().m_versionStringId);
    const CString folder = Platform::GetEnvironmentVariable(kVersionFolderVariable);
    m_appExitCode = 0;
    if (!folder.IsEmpty()) {
        // Whoever asked for the file relies on it: a file that is not there is said.
        const CString path = AppendPathSeparator(folder) + "version.htm";
        CStdioFile file;
        bool written = file.Open(path, CFile::modeCreate | CFile::modeWrite) != FALSE;
        CString reason = Platform::GetLastErrorText();
        if (written) {
            written = file.WriteString(version) != FALSE && file.Close() != FALSE;
            if (!written)
                reason = Platform::GetLastErrorText();
        }
        if (!written) {
            std::fprintf(stderr, "The version file cannot be written: %s: %s\n", path.GetString(), reason.GetString());
            m_appExitCode = 2;
        }
    }
    std::printf("Version %s\n", version.GetString());
    std::fflush(stdout);
    return FALSE;
}

// One receipt from another program: confirmed in the editor and stored (with its
// PDF when the file asks for one), the run ends with 1; anything else (no file,
// cancelled, a PDF or a store that failed) with 0.
BOOL CtolvaneApp::RunImport(const CString& file)
{
    GetCurrencySymbol(CStammdaten().GetCurrency());
    m_appExitCode = 0;
    CTolvane receipt;
    if (g_importFile(receipt, file, nullptr))
        m_appExitCode = 1;
    return FALSE;
}

BOOL CtolvaneApp::OnIdle(LONG count)
{
    // The takeover's worker has the store and the settings meanwhile.
    if (IsTakeoverRunning())
        return FALSE;
    if (auto* frame = dynamic_cast<CNewFrame*>(m_pMainWnd); frame != nullptr && ::IsWindow(frame->m_hWnd))
        if (CMainChildFrame* child = frame->GetChildFrame(); child != nullptr && child->GetPage() != nullptr)
            child->OnIdleUpdate();
    return CZalApp::OnIdle(count);
}

int CtolvaneApp::ExitInstance()
{
    // A restart's new copy takes over at once.
    Platform::ReleaseFirstCopy();
    return CZalApp::ExitInstance();
}
