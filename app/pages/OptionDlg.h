// The options page (page 3). Its settings tiles and dialogs come in a later
// step; until then the page says so and offers the way back.
#pragma once

#include "app/frame/MainChildDlg.h"

class COptionDlg : public CMainChildDlg {
public:
    COptionDlg();
};

// The tiles the options and manual pages share: back, period, the receipt list,
// search, the options menu and the about box.
void AddNavigationTiles(CMainChildDlg& page);
