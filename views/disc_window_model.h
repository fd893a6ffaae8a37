// What a deck's sub-window decides without drawing anything: its kinds and their stored entries,
// the view-mode word (which disc view shows, the MD list's title mode), the stored position, the
// halves of a combined window and the height that keeps the track list on whole rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "units/deck_host.h"

class ISettings;

// Window kinds: the top byte of a window's view-mode word, and the entry its settings are kept
// under.
constexpr uint32_t kWinCd = 0x01000000;
constexpr uint32_t kWinMd = 0x02000000;
constexpr uint32_t kWinTuner = 0x03000000;
constexpr uint32_t kWinCdMd = 0x04000000;
constexpr uint32_t kWinTunerMd = 0x05000000;
constexpr uint32_t kWinOtherMd = 0x06000000;
constexpr uint32_t kWinTimer = 0x07000000;
constexpr uint32_t kWinPcCd = 0x08000000;
constexpr uint32_t kWinPcCdMd = 0x09000000;
constexpr uint32_t kWinKindMask = 0xFF000000;

struct SubWindowKind {
    uint32_t code;
    const char* name;             // the settings entry
    const char* defaultPosition;  // as stored: "x,y,width,height", with its leading space
    std::array<int, 2> artwork;   // skin pictures of the deck artwork (left, right); 0 for none
};

// The kind's row of the table; null for a code that is no kind.
const SubWindowKind* FindSubWindowKind(uint32_t code);
// The kind a sub-window is placed and stored as.
uint32_t SubWindowKindOf(SubWindow w);
// Kinds whose window shows the MD deck (their stored title mode comes back as kana).
bool KindShowsMd(uint32_t kind);
// Kinds with two halves, a source deck on the left and the MD on the right.
bool KindIsCombined(uint32_t kind);

// The view-mode word's bits below the kind.
constexpr uint32_t kModeDiscList = 0x00010000;
constexpr uint32_t kModeSingleDisc = 0x00020000;
constexpr uint32_t kModeDiscViewMask = 0x00030000;
constexpr uint32_t kModeKanji = 0x00040000;
constexpr uint32_t kModeKana = 0x00080000;
constexpr uint32_t kModeTitleMask = 0x000C0000;

enum class DiscViewChoice { List, Single };

// The disc view a word asks for on a deck holding `discs` discs: the list only when its bit alone
// is set and there are two discs or more; the single-disc view otherwise.
DiscViewChoice ChooseDiscView(uint32_t word, int discs);
// The word a window starts with from what was read back (0: nothing stored): exactly one disc-view
// bit (the single disc when the word had neither or both); an MD list without a title mode in kana
// mode, with the disc list on a deck of two discs or more.
uint32_t StartingViewMode(uint32_t kind, uint32_t readBack, bool showsMd, int discs);
// The word with its title-mode bits replaced by those of `mode` (kind and disc-view bits kept).
uint32_t WithTitleMode(uint32_t word, uint32_t mode);
// The word with its disc view switched to the other one.
uint32_t ToggledDiscView(uint32_t word);

// A stored word as read back for `kind`: 0 stays 0 (nothing stored); an MD kind's title mode
// comes back as kana (bits 0x00040000 and 0x00100000 to 0x00800000 cleared, 0x00080000 set).
uint32_t ReadBackViewMode(uint32_t kind, uint32_t stored);
// A combined window keeps its two words in one value: the MD half's upper 16 bits above the
// source half's upper 16 bits.
uint32_t PackCombinedViewMode(uint32_t mdWord, uint32_t sourceWord);
struct CombinedViewMode {
    uint32_t md = 0;
    uint32_t source = 0;
};
CombinedViewMode UnpackCombinedViewMode(uint32_t value);

// x, y, width, height in logical pixels.
struct WinRect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const WinRect&) const = default;
};

// "x,y,width,height" as stored.
std::string FormatWindowPosition(const WinRect& r);
// The stored text read back; false for anything but four numbers with a usable width and height.
bool ParseWindowPosition(const std::string& text, WinRect& out);
// A kind's place: the stored one, or the kind's default when it is absent or unusable.
WinRect StoredWindowPosition(ISettings& settings, uint32_t kind);
WinRect DefaultWindowPosition(uint32_t kind);

// Whether a window at `place` can still be taken by the pointer on one of `screens`: at least a
// 40 by 30 pixel piece of it lies on one of them. A place kept from a screen that has gone since
// is not.
bool PlaceIsReachable(const WinRect& place, const std::vector<WinRect>& screens);

// The settings sections.
inline constexpr const char* kSubWindowPositionSection = "SubWindow/Position";
inline constexpr const char* kSubWindowViewModeSection = "SubWindow/ViewMode";

// What a window keeps of itself between runs.
struct SubWindowState {
    WinRect place;
    uint32_t words[2] = {};  // [0] the window's (or the source half's) word, [1] the MD half's
};
// Reads a kind's place and its word(s) as read back (0 where nothing is stored).
SubWindowState LoadSubWindowState(ISettings& settings, uint32_t kind);
void SaveSubWindowState(ISettings& settings, uint32_t kind, const SubWindowState& state);

// The halves of a client area: the whole of it for a single window; for a combined one the left
// part up to left + width / 2 and the right part from there to the right edge.
struct WindowHalves {
    WinRect left;
    WinRect right;  // empty for a single window
};
WindowHalves SplitHalves(const WinRect& client, bool combined);

// Geometry of a half: the control panel along its left edge, the track list beside it with a
// whole number of 17-pixel rows, the disc area above the list.
constexpr int kPanelWidth = 58;
constexpr int kTrackRowHeight = 17;
WinRect PanelRect(const WinRect& half);
WinRect TrackListRect(const WinRect& half);
WinRect DiscAreaRect(const WinRect& half);

// The window height that shows whole rows for a wished client height: the track list's bottom +
// 30, or the minimum height when the list's bottom stays above 396.
int SnappedWindowHeight(int height);
constexpr int kMinWindowHeight = 426;
int MinWindowWidth(uint32_t kind);
// The size a window is created at before its stored place is applied.
WinRect CreationRect(uint32_t kind);

// Close button and resize grip: the button 16 by 16, 30 px left of the right edge and 7 below the
// top; the grip in the bottom-right corner.
constexpr int kCloseButtonSize = 16;
constexpr int kGripSize = 13;
WinRect CloseButtonRect(int width);
WinRect ResizeGripRect(int width, int height);

// The selections of the window's deck are dropped when the window is taken to be moved; the
// tuner kinds have no such views.
bool MoveDropsSelections(uint32_t kind);
constexpr uint32_t kHintMoveDropSelections = 0x001E0000;
constexpr uint32_t kHintCloseDetail = 11;
constexpr uint32_t kHintMdWindowClosed = 0x02010000;
// Title kind for a label or CSV: 1 (kana titles) in kana mode, otherwise 0.
int ExportTitleKind(uint32_t word);
