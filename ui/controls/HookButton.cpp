/*
 * Ties a subclassed button to a hover-list entry, added after subclassing and removed when its
 * window is destroyed.
 */
#include "ui/controls/HookButton.h"

#include "ui/controls/HoverTracking.h"

BOOL HookButton::SubclassAndTrack(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    RegisterHoverWindow(this);
    return TRUE;
}

void HookButton::OnDestroy()
{
    UnregisterHoverWindow(this);
    CButton::OnDestroy();
}
