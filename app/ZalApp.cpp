/*
 * Runs the library's share of start-up and exit. InitInstance sets the profile key, the dialog
 * surround style, the language, a stored start path and the library's menu icons.
 * RunStartupChecks, which the program calls after its main window exists, swaps in icons for the
 * flat mode, registers a window message and decides whether an update check is due. ExitInstance
 * clears overlays, stops background work, may start a new copy, and picks the exit code. The
 * update check runs through a replaceable hook whose default does nothing.
 */
#include "app/ZalApp.h"

#include "app/frame/NewFrame.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/ProductInfo.h"
#include "foundation/WorkerState.h"
#include "foundation/ZalStammdaten.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"
#include "ui/Theme.h"
#include "ui/markup/DarkWnd.h"

#include <cstdlib>

// Nonzero makes ExitInstance call RestartProgram once background work has stopped.
int g_RestartOnExit = 0;

namespace {

const char* const kProfileSection = "Settings";

BOOL NoUpdateCheck(const char*, CWnd*) { return FALSE; }
// Passing null to SetAutoUpdateCheckHook puts this default back, so the pointer is never null.
AutoUpdateCheckHook g_autoUpdateCheck = &NoUpdateCheck;

struct IconEntry {
    UINT command;
    int icon;
};

const IconEntry kLibraryIcons[] = {{53262, 0},  {57664, 19}, {53294, 23}, {53296, 14}, {53290, 1},  {53292, 25},
                                   {53288, 32}, {53301, 19}, {53329, 3},  {53325, 4},  {53327, 5},  {53342, 1},
                                   {53343, 0},  {53345, 2},  {53347, 3},  {53349, 4}};
// Icons for the flat interface mode, laid over kLibraryIcons by RunStartupChecks.
const IconEntry kFlatModeIcons[] = {{53262, 25}, {57664, 2},  {53294, 13}, {53296, 51},
                                    {53290, 14}, {53292, 41}, {53288, 9},  {53301, 2}};

} // namespace

AutoUpdateCheckHook SetAutoUpdateCheckHook(AutoUpdateCheckHook hook)
{
    AutoUpdateCheckHook previous = g_autoUpdateCheck;
    g_autoUpdateCheck = hook != nullptr ? hook : &NoUpdateCheck;
    return previous;
}

CZalApp::CZalApp(LPCTSTR appName) : CWinApp(appName) {}

BOOL CZalApp::InitInstance()
{
    const CProductInfo& product = GetProductInfo();
    SetRegistryKey(product.m_makerKey);
    SetThemeValue(THEME_VALUE_SURROUND_STYLE, product.m_dialogSurroundStyle);
    if (!product.m_languageFileName.IsEmpty())
        InitLanguage(product.m_languageFileName);
    // The path is written only while none is stored; later starts keep the stored path even from
    // another current directory.
    if (GetProfileString(kProfileSection, "Path").IsEmpty())
        WriteProfileString(kProfileSection, "Path", Platform::GetCurrentDirectory());
    for (const IconEntry& e : kLibraryIcons)
        SetMenuIconIndex(e.command, e.icon);
    return TRUE;
}

BOOL CZalApp::RunStartupChecks()
{
    // The swap happens only while command 53288 still has its icon from kLibraryIcons, so a
    // program that set its own icon there keeps its set.
    if (GetThemeValue(THEME_VALUE_UI_MODE) > 0 && GetMenuIconIndex(53288) == 32)
        for (const IconEntry& e : kFlatModeIcons)
            SetMenuIconIndex(e.command, e.icon);

    g_MsgOrvatekId = RegisterWindowMessage("MSG_ORVATEK");

    CProductInfo& product = GetProductInfo();
    if (product.m_onlineUpdateAllowed) {
        CZalStammdaten settings;
        const CString value = settings.GetString("AutoUpdateService", "");
        // An empty setting counts as allowed; any text that atoi reads as 0, such as "0" or "off",
        // turns the check off for this run.
        product.m_onlineUpdateAllowed = value.IsEmpty() ? 1 : std::atoi(value);
    }
    if (product.m_onlineUpdateAllowed != 0 && !product.m_installerFileName.IsEmpty()) {
        CZalStammdaten settings;
        CDateValue today;
        today.SetToday();
        const CDateValue next = settings.GetDate("updatecheck", CDateValue());
        // The check is due when no date is stored or the stored date is not after today. The next
        // date is stored before the check runs: a check on day 10 stores day 13, so starts on days
        // 11 and 12 skip it.
        if (next.IsEmpty() || !next.IsAfter(today)) {
            CDateValue then = today;
            then.AddDays(3);
            settings.WriteDate("updatecheck", then);
            // TRUE means an installer was started, so the start ends.
            if (g_autoUpdateCheck(product.m_installerFileName, m_pMainWnd))
                return FALSE;
        }
    }
    return TRUE;
}

void CZalApp::RestartProgram()
{
    // The running executable itself, by its absolute path, on the same base folder.
    const CString program = Platform::GetExecutablePath();
    // Only the base folder is passed on; this run's other arguments, such as /import, are not
    // repeated.
    std::vector<CString> args = {CString("/base:") + GetBaseFolder()};
    Platform::StartDetachedProgram(program, args, Platform::GetCurrentDirectory());
}

int CZalApp::ExitInstance()
{
    // Overlays left behind go with the program, also on runs without a main frame.
    ClearDarkOverlays();
    CWorkerState::Instance().StopAndWait();
    if (g_RestartOnExit)
        RestartProgram();
    const int frameworkCode = CWinApp::ExitInstance();
    // A code set by the program (0 or above) wins; -1 keeps the framework's code.
    return m_appExitCode >= 0 ? m_appExitCode : frameworkCode;
}
