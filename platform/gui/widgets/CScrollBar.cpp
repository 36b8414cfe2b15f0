#include "platform/gui/widgets/CScrollBar.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QScrollBar>

namespace {

using namespace Platform::Win;

struct ScrollBarWindow : HWND__ {
    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CScrollBar; }
    QScrollBar* Bar() const { return static_cast<QScrollBar*>(widget); }

    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* bar = new WndWidget<QScrollBar>(this, (style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
        bar->setRange(0, 100);
        HWND self = this;
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [self, bar](int action) {
            if (!IsLive(self) || !IsLive(self->parent))
                return;
            const UINT code = ScrollCodeOfAction(action);
            UINT msg = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
            Send(self->parent, msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(bar->sliderPosition())),
                 reinterpret_cast<LPARAM>(self));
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
