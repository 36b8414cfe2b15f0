#include "Resources.h"

#include <algorithm>

namespace Resources {

const char* FindString(UINT id)
{
    StringTable t = GetStringTable();
    const StringEntry* end = t.entries + t.count;
    const StringEntry* it = std::lower_bound(t.entries, end, id, [](const StringEntry& e, UINT v) { return e.id < v; });
    return it != end && it->id == id ? it->text : nullptr;
}

} // namespace Resources
