#include "shell/app_settings.h"

#include <cstdio>
#include <cstdlib>

#include "platform/settings.h"

AppSettings LoadAppSettings(ISettings& settings, const std::string& defaultFolder) {
    AppSettings app;
    app.nPort = settings.GetInt(kMainBarSection, "Port", 1);
    if (app.nPort < 1 || app.nPort > 4) app.nPort = 1;
    app.bToolBar = settings.GetInt(kMainBarSection, "ToolBar", 0);
    app.nMdDisp = 1;
    ParsePosition(settings.GetString(kMainBarSection, "Position", ""), app.nX, app.nY);
    app.strAppPath = settings.GetString(kMainBarSection, "AppPath", "");
    if (app.strAppPath.empty()) {
        app.strAppPath = defaultFolder;
        if (!app.strAppPath.empty() && app.strAppPath.back() != '/') app.strAppPath += '/';
        settings.SetString(kMainBarSection, "AppPath", app.strAppPath);
    }
    return app;
}

void SaveAppSettings(ISettings& settings, const AppSettings& app) {
    settings.SetInt(kMainBarSection, "Port", app.nPort);
    settings.SetInt(kMainBarSection, "ToolBar", app.bToolBar);
    settings.SetInt(kMainBarSection, "MDDisp", app.nMdDisp);
    settings.SetString(kMainBarSection, "Position", FormatPosition(app.nX, app.nY));
}

bool ParsePosition(const std::string& text, int& x, int& y) {
    x = 0;
    y = 0;
    int a = 0, b = 0, used = 0;
    if (std::sscanf(text.c_str(), "%d,%d%n", &a, &b, &used) != 2 || static_cast<size_t>(used) != text.size())
        return false;
    x = a;
    y = b;
    return true;
}

std::string FormatPosition(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

std::string DefaultProgramFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is to be ignored, as the XDG base directory rules say.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/Tessaline/";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/Tessaline/";
    return "";
}

const char* CdPlaybackName(PcCdPlayback playback) {
    switch (playback) {
    case PcCdPlayback::Analog: return "analog";
    case PcCdPlayback::Digital: return "digital";
    case PcCdPlayback::Auto: break;
    }
    return "auto";
}

bool ParseCdPlayback(const std::string& text, PcCdPlayback& out) {
    for (PcCdPlayback p : {PcCdPlayback::Auto, PcCdPlayback::Analog, PcCdPlayback::Digital})
        if (text == CdPlaybackName(p)) {
            out = p;
            return true;
        }
    return false;
}

PcCdPlayback LoadCdPlayback(ISettings& settings) {
    const std::string text = settings.GetString(kMainBarSection, "CdPlayback", "");
    if (text.empty()) settings.SetString(kMainBarSection, "CdPlayback", "auto");
    PcCdPlayback p = PcCdPlayback::Auto;
    ParseCdPlayback(text, p);
    return p;
}
