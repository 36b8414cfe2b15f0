// The program's compiled resources. The resource script in res/ is compiled at
// build time into tables: the program's own table is GetResourceTable() (and its
// strings GetStringTable()); a further script (a test's) registers its table at
// start-up and is searched first. Texts are already Windows-1252.
#pragma once

#include "Types.h"

#include <cstddef>

namespace Resources {

struct StringEntry {
    UINT id;
    const char* text;
};

struct StringTable {
    const StringEntry* entries; // sorted by id
    std::size_t count;
};

// One control of a dialog template, in dialog units.
struct DialogItem {
    const char* text;      // caption (1252)
    int id;                // -1 for IDC_STATIC
    const char* className; // "Button", "Edit", "Static", ... or a registered class
    DWORD style;           // includes WS_CHILD and, unless removed, WS_VISIBLE
    DWORD exStyle;
    int x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
    const char* caption;
    int pointSize; // 0 without a FONT line
    const char* faceName;
    int weight;
    int italic;
    int charset;
    const DialogItem* items; // in template order
    std::size_t count;
};

// A menu in pre-order: a popup's items follow it one level deeper.
struct MenuItem {
    const char* text; // null for a separator
    UINT id;
    UINT flags; // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
    int level;
};

struct MenuTemplate {
    UINT id;
    const MenuItem* items;
    std::size_t count;
};

struct BitmapResource {
    UINT id;
    const unsigned char* data; // the file's bytes (BMP or PNG)
    std::size_t size;
};

struct ResourceTable {
    StringTable strings;
    const DialogTemplate* dialogs;
    std::size_t dialogCount;
    const MenuTemplate* menus;
    std::size_t menuCount;
    const BitmapResource* bitmaps;
    std::size_t bitmapCount;
    const BitmapResource* icons; // PNG pictures, sorted by id
    std::size_t iconCount;
};

// Defined by the generated resource code that every program links.
StringTable GetStringTable();
ResourceTable GetResourceTable();

// A further table (kept by pointer, so static storage), searched before the program's.
void RegisterResourceTable(const ResourceTable* table);

// The text of a string id, or null when the table has none.
const char* FindString(UINT id);
const DialogTemplate* FindDialog(UINT id);
const MenuTemplate* FindMenu(UINT id);
const BitmapResource* FindBitmap(UINT id);
const BitmapResource* FindIcon(UINT id);

} // namespace Resources
