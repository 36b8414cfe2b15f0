// Platform-internal: the channel between the user's running copies of the
// program. Each copy that registers a window message listens on a local socket
// in the per-user runtime folder; another copy finds its top-level windows
// there (FindWindow), posts registered messages and commands to them and brings
// them to the front. Only peers of the same user are served or asked.
#pragma once

#include "platform/gui/kernel/WinTypes.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace Platform::Win {

// The window names of registered messages: one id per name for the process,
// REGISTERED_MESSAGE_FIRST upwards; 0 for an empty name or a full table.
UINT RegisterMessageName(const char* name);
// The name of a registered id; empty when it is none.
std::string RegisteredMessageName(UINT id);

namespace InstanceChannel {

// The folder of the sockets: $XDG_RUNTIME_DIR/receipts when the runtime folder
// is the user's, else receipts-<uid> in $TMPDIR (or /tmp); made with mode 0700
// and refused when it is a link, not a folder, another user's or open to others,
// when the names "-1" to "-3" after it are tried in turn. Empty (and said once
// on standard error) when none can be used.
std::string Folder();
// Starts serving this copy's windows (idempotent) from the user interface
// thread's events, never waiting there; removes the sockets of copies that are
// gone. False when no socket could be made.
bool Listen();
// Stops serving and forgets the folder (tests move it with XDG_RUNTIME_DIR).
void Stop();

struct RemoteWindow {
    std::string socketPath;
    unsigned long id = 0; // the window's serial in the other copy
    std::string className;
    std::string title;
};
// The first top-level window of another copy whose class and title match
// (null: any; classes compare without case, titles exactly).
std::optional<RemoteWindow> Find(const char* className, const char* title);
// Posts a message to that window (id 0: to every top-level window of every
// other copy). Registered messages travel by name, others by number; only
// numbers cross, so lParam must not be a pointer.
bool Post(const RemoteWindow& to, UINT message, WPARAM wParam, LPARAM lParam);
int Broadcast(UINT message, WPARAM wParam, LPARAM lParam);
bool BringToFront(const RemoteWindow& w);

// A local stand-in window for a window of another copy (made by FindWindow);
// messages sent or posted to it travel to the other copy.
HWND ProxyFor(const RemoteWindow& w);
bool IsProxy(HWND h);
bool BringProxyToFront(HWND h);

// Tests: the user id a peer must have to be served (default: our own).
void SetServedUidForTesting(uid_t uid);

} // namespace InstanceChannel
} // namespace Platform::Win
