// Which library control the skinner makes for a template control: a table from
// caption marker (and, for controls chosen by class or button type, a slot) to
// the factory that makes it. The table is SkinMarkers.def; a control of later
// work plugs in there, with its factory in SkinFactories.cpp, and the skinner's
// walk stays as it is.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

#include <functional>
#include <vector>

class CWnd;
struct CSkinInfo;

// One template control as a factory gets it.
struct SkinTarget {
    CWnd* dialog = nullptr;
    CWnd* control = nullptr; // the template's control (the window layer's object for it)
    int id = 0;
    DWORD style = 0;
    const char* marker = ""; // the marker that matched; empty for a slot
    CString caption;         // the whole caption
    CString rest;            // the caption after the marker
    COLORREF background = 0; // the dialog's colours where the control lies
    COLORREF textColor = 0;
    bool onSurround = false;
    const CSkinInfo* info = nullptr;
    const LOGFONT* font = nullptr; // the dialog's font, never null

    // Answers of the factory.
    CWnd* made = nullptr; // the new control
    // A column strip: binds the strip to a list, aligned to it when asked.
    std::function<void(CWnd* list, bool align)> attachStrip;
};

enum class SkinResult {
    Skinned,     // a library control took the window over
    Left,        // the control stays as it is
    OutOfMemory, // no object could be made
};

using SkinFactory = std::function<SkinResult(SkinTarget& target)>;

// Controls the skinner chooses by window class or button type.
enum class SkinSlot { CheckBox, GroupBox, PushButton, ListBox, ComboBox, ReportList, VirtualList };

struct SkinMarkerEntry {
    const char* marker;
    SkinFactory factory; // empty: the control is not built yet, the template control stays
};

// The markers in the order the skinner tests them.
const std::vector<SkinMarkerEntry>& GetSkinMarkers();
const SkinFactory& GetSkinSlotFactory(SkinSlot slot);

// Replaces the factory of a marker (false for one the table does not have) or of
// a slot, giving the previous one back through previous. For tests, and for
// programs that bring a control of their own.
bool SetSkinMarkerFactory(const char* marker, SkinFactory factory, SkinFactory* previous = nullptr);
SkinFactory SetSkinSlotFactory(SkinSlot slot, SkinFactory factory);
