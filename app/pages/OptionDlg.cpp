/*
 * Builds the options page and turns each tile click into a modal settings dialog. The constructor
 * adds the shared navigation bar, OnInitDialog styles the title and fills the tile control from
 * kOptionTiles, and the message map sends each tile's command to its handler. Most handlers only
 * run their dialog. Takeover and restore end in a restart message and a posted restart command, a
 * finished backup reports success, and a language change posts a language command to the main
 * window.
 */
#include "app/pages/OptionDlg.h"

#include "app/Commands.h"
#include "app/dialogs/BackupDlg.h"
#include "app/dialogs/OptionPdfMailDlg.h"
#include "app/dialogs/OptionPrgDlg.h"
#include "app/dialogs/StempelDlg.h"
#include "app/dialogs/TitelDlg.h"
#include "app/dialogs/UebernahmeDlg.h"
#include "app/dialogs/VorlageEditDlg.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "foundation/ProductInfo.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/kernel/CWinApp.h"
#include "records/Backup.h"
#include "ui/markup/HtmlTextCtrl.h"

namespace {

// The tiles in their order on the page: text string, picture, command.
struct OptionTileEntry {
    UINT stringId;
    int image;
    // Command the tile sends; the message map below routes it to its handler.
    UINT command;
};

// OnInitDialog appends the tiles in this order.
const OptionTileEntry kOptionTiles[] = {
    {230, 4, ID_OPTIONS_PROGRAM},   {232, 29, ID_OPTIONS_DEFAULTS}, {234, 41, ID_OPTIONS_STAMPS},
    {254, 42, ID_OPTIONS_TITLES},   {233, 5, ID_OPTIONS_PDFMAIL},   {264, 2, ID_OPTIONS_TAKEOVER},
    {235, 31, ID_OPTIONS_BACKUP},   {236, 11, ID_OPTIONS_UPDATE},   {29051, 17, ID_OPTIONS_LANGUAGE},
};

} // namespace

BEGIN_MESSAGE_MAP(COptionDlg, CMainChildDlg)
    ON_COMMAND(ID_OPTIONS_PROGRAM, OnProgramOptions)
    ON_COMMAND(ID_OPTIONS_DEFAULTS, OnDefaults)
    ON_COMMAND(ID_OPTIONS_PDFMAIL, OnPdfMail)
    ON_COMMAND(ID_OPTIONS_STAMPS, OnStamps)
    ON_COMMAND(ID_OPTIONS_TITLES, OnTitles)
    ON_COMMAND(ID_OPTIONS_TAKEOVER, OnTakeover)
    ON_COMMAND(ID_OPTIONS_BACKUP, OnBackup)
    ON_COMMAND(ID_OPTIONS_UPDATE, OnUpdateSettings)
    ON_COMMAND(ID_OPTIONS_LANGUAGE, OnLanguage)
END_MESSAGE_MAP()

void AddNavigationTiles(CMainChildDlg& page, UINT ownRightTile)
{
    page.AddBarButton(ID_ZAL_BACK, 0, 1);
    page.AddBarButton(0, 0, 0);
    page.AddBarButton(ID_CHOOSE_PERIOD, TILE_NO_IMAGE, 0);
    page.AddBarButton(0, 0, 0);
    page.AddBarButton(ID_SHOW_LIST, TILE_NO_IMAGE, 0);
    page.AddBarButton(0, 0, 0);
    page.AddBarButton(ID_SEARCH, 0, 0);
    // A page's own tile comes before the options and about tiles in the right group.
    if (ownRightTile != 0)
        page.AddBarButton(ownRightTile, TILE_GROUP_RIGHT, 1);
    page.AddBarButton(ID_OPTIONS_MENU, TILE_GROUP_RIGHT, 1);
    page.AddBarButton(ID_APP_ABOUT, TILE_GROUP_RIGHT, 1);
}

COptionDlg::COptionDlg() : CMainChildDlg(IDD_OPTIONS_PAGE)
{
    // The page's drop-down is attached to the options tile in OnInitDialog instead.
    m_menuId = PAGE_NO_MENU;
    AddNavigationTiles(*this);
}

BOOL COptionDlg::OnInitDialog()
{
    // The base initialisation runs first so the child controls exist before they are looked up and
    // subclassed.
    CMainChildDlg::OnInitDialog();
    SetBarItemMenu(ID_OPTIONS_MENU, IDR_OPTIONS_PAGE_MENU);

    // The cast skips the styling if the title control is missing or of another class.
    if (auto* title = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_OPTIONS_TITLE))) {
        title->m_headingSize = UnscaleFontSize(140, 120);
        title->m_verticallyCentred = TRUE;
        title->m_bottomAligned = FALSE;
    }

    m_tiles.SubclassDlgItemWithVScroll(IDC_OPTIONS_TILES, this);
    m_tiles.m_backgroundColor = 0xFFFFFF;
    m_tiles.SetImageBitmap(IDB_OPTION_TILES);
    m_tiles.m_ownFonts = TRUE;
    m_tiles.m_compact = TRUE;
    m_tiles.m_equalHeightPairs = TRUE;
    m_tiles.m_titleColor = m_panelTextColor;
    for (const OptionTileEntry& tile : kOptionTiles)
        m_tiles.AddItemFromString(tile.stringId, tile.image, tile.command);
    return TRUE;
}

void COptionDlg::OnProgramOptions()
{
    COptionPrgDlg dlg(this);
    dlg.DoModal();
}

void COptionDlg::OnDefaults()
{
    CVorlageEditDlg dlg(this);
    dlg.DoModal();
}

void COptionDlg::OnPdfMail()
{
    COptionPdfMailDlg dlg(this);
    dlg.DoModal();
}

void COptionDlg::OnStamps()
{
    CStempelDlg dlg(this);
    dlg.DoModal();
}

void COptionDlg::OnTitles()
{
    CTitelDlg dlg(this);
    dlg.DoModal();
}

void COptionDlg::RestartForNewData()
{
    // Posting lets this handler return before the main window handles the restart; without a main
    // window only the message shows.
    ShowMessageBoxId(IDS_RESTART_NEEDED, MB_ICONINFORMATION);
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_APP_EXIT_RESTART);
}

void COptionDlg::OnTakeover()
{
    CUebernahmeDlg dlg(this);
    if (dlg.DoModal() == IDOK)
        RestartForNewData();
}

void COptionDlg::OnBackup()
{
    CBackupDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog chooses between writing a backup and restoring one.
    if (dlg.m_choice == CBackupDlg::kBackUp) {
        CString name;
        LoadTranslatedString(name, IDS_BACKUP_DEFAULT_NAME);
        // A trailing ".bk4" is cut, matched without case: a translated name "Data.BK4" becomes
        // "Data".
        if (name.Right(4).CompareNoCase(".bk4") == 0)
            name = name.Left(name.GetLength() - 4);
        CStringArray files;
        CollectBackupFiles(files);
        // Success is reported only when WriteBackup returns true.
        if (WriteBackup(files, name, BackupTarget::askUser))
            ShowMessageBoxId(IDS_BACKUP_DONE, MB_ICONINFORMATION);
        return;
    }
    // A successful restore replaced the data, so the program restarts.
    if (RestoreBackup(kRestoreConfirmMessage))
        RestartForNewData();
}

void COptionDlg::OnUpdateSettings() { ShowUpdateSettingsDialog(this); }

void COptionDlg::OnLanguage()
{
    // A false result from the dialog changes nothing.
    if (!ShowLanguageDialog(GetProductInfo().m_languageFileName, this))
        return;
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_CHANGELANGUAGE);
}
