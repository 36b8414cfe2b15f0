// The skinner's factories of the tab strip and the button bar (named in
// ui/skin/SkinMarkers.def, declared in ui/skin/SkinFactories.h).
#include "ui/NewDialog.h"
#include "ui/bars/ButtonBar.h"
#include "ui/bars/MyTabCtrl.h"
#include "ui/controls/HoverTracking.h"
#include "ui/skin/SkinFactories.h"

namespace {

// A new bar over the target's window, owner-drawn and watched by the hover
// tracking; null, with result set, when it could not be made.
template <class T>
T* TakeOverBar(SkinTarget& target, SkinResult& result)
{
    T* bar = TakeOver<T>(target, result);
    if (bar == nullptr)
        return nullptr;
    bar->m_autoDelete = TRUE;
    MakeOwnerDrawn(bar, target, TRUE);
    RegisterHoverWindow(bar);
    return bar;
}

} // namespace

SkinResult MakeTabStrip(SkinTarget& target)
{
    SkinResult result;
    CMyTabCtrl* tabs = TakeOverBar<CMyTabCtrl>(target, result);
    if (tabs == nullptr)
        return result;
    tabs->m_backgroundColor = target.background;
    tabs->m_textColor2 = target.textColor;
    tabs->SetWindowText(target.rest);
    return result;
}

SkinResult MakeButtonBar(SkinTarget& target)
{
    SkinResult result;
    CButtonBar* bar = TakeOverBar<CButtonBar>(target, result);
    if (bar == nullptr)
        return result;
    bar->m_parentFrame = target.info->isPage;
    bar->SetWindowText(target.rest);
    if (!target.rest.IsEmpty())
        bar->ParseCaption();
    return result;
}
