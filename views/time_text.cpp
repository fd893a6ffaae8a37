/*
 * Writes seconds as minutes and seconds for the main bar and the disc views, and maps the time
 * kinds to their labels, menu names and menu commands in both directions.
 */
#include "views/time_text.h"

#include <cstdio>

namespace {

std::string MinSec(const char* format, int seconds) {
    char buf[32];
    // Minutes are not capped: 6125 seconds with "%03d:%02d" gives "102:05".
    std::snprintf(buf, sizeof buf, format, seconds / 60, seconds % 60);
    return buf;
}

}  // namespace

std::string BarTimeText(int seconds) { return seconds < 0 ? "---:--" : MinSec("%03d:%02d", seconds); }

// A negative time is shown as zero instead of dashes.
std::string BarTimeTextOrZero(int seconds) { return MinSec("%03d:%02d", seconds < 0 ? 0 : seconds); }

const char* TimeKindLabel(int kind) {
    switch (kind) {
    case kTimeTotal: return "Total Time:";
    case kTimeRemain: return "Remain Time:";
    case kTimeElapsed: return "Elapsed Time:";
    case kTimeTrackRemain: return "Track Remain:";
    default: return "";
    }
}

const char* TimeKindMenuName(int kind) {
    switch (kind) {
    case kTimeTotal: return "Total Time";
    case kTimeRemain: return "Remain Time";
    case kTimeElapsed: return "Elapsed Time";
    case kTimeTrackRemain: return "Track Remain";
    default: return "";
    }
}

int TimeKindCommand(int kind) {
    switch (kind) {
    case kTimeRemain: return 32778;
    case kTimeTotal: return 32779;
    case kTimeElapsed: return 32780;
    case kTimeTrackRemain: return 32781;
    default: return -1;
    }
}

int TimeKindOfCommand(int command) {
    // The reverse lookup scans the four kinds, so it always agrees with TimeKindCommand.
    for (int kind = kTimeTotal; kind <= kTimeTrackRemain; ++kind)
        if (TimeKindCommand(kind) == command) return kind;
    return -1;
}

bool TimeKindAvailable(int kind, bool md) {
    // Remain is available only on the MD; every other kind in range is available on any deck.
    if (kind == kTimeRemain) return md;
    return kind >= kTimeTotal && kind <= kTimeTrackRemain;
}

std::string DiscTimeText(int seconds, bool md) {
    // The dashes match the width of the deck's digits: three minute places on the MD, two
    // elsewhere.
    if (seconds < 0) return md ? "---'--\"" : "--'--\"";
    return MinSec(md ? "%03d'%02d\"" : "%02d'%02d\"", seconds);
}
