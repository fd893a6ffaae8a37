/*
 * Chooses X over Wayland from the environment and, when it does, sets the platform variable for
 * Qt.
 */
#include "shell/qt/platform_choice.h"

#include <cstdlib>

bool ShouldUseX(const char* qpaPlatform, const char* waylandDisplay, const char* display) {
    // An empty variable counts as unset, so an empty QT_QPA_PLATFORM does not stop the switch.
    auto set = [](const char* v) { return v && *v; };
    return !set(qpaPlatform) && set(waylandDisplay) && set(display);
}

std::string ChooseQtPlatform() {
    if (!ShouldUseX(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")))
        return {};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return "running on X (XWayland) so that the main bar can stay at the top of the screen; "
           "set QT_QPA_PLATFORM=wayland to run as a Wayland client";
}
