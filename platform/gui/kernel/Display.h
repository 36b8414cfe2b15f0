// What the program learns about the screen before it opens any window.
#pragma once

namespace Platform {

// True when a display can be reached (X11 or Wayland), or a Qt platform was chosen
// explicitly (such as "offscreen").
bool HaveDisplay();
// Draws windows to no screen: for runs that open none (call before the first window).
void UseOffscreenDisplay();
// True when windows are drawn to no screen (Qt's offscreen or minimal platform).
bool IsHeadless();

} // namespace Platform
