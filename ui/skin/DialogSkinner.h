// The dialog skinner: replaces the ordinary controls of a dialog template by the
// library's owner-drawn controls. A button says which control it wants by a
// marker at the start of its caption (SkinMarkers.def lists them); edits, list
// boxes and list views lose their 3D edges; plain statics become owner-drawn so
// the dialog draws their text with DrawMarkupLabel.
#pragma once

#include "platform/gui/painting/GdiTypes.h"
#include "ui/NewDialog.h"

class CWnd;

// Walks the dialog's children from the top of the z-order down. 1; 0 when memory
// ran out while a button was replaced (the walk stops there).
int SkinDialogControls(CWnd* dialog, const CSkinInfo& info);

// Clears WS_BORDER, adds style, drops the static and client edges and applies
// the new frame.
void SetFlatBorder(CWnd* control, DWORD style);

// The height a single-line edit gets at most, and the item height of an
// owner-drawn combo box's selection field, from the font height and the edge.
int SkinEditHeight(int fontHeight, int edge);
int SkinComboItemHeight(int fontHeight, int edge);
