// Waiting on the user-interface thread for something outside the program (a
// started tool, say) without freezing the windows.
#pragma once

#include "platform/core/Types.h"

#include <functional>

namespace Platform {

// Calls finished() every pollMs until it returns true or limitMs have passed;
// true when it did. On the user-interface thread the events keep running
// meanwhile (windows repaint, timers and posted messages arrive), while the
// top-level windows take no input, as under a modal call. Anywhere else it only
// polls.
bool WaitProcessingEvents(const std::function<bool()>& finished, DWORD limitMs, DWORD pollMs = 10);

} // namespace Platform
