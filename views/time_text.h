// How the windows write times: the main bar's fields and the disc views' time display, with the
// labels of the time kinds. Times are seconds; a negative time is unknown. The minute field is a
// minimum width, never a cut: 100 minutes and more show every digit.
#pragma once

#include <string>

// The main bar's time field: "%03d:%02d", "---:--" when unknown.
std::string BarTimeText(int seconds);
// The main bar's time while recording: an unknown time shows as "000:00".
std::string BarTimeTextOrZero(int seconds);

// Time kinds of the disc views' time display.
constexpr int kTimeTotal = 0;
constexpr int kTimeRemain = 1;        // free recording time (MD only)
constexpr int kTimeElapsed = 2;
constexpr int kTimeTrackRemain = 3;

// "Total Time:", "Remain Time:", "Elapsed Time:", "Track Remain:"; "" for another kind.
const char* TimeKindLabel(int kind);
// The names in the time menu: "Total Time", "Remain Time", "Elapsed Time", "Track Remain".
const char* TimeKindMenuName(int kind);
// The menu commands that choose a kind (32779 total, 32778 remain, 32780 elapsed, 32781 track
// remain), and back; -1 for anything else.
int TimeKindCommand(int kind);
int TimeKindOfCommand(int command);
// Whether the deck can show the kind: the remaining recording time only on the MD.
bool TimeKindAvailable(int kind, bool md);

// The disc views' time value: CD and PC CD-ROM "%02d'%02d\"" ("--'--\"" unknown), MD
// "%03d'%02d\"" ("---'--\"" unknown).
std::string DiscTimeText(int seconds, bool md);
