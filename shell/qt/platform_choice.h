// Which Qt platform the program starts on. A Wayland client can neither put a bar at the top of
// the screen nor move a window without a caption by hand, so when both Wayland and X (XWayland)
// are there and the user has not chosen (QT_QPA_PLATFORM), the program starts on X.
#pragma once

#include <string>

// Sets QT_QPA_PLATFORM=xcb when that applies; returns a line saying so, or "".
std::string ChooseQtPlatform();
// The rule itself, on the environment's values (null for unset).
bool ShouldUseX(const char* qpaPlatform, const char* waylandDisplay, const char* display);
