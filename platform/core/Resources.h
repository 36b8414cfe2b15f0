// The program's compiled resources. The resource script in res/ is compiled at
// build time into a table that the generated code hands out through
// GetStringTable(); the texts there are already Windows-1252.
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

// Defined by the generated resource code that every program links.
StringTable GetStringTable();

// The text of a string id, or null when the table has none.
const char* FindString(UINT id);

} // namespace Resources
