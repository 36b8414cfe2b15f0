// The manual page (page 4). The manual viewer comes in a later step; until then
// the page says so and offers the way back.
#pragma once

#include "app/frame/MainChildDlg.h"

class CHandbuchDlg : public CMainChildDlg {
public:
    CHandbuchDlg();
};
