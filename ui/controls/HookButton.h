// A button whose window is watched by the hover tracking, so that it hears when
// the pointer leaves it; the base of the tab strip and the button bar.
#pragma once

#include "platform/gui/widgets/CButton.h"

class HookButton : public CButton {
public:
    // Subclasses the dialog item and registers it for hover tracking; 0 when the
    // item cannot be subclassed.
    BOOL SubclassAndTrack(UINT id, CWnd* parent);
    void OnDestroy() override;
};
