// The factories named in SkinMarkers.def: each makes one library control for a
// template control, through the control's public setters, and marks it to
// delete itself with its window.
#pragma once

#include "ui/skin/SkinRegistry.h"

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
