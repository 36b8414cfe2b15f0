#include "platform/gui/widgets/CScrollBar.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {

using namespace Platform::Win;

// A scroll bar control as Windows has it: the user's arrows, pages, keys and
// drags are told to the parent as WM_HSCROLL/WM_VSCROLL, and the thumb stays
// where the program puts it (SetScrollPos, SetScrollInfo). A dragged thumb
// follows the pointer while held (SB_THUMBTRACK with the track position) and
// goes back on release unless the parent moved it.
class ScrollBarWidget final : public WndWidget<QScrollBar> {
public:
    ScrollBarWidget(HWND h, Qt::Orientation orientation, QWidget* parent) : WndWidget<QScrollBar>(h, orientation, parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_stepping = false; // an arrow or the track is held: its release ends the scroll
};

struct ScrollBarWindow : HWND__ {
    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CScrollBar; }
    QScrollBar* Bar() const { return static_cast<QScrollBar*>(widget); }
    UINT Message() const { return (style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL; }

    // Tells the parent; false when the bar went while it was told.
    bool Tell(UINT code, int pos)
    {
        HWND self = this;
        const unsigned long serial = self->serial;
        if (IsLive(parent))
            Send(parent, Message(), MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos & 0xFFFF)),
                 reinterpret_cast<LPARAM>(self));
        return IsLiveSerial(self, serial);
    }
    // The thumb back where the program left it.
    void KeepThumb() { Bar()->setSliderPosition(Bar()->value()); }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        auto* bar = new ScrollBarWidget(this, (style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parentWidget);
        bar->setRange(0, 100);
        bar->setTracking(false); // a drag moves the thumb only; the value is the program's
        HWND self = this;
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [self, bar](int action) {
            if (!IsLive(self))
                return;
            auto* w = static_cast<ScrollBarWindow*>(self);
            UINT code = ScrollCodeOfAction(action);
            // Qt's own moves without a drag (the wheel) are lines, as the system's lists tell them.
            if (code == SB_THUMBTRACK)
                code = bar->sliderPosition() < bar->value() ? SB_LINEUP : SB_LINEDOWN;
            if (w->Tell(code, bar->value()))
                w->KeepThumb();
        });
        QObject::connect(bar, &QScrollBar::sliderMoved, bar, [self](int pos) {
            if (IsLive(self))
                static_cast<ScrollBarWindow*>(self)->Tell(SB_THUMBTRACK, pos);
        });
        QObject::connect(bar, &QScrollBar::sliderReleased, bar, [self, bar] {
            if (!IsLive(self))
                return;
            auto* w = static_cast<ScrollBarWindow*>(self);
            if (w->Tell(SB_THUMBPOSITION, bar->sliderPosition()) && w->Tell(SB_ENDSCROLL, 0))
                w->KeepThumb();
        });
        return bar;
    }

    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        handled = true;
        switch (message) {
        case SBM_GETPOS: return Bar()->value();
        case SBM_SETPOS: {
            int old = Bar()->value();
            Bar()->setValue(static_cast<int>(wParam));
            return old;
        }
        case SBM_SETRANGE: Bar()->setRange(static_cast<int>(wParam), static_cast<int>(lParam)); return TRUE;
        default: handled = false; return 0;
        }
    }
};

void ScrollBarWidget::mousePressEvent(QMouseEvent* e)
{
    QScrollBar::mousePressEvent(e);
    m_stepping = e->button() == Qt::LeftButton && !isSliderDown();
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* e)
{
    HWND self = m_h;
    QScrollBar::mouseReleaseEvent(e);
    if (!m_stepping || e->button() != Qt::LeftButton || !IsLive(self))
        return;
    m_stepping = false;
    static_cast<ScrollBarWindow*>(self)->Tell(SB_ENDSCROLL, 0);
}

} // namespace

HWND__* Platform::Win::NewScrollBarWindow() { return new ScrollBarWindow; }

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_SCROLLBAR, "", style, rect, parent, id);
}

int CScrollBar::GetScrollPos() const { return static_cast<int>(const_cast<CScrollBar*>(this)->SendMessage(SBM_GETPOS)); }

int CScrollBar::SetScrollPos(int pos, BOOL) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos))); }

void CScrollBar::GetScrollRange(LPINT minPos, LPINT maxPos) const
{
    if (!Platform::Win::IsLive(m_hWnd))
        return;
    auto* bar = static_cast<QScrollBar*>(m_hWnd->widget);
    if (minPos)
        *minPos = bar->minimum();
    if (maxPos)
        *maxPos = bar->maximum();
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL)
{
    SendMessage(SBM_SETRANGE, static_cast<WPARAM>(minPos), static_cast<LPARAM>(maxPos));
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) { return CWnd::SetScrollInfo(SB_CTL, info, redraw); }

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) { return CWnd::GetScrollInfo(SB_CTL, info, mask); }

int CScrollBar::GetScrollLimit() { return CWnd::GetScrollLimit(SB_CTL); }
