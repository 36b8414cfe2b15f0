// The dimming overlay: a translucent black window that a dialog lays over the
// application's main window while it is open, so that the dialog stands out.
// Overlays form a stack, one per open dialog; only the top one is visible.
#pragma once

#include "foundation/RectList.h"
#include "platform/gui/kernel/CWnd.h"

#include <vector>

class CDarkWnd : public CWnd {
public:
    CDarkWnd();
    ~CDarkWnd() override;

    // Creates the overlay over the main window (owner null: the main window);
    // 1 on success, also when the window exists already.
    BOOL CreateOverlay(CWnd* owner);

    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;

    // Screen rectangles left undimmed.
    CRectList m_clearRects;

protected:
    DECLARE_MESSAGE_MAP()
};

// The overlays, the visible one last.
extern std::vector<CDarkWnd*> g_DarkOverlays;
// The overlay's window class; empty until the first overlay is made.
extern CString g_DarkWndClassName;

// Lays a new overlay over the owner's main window and hides the one below; 1 when
// it was made.
BOOL PushDarkOverlay(CWnd* owner);
// Removes the top overlay, shows the one below again and brings the removed
// one's owner to the top; 0 when there was none.
BOOL PopDarkOverlay();
// Removes every overlay.
void ClearDarkOverlays();
