// The font families installed on the machine, as EnumFontFamilies lists them.
#pragma once

#include "platform/core/CString.h"

#include <functional>
#include <vector>

namespace Platform {

// Sorted, without duplicates; the program's own fonts are there once the
// application object exists (made on first use).
std::vector<CString> GetFontFamilies();
// Tests fix the list; empty restores the machine's.
void SetFontFamiliesOverride(std::function<std::vector<CString>()> families);

} // namespace Platform
