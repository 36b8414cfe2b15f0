// Which running copy of the program is the first for a name (the program uses
// its base folder): the first holds a lock in the user's private runtime
// folder until it releases it or ends, however it ends, so a copy that
// crashed blocks no later start.
#pragma once

#include "platform/core/CString.h"

namespace Platform {

enum class FirstCopyClaim {
    // This process is now (or already was) the first copy for the name.
    Claimed,
    // Another process of the user holds the name.
    HeldByAnother,
    // The runtime folder cannot be used, so nobody can tell.
    Unknown,
};
[[nodiscard]] FirstCopyClaim ClaimFirstCopy(const CString& name);
// Gives the claim up (before a restart starts the next copy); harmless without one.
void ReleaseFirstCopy();

} // namespace Platform
