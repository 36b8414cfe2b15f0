// The factories named in SkinMarkers.def: each makes one library control for a
// template control, through the control's public setters, and marks it to
// delete itself with its window.
#pragma once

#include "platform/gui/kernel/CWnd.h"
#include "ui/skin/SkinRegistry.h"

#include <new>

class CButton;

enum class SkinScroll { None, Vertical };

// A new control of type T over the target's window (made again with a vertical
// scroll bar when asked); null, with result set, when it could not be made.
template <class T>
T* TakeOver(SkinTarget& target, SkinResult& result, SkinScroll scroll = SkinScroll::None)
{
    T* control = new (std::nothrow) T;
    if (control == nullptr) {
        result = SkinResult::OutOfMemory;
        return nullptr;
    }
    const BOOL taken = scroll == SkinScroll::Vertical
                           ? control->SubclassDlgItemWithVScroll(static_cast<UINT>(target.id), target.dialog)
                           : control->SubclassWindow(target.control->GetSafeHwnd());
    if (!taken) {
        delete control;
        result = SkinResult::Left;
        return nullptr;
    }
    target.made = control;
    result = SkinResult::Skinned;
    return control;
}

// The owner-drawn type in the low word of the target's style, the rest of it kept.
void MakeOwnerDrawn(CButton* button, const SkinTarget& target, BOOL redraw);

// The "sym:" rule of the markup text markers: "sym:" at the start of text goes,
// with the decimal digits after it; their value, or -1 without digits (or
// without "sym:").
int TakeSymbolNumber(CString& text);

// Caption markers.
SkinResult MakeHtmlView(SkinTarget& target);      // "<html>"
SkinResult MakeTextLabel(SkinTarget& target);     // "<text>"
SkinResult MakeColoredButton(SkinTarget& target); // "<colored>"
SkinResult MakeMarkupText(SkinTarget& target);    // "<htext>" and its family
SkinResult MakeHeadLabel(SkinTarget& target);     // "<head>"
SkinResult MakeLine(SkinTarget& target);          // "<line>", "<grayline>"
SkinResult MakeImageButton(SkinTarget& target);   // "<img>", "<imgbt>"
SkinResult MakeSpin(SkinTarget& target);          // "<spin>"
SkinResult MakeColumnStrip(SkinTarget& target);   // "<colwnd>", "<colwnd2>" (ui/lists)
SkinResult MakeTabStrip(SkinTarget& target);      // "<tab>" (ui/bars)
SkinResult MakeButtonBar(SkinTarget& target);     // "<buttonbar>" (ui/bars)
SkinResult MakeGroupList(SkinTarget& target);     // "<group>" (ui/options)
SkinResult MakeOptionList(SkinTarget& target);    // "<optionctrl>" (ui/options)
SkinResult MakeTextWindow(SkinTarget& target);    // "<textwnd>", "<bluewnd>" (ui/options)
SkinResult MakeHeadWindow(SkinTarget& target);    // "<headwnd>" (ui/options)

// Slots.
SkinResult MakeCheckBox(SkinTarget& target);
SkinResult MakeGroupBox(SkinTarget& target);
SkinResult MakePushButton(SkinTarget& target);
SkinResult MakeBitmapList(SkinTarget& target);
SkinResult MakeBitmapCombo(SkinTarget& target);
SkinResult MakeReportList(SkinTarget& target); // ui/lists
SkinResult MakeVirtualList(SkinTarget& target); // ui/lists
