// The program's end: the decks send their closing commands while the link is still open, the
// sub-windows and the application write their settings, then the link says link-off and closes.
#pragma once

#include <functional>

#include "shell/app_settings.h"

class ISettings;

struct ShutdownSteps {
    // Saves the sub-windows' positions and view modes.
    std::function<void()> saveSubWindows;
    // Destroys the document: its decks send their closing commands and close their title files.
    std::function<void()> releaseDocument;
};

// Runs the steps in order: sub-window settings, the document, LinkClose, LinkShutdown, then
// Port, ToolBar, MDDisp and Position. Missing steps are skipped.
void RunShutdown(ISettings& settings, const AppSettings& app, const ShutdownSteps& steps);
