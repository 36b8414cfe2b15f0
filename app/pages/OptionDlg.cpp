#include "app/pages/OptionDlg.h"

#include "app/Commands.h"
#include "app/dialogs/StempelDlg.h"
#include "app/dialogs/TitelDlg.h"

void AddNavigationTiles(CMainChildDlg& page)
{
    page.AddBarButton(ID_ZAL_BACK, 0, 1);
    page.AddBarButton(0, 0, 0);
    page.AddBarButton(ID_CHOOSE_PERIOD, TILE_NO_IMAGE, 0);
    page.AddBarButton(0, 0, 0);
    page.AddBarButton(ID_SHOW_LIST, TILE_NO_IMAGE, 0);
    page.AddBarButton(0, 0, 0);
    page.AddBarButton(ID_SEARCH, 0, 0);
    page.AddBarButton(ID_OPTIONS_MENU, TILE_GROUP_RIGHT, 1);
    page.AddBarButton(ID_APP_ABOUT, TILE_GROUP_RIGHT, 1);
    page.SetBarItemMenu(ID_OPTIONS_MENU, 193);
}

BEGIN_MESSAGE_MAP(COptionDlg, CMainChildDlg)
    ON_COMMAND(ID_OPTIONS_STAMPS, OnStamps)
    ON_COMMAND(ID_OPTIONS_TITLES, OnTitles)
END_MESSAGE_MAP()

COptionDlg::COptionDlg() : CMainChildDlg(179)
{
    m_menuId = PAGE_NO_MENU;
    AddNavigationTiles(*this);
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
