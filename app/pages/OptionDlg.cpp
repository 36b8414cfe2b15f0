#include "app/pages/OptionDlg.h"

COptionDlg::COptionDlg() : CMainChildDlg(179)
{
    m_menuId = PAGE_NO_MENU;
    AddBarButton(53262, 0, 1);
    AddBarButton(0, 0, 0);
    AddBarButton(32805, TILE_NO_IMAGE, 0);
    AddBarButton(0, 0, 0);
    AddBarButton(32869, TILE_NO_IMAGE, 0);
    AddBarButton(0, 0, 0);
    AddBarButton(32816, 0, 0);
    AddBarButton(32865, TILE_GROUP_RIGHT, 1);
    AddBarButton(57664, TILE_GROUP_RIGHT, 1);
    SetBarItemMenu(32865, 193);
}
