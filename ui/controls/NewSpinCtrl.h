// Two arrow images side by side, for the skinner's "<spin>" marker. Pressing an
// arrow tells the parent at once with WM_COMMAND and then again at the keyboard's
// repeat pace while the button is held; the parent asks which arrow it was.
#pragma once

#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

// Two 32 by 32 arrow images, white on black.
constexpr UINT IDB_SPIN_ARROWS = 24691;

// Where the arrow pair sits: left and top without these.
constexpr UINT SPIN_HCENTER = 1;
constexpr UINT SPIN_RIGHT = 2;
constexpr UINT SPIN_VCENTER = 4;
constexpr UINT SPIN_BOTTOM = 8;

constexpr UINT_PTR SPIN_TIMER_FIRST = 97;
constexpr UINT_PTR SPIN_TIMER_REPEAT = 96;

class CNewSpinCtrl : public CButton {
public:
    CNewSpinCtrl();
    ~CNewSpinCtrl() override;

    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    void SetOptions(UINT options) { m_options = options; }
    UINT GetOptions() const { return m_options; }
    // The arrow under the pointer: 0, 1, or -1 for none.
    int GetArrowAt(CPoint point) const;
    // The arrow of the last press (what the parent reads on WM_COMMAND).
    int GetPressedArrow() const { return m_pressedArrow; }
    // Delays of the first repeat and of each following one, from the keyboard settings.
    static UINT FirstRepeatDelay();
    static UINT RepeatInterval();

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    CRect ArrowRect(int arrow) const;
    void Notify();
    void StopRepeat();

    UINT m_options = 0;
    int m_pressedArrow = -1;
    BOOL m_repeating = FALSE;
    BOOL m_autoDelete = FALSE;
    CNewImageList m_images;
    CNewImageList m_disabledImages;
};
