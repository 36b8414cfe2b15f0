// A minimal status bar: panes of text along the bottom of a frame.
#pragma once

#include "platform/gui/widgets/CControlBar.h"

#include <vector>

class CStatusBar : public CControlBar {
public:
    // Along the bottom of its frame, which then knows it as its status bar.
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = 0xE801);
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    // One pane per id; the first stretches, the others fit their text.
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int GetHeight() const;
    void OnPaint() override;

private:
    struct Pane {
        UINT id;
        CString text;
    };
    std::vector<Pane> m_panes{{0, CString()}};
};
