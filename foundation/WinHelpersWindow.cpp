// Kept apart from the other helpers: only programs with windows link it.
#include "foundation/WinHelpers.h"

#include "platform/gui/kernel/CWnd.h"

void RemoveWindowBorder(CWnd* wnd)
{
    if (wnd != nullptr && IsWindow(wnd->GetSafeHwnd()))
        wnd->ModifyStyle(WS_BORDER, 0);
}
