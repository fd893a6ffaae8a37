#include "shell/shutdown.h"

#include "link/link_transport.h"

void RunShutdown(ISettings& settings, const AppSettings& app, const ShutdownSteps& steps) {
    if (steps.saveSubWindows) steps.saveSubWindows();
    // The decks' closing commands need the link: the document goes before the link closes.
    if (steps.releaseDocument) steps.releaseDocument();
    LinkClose();
    LinkShutdown();
    SaveAppSettings(settings, app);
}
