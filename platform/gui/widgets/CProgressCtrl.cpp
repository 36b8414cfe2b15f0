/*
 * Backs the progress bar with a QProgressBar. The ProgressWindow handle object builds the widget
 * and answers PBM_SETRANGE32, PBM_SETPOS and PBM_GETPOS. CProgressCtrl sends those messages, but
 * reads the handle object directly for the range and the step. The step size is kept on the
 * handle, not on the widget. SetPos clamps into the current range, and StepIt wraps past the
 * maximum back toward the minimum.
 */
#include "platform/gui/widgets/CProgressCtrl.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QProgressBar>

namespace {

using namespace Platform::Win;

struct ProgressWindow : HWND__ {
    // Amount StepIt adds; 10 until SetStep changes it.
    int step = 10;
    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CProgressCtrl; }
    QProgressBar* Bar() const { return static_cast<QProgressBar*>(widget); }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        // A new bar runs 0..100, starts at 0 and shows no text; PBS_VERTICAL is read only here, so
        // the orientation is fixed at creation.
        auto* bar = new WndWidget<QProgressBar>(this, parentWidget);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        return bar;
    }

    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        // Set first so each case below needs no assignment; the default case clears it for every
        // message this class does not take.
        handled = true;
        switch (message) {
        case PBM_SETRANGE32: Bar()->setRange(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
        case PBM_SETPOS: {
            int old = Bar()->value();
            // The position is clamped into the current range: with 0..100, a PBM_SETPOS of 150
            // stores 100, and the caller gets the value from before.
            int v = std::clamp(static_cast<int>(wParam), Bar()->minimum(), Bar()->maximum());
            Bar()->setValue(v);
            return old;
        }
        case PBM_GETPOS: return Bar()->value();
        default: handled = false; return 0;
        }
    }
};

// Null for a handle that is not live, so the wrappers below can be called on a control never
// created or already destroyed.
ProgressWindow* Bar(HWND h) { return IsLive(h) ? static_cast<ProgressWindow*>(h) : nullptr; }

} // namespace

HWND__* Platform::Win::NewProgressWindow() { return new ProgressWindow; }

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(PROGRESS_CLASS, "", style, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    // Both outputs stay 0 when there is no live window.
    lower = upper = 0;
    if (ProgressWindow* p = Bar(m_hWnd)) {
        lower = p->Bar()->minimum();
        upper = p->Bar()->maximum();
    }
}

int CProgressCtrl::SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
// SendMessage is not const, so the const getter casts its way to it.
int CProgressCtrl::GetPos() const { return static_cast<int>(const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS)); }

// Returns the previous step, or 0 without a live window, which a caller cannot tell from a real
// step of 0.
int CProgressCtrl::SetStep(int step)
{
    ProgressWindow* p = Bar(m_hWnd);
    if (p == nullptr)
        return 0;
    int old = p->step;
    p->step = step;
    return old;
}

// Returns the position before the step. Example: range 0..100, step 10, position 95: next is 105,
// past the maximum, so it becomes 0 + (105 - 100) = 5. A step that overshoots even after wrapping,
// or a negative step going below the minimum, is left to SetPos's clamping.
int CProgressCtrl::StepIt()
{
    ProgressWindow* p = Bar(m_hWnd);
    if (p == nullptr)
        return 0;
    int old = GetPos();
    int next = old + p->step;
    if (next > p->Bar()->maximum())
        next = p->Bar()->minimum() + (next - p->Bar()->maximum());
    SetPos(next);
    return old;
}
