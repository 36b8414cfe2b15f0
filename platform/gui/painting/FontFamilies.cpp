/*
 * Builds the font family list either from the test override or from QFontDatabase, keeping only
 * names that convert to CString and back unchanged. Either list is then sorted and deduplicated
 * without regard to case.
 */
#include "platform/gui/painting/FontFamilies.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <QFontDatabase>

#include <algorithm>

namespace Platform {
namespace {
std::function<std::vector<CString>()> g_override;
}

std::vector<CString> GetFontFamilies()
{
    std::vector<CString> out;
    // The override's list goes through the same sort and duplicate removal as the machine's.
    if (g_override) {
        out = g_override();
    } else {
        EnsureGuiApplication();
        for (const QString& f : QFontDatabase::families()) {
            CString name = FromQString(f);
            // Names outside Windows-1252 cannot be used by the program's texts.
            if (!name.IsEmpty() && ToQString(name) == f)
                out.push_back(name);
        }
    }
    std::sort(out.begin(), out.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    // std::unique only removes neighbours, so the case-insensitive sort must come first; of
    // "arial" and "Arial", only one stays.
    out.erase(std::unique(out.begin(), out.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }),
              out.end());
    return out;
}

void SetFontFamiliesOverride(std::function<std::vector<CString>()> families) { g_override = std::move(families); }

} // namespace Platform
