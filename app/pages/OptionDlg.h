// The options page (page 3): one tile per settings area, each tile's link opens
// the area's dialog. The page acts on what backup, restore, takeover and the
// language dialog did; the other dialogs store their own values.
#pragma once

#include "app/frame/MainChildDlg.h"
#include "ui/options/OptionCtrl.h"

constexpr UINT IDD_OPTIONS_PAGE = 179;
constexpr int IDC_OPTIONS_TITLE = 1002;
constexpr int IDC_OPTIONS_TILES = 1068;

// The options page's own drop-down: the manual and exit (it is the settings).
constexpr UINT IDR_OPTIONS_PAGE_MENU = 194;
// The tile pictures.
constexpr UINT IDB_OPTION_TILES = 24700;

constexpr UINT IDS_BACKUP_DEFAULT_NAME = 257; // "tolvane.bk4"
constexpr UINT IDS_BACKUP_DONE = 258;
constexpr UINT IDS_RESTART_NEEDED = 260;

class COptionDlg : public CMainChildDlg {
public:
    COptionDlg();

    COptionCtrl& GetTiles() { return m_tiles; }

    BOOL OnInitDialog() override;

protected:
    // Each settings dialog stores its own values.
    void OnProgramOptions();
    void OnDefaults();
    void OnPdfMail();
    void OnStamps();
    void OnTitles();
    void OnTakeover();
    void OnBackup();
    void OnUpdateSettings();
    void OnLanguage();

    DECLARE_MESSAGE_MAP()

private:
    // The restart message, then the main window starts the program again.
    void RestartForNewData();

    COptionCtrl m_tiles;
};

// The tiles the options and manual pages share: back, period, the receipt list,
// search, then on the right a page's own tile (when not 0), the options
// drop-down and the about box.
void AddNavigationTiles(CMainChildDlg& page, UINT ownRightTile = 0);
