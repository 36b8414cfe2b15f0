// The options page (page 3). Its settings tiles and dialogs come in a later
// step; until then the page says so and offers the way back.
#pragma once

#include "app/frame/MainChildDlg.h"

class COptionDlg : public CMainChildDlg {
public:
    COptionDlg();

protected:
    // The stamp list and the title list; each dialog stores its own changes.
    void OnStamps();
    void OnTitles();

    DECLARE_MESSAGE_MAP()
};

// The tiles the options and manual pages share: back, period, the receipt list,
// search, the options menu and the about box.
void AddNavigationTiles(CMainChildDlg& page);
