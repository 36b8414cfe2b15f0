#include "app/pages/HandbuchDlg.h"

#include "app/pages/OptionDlg.h"

CHandbuchDlg::CHandbuchDlg() : CMainChildDlg(193)
{
    m_menuId = PAGE_NO_MENU;
    AddNavigationTiles(*this);
}
