/*
 * Looks up string, dialog, menu, bitmap and icon resources by id across a list of tables: the
 * tables registered through RegisterResourceTable, the most recent first, and then the program's
 * own GetResourceTable(). The registrations are pointers in a shared vector guarded by one mutex.
 * Each lookup copies the tables out under the lock and searches them after releasing it, so the
 * first table that holds an id wins. Strings are found by binary search, the other kinds by a
 * linear scan.
 */
#include "Resources.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Resources {

namespace {

// Function-local static: built on the first call, so a registration made while other objects are
// statically initialized still finds a constructed mutex.
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::vector<const ResourceTable*>& Registered()
{
    static std::vector<const ResourceTable*> tables;
    return tables;
}

// Registered tables first (the latest first), then the program's own.
std::vector<ResourceTable> Tables()
{
    // The lock covers only the copy of the registry; GetResourceTable() runs outside it. After
    // registering A and then B, the order is B, A, program.
    std::vector<ResourceTable> out;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        for (auto it = Registered().rbegin(); it != Registered().rend(); ++it)
            out.push_back(**it);
    }
    out.push_back(GetResourceTable());
    return out;
}

// Linear scan returning the first match, so with duplicate ids the earlier entry wins; a count of
// 0 gives null.
template <class T>
const T* FindById(const T* items, std::size_t count, UINT id)
{
    for (std::size_t i = 0; i < count; ++i)
        if (items[i].id == id)
            return &items[i];
    return nullptr;
}

} // namespace

void RegisterResourceTable(const ResourceTable* table)
{
    // A null table is ignored rather than stored.
    if (table == nullptr)
        return;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Only the pointer is kept, so the table must outlive every later lookup.
    Registered().push_back(table);
}

const char* FindString(UINT id)
{
    for (const ResourceTable& t : Tables()) {
        const StringEntry* end = t.strings.entries + t.strings.count;
        // lower_bound needs entries sorted by id; with duplicates it lands on the first of them. A
        // count of 0 makes end equal entries, and the search moves on to the next table.
        const StringEntry* it = std::lower_bound(t.strings.entries, end, id,
                                                 [](const StringEntry& e, UINT v) { return e.id < v; });
        if (it != end && it->id == id)
            return it->text;
    }
    return nullptr;
}

const DialogTemplate* FindDialog(UINT id)
{
    for (const ResourceTable& t : Tables())
        if (const DialogTemplate* d = FindById(t.dialogs, t.dialogCount, id))
            return d;
    return nullptr;
}

const MenuTemplate* FindMenu(UINT id)
{
    for (const ResourceTable& t : Tables())
        if (const MenuTemplate* m = FindById(t.menus, t.menuCount, id))
            return m;
    return nullptr;
}

const BitmapResource* FindBitmap(UINT id)
{
    for (const ResourceTable& t : Tables())
        if (const BitmapResource* b = FindById(t.bitmaps, t.bitmapCount, id))
            return b;
    return nullptr;
}

const BitmapResource* FindIcon(UINT id)
{
    for (const ResourceTable& t : Tables())
        if (const BitmapResource* b = FindById(t.icons, t.iconCount, id))
            return b;
    return nullptr;
}

} // namespace Resources
