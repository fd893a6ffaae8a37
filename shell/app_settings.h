// The application's own values, section "MainBar" of the user's settings: read at start-up,
// written back at exit. The sub-windows keep theirs elsewhere.
#pragma once

#include <string>

#include "platform/pc_cd_audio.h"

class ISettings;

inline constexpr const char* kMainBarSection = "MainBar";

struct AppSettings {
    int nPort = 1;        // "Port": serial port 1 to 4
    int bToolBar = 0;     // "ToolBar": the bar's lower row shown
    int nMdDisp = 1;      // "MDDisp": the MD title set the bar shows; always 1 at start-up
    int nX = 0;           // "Position": "%d,%d", empty meaning 0,0
    int nY = 0;
    std::string strAppPath;  // "AppPath": the program folder, ending in '/'
};

// Reads Port, ToolBar, Position and AppPath. A port outside 1 to 4 becomes 1. An empty AppPath
// becomes `defaultFolder` (a '/' appended when it lacks one), written back at once.
AppSettings LoadAppSettings(ISettings& settings, const std::string& defaultFolder);
// Writes Port, ToolBar, MDDisp and Position (AppPath is never written at exit).
void SaveAppSettings(ISettings& settings, const AppSettings& app);

// "x,y" as the settings keep it; false (x and y 0) for an empty or malformed value.
bool ParsePosition(const std::string& text, int& x, int& y);
std::string FormatPosition(int x, int y);

// The default program folder: $XDG_DATA_HOME/Tessaline/ (an absolute XDG_DATA_HOME only), else
// ~/.local/share/Tessaline/; empty when neither is set.
std::string DefaultProgramFolder();

// How the PC's CD drive plays a CD, "CdPlayback" of "MainBar": "analog" (through the drive's
// cable to the sound card), "digital" (read off the disc and played through the sound card) or
// "auto" (digital when the drive reports no analog output). Anything else is "auto"; a missing
// value is written as "auto" at once, so that the settings file shows the choice.
PcCdPlayback LoadCdPlayback(ISettings& settings);
// The setting's words, and the choice a word names (false for none).
const char* CdPlaybackName(PcCdPlayback playback);
bool ParseCdPlayback(const std::string& text, PcCdPlayback& out);
