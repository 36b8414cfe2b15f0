#include "app/pages/OptionDlg.h"

#include "app/Commands.h"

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

COptionDlg::COptionDlg() : CMainChildDlg(179)
{
    m_menuId = PAGE_NO_MENU;
    AddNavigationTiles(*this);
}
