/*
 * Reads environment variables to tell whether a display is reachable or Qt runs screenless, and
 * can force Qt's offscreen platform.
 */
#include "platform/gui/kernel/Display.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace Platform {

bool HaveDisplay()
{
    // Any one set to a non-empty value counts.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0')
            return true;
    }
    return false;
}

void UseOffscreenDisplay()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool IsHeadless()
{
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    // Only these two platform names count as headless.
    return qpa != nullptr && (std::strcmp(qpa, "offscreen") == 0 || std::strcmp(qpa, "minimal") == 0);
}

} // namespace Platform
