// Hand-over of files, folders and web addresses to the desktop's opener.
#pragma once

#include "platform/core/CString.h"

namespace Platform {

// Opens target with the desktop's default program by running "xdg-open" (found on
// PATH) with target as its only argument; no shell is involved, so the name is
// never interpreted. The opener runs detached and is not waited for (it may keep
// the browser in the foreground); true when it was started.
bool OpenWithDesktop(const CString& target);

} // namespace Platform
