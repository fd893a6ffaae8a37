/*
 * Keeps what a deck sub-window remembers and how it is laid out, without drawing. A table of kinds
 * maps the top byte of a view-mode word to a settings entry, a default position and the deck
 * artwork. LoadSubWindowState and SaveSubWindowState move the place and the word or words through
 * ISettings. Combined kinds pack two words into one stored integer. The rest works a window's
 * halves, panes and snapped height out of its client rectangle.
 */
#include "views/disc_window_model.h"

#include <algorithm>
#include <cstdio>

#include "platform/settings.h"

namespace {

// Skin pictures of the deck artwork.
constexpr int kArtMd = 179;
constexpr int kArtCd = 180;
constexpr int kArtTuner = 230;
constexpr int kArtPcCd = 324;

// The default positions begin with a space; the parse format also begins with whitespace, so they
// are read like stored text.
const SubWindowKind kKinds[] = {
    {kWinCd, "CD", " 20,40,330,450", {kArtCd, 0}},
    {kWinMd, "MD", " 30,50,330,450", {kArtMd, 0}},
    {kWinTuner, "Tuner", " 40,60,330,420", {kArtTuner, 0}},
    {kWinCdMd, "CD-MD", " 50,70,650,470", {kArtCd, kArtMd}},
    {kWinTunerMd, "Tuner-MD", " 60,80,650,420", {kArtTuner, kArtMd}},
    {kWinOtherMd, "Other-MD", " 70,90,650,470", {0, kArtMd}},
    {kWinTimer, "Timer", " 80,100,580,256", {0, 0}},
    {kWinPcCd, "PCCD", " 90,110,330,450", {kArtPcCd, 0}},
    {kWinPcCdMd, "PCCD-MD", " 100,120,650,470", {kArtPcCd, kArtMd}},
};

// A stored width or height beyond this is no window anybody made.
constexpr int kMaxStoredExtent = 32767;

// Rounds toward negative infinity: FloorDiv(-5, 17) is -1, where plain division would give 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Lower bits of `code` are ignored; a code matching no row, 0 among them, gives null.
const SubWindowKind* FindSubWindowKind(uint32_t code) {
    for (const SubWindowKind& k : kKinds)
        if (k.code == (code & kWinKindMask)) return &k;
    return nullptr;
}

uint32_t SubWindowKindOf(SubWindow w) {
    switch (w) {
    case SubWindow::Cd: return kWinCd;
    case SubWindow::Md: return kWinMd;
    case SubWindow::CdMd: return kWinCdMd;
    case SubWindow::PcCd: return kWinPcCd;
    case SubWindow::PcCdMd: return kWinPcCdMd;
    }
    // Reached only for a SubWindow value outside the listed cases.
    return kWinMd;
}

bool KindShowsMd(uint32_t kind) {
    switch (kind & kWinKindMask) {
    case kWinMd:
    case kWinCdMd:
    case kWinTunerMd:
    case kWinOtherMd:
    case kWinPcCdMd: return true;
    default: return false;
    }
}

// Every combined kind also shows the MD; KindShowsMd adds the plain MD window to these.
bool KindIsCombined(uint32_t kind) {
    const uint32_t k = kind & kWinKindMask;
    return k == kWinCdMd || k == kWinTunerMd || k == kWinOtherMd || k == kWinPcCdMd;
}

// A word with both disc-view bits equals neither List nor Single exactly, so it shows the single
// disc.
DiscViewChoice ChooseDiscView(uint32_t word, int discs) {
    return (word & kModeDiscViewMask) == kModeDiscList && discs >= 2 ? DiscViewChoice::List : DiscViewChoice::Single;
}

// The kind bits always come from `kind`, not from what was read. For example, readBack 0 on an MD
// kind with 3 discs gives kWinMd | kModeKana | kModeDiscList, which is 0x02090000.
uint32_t StartingViewMode(uint32_t kind, uint32_t readBack, bool showsMd, int discs) {
    uint32_t word = (readBack & ~kWinKindMask) | (kind & kWinKindMask);
    if (showsMd && (word & kModeTitleMask) == 0) {
        word = (word & ~kModeDiscViewMask) | kModeKana | (discs >= 2 ? kModeDiscList : kModeSingleDisc);
    }
    // Neither or both disc views asked for: the single disc. A disc list asked for on a one-disc
    // deck stays asked for (the single disc shows meanwhile), so a changer connected later gets it.
    const uint32_t view = word & kModeDiscViewMask;
    if (view != kModeDiscList && view != kModeSingleDisc) word = (word & ~kModeDiscViewMask) | kModeSingleDisc;
    return word;
}

uint32_t WithTitleMode(uint32_t word, uint32_t mode) { return (word & ~kModeTitleMask) | (mode & kModeTitleMask); }

// A word with neither bit, or with both, toggles to the disc list.
uint32_t ToggledDiscView(uint32_t word) {
    const uint32_t next = (word & kModeDiscViewMask) == kModeDiscList ? kModeSingleDisc : kModeDiscList;
    return (word & ~kModeDiscViewMask) | next;
}

// A stored 0 is passed through untouched, so "nothing stored" still reads as 0 and can be told
// apart from a stored word.
uint32_t ReadBackViewMode(uint32_t kind, uint32_t stored) {
    if (stored == 0) return 0;
    if (KindShowsMd(kind)) return (stored & 0xFF0BFFFFu) | kModeKana;
    return stored;
}

// Only the upper 16 bits of each word survive. MD 0x02090000 with source 0x01020000 packs to
// 0x02090102, and unpacking shifts the low half back up to 0x01020000.
uint32_t PackCombinedViewMode(uint32_t mdWord, uint32_t sourceWord) {
    return (mdWord & 0xFFFF0000u) | (sourceWord >> 16);
}

CombinedViewMode UnpackCombinedViewMode(uint32_t value) { return {value & 0xFFFF0000u, value << 16}; }

std::string FormatWindowPosition(const WinRect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.x, r.y, r.width, r.height);
    return text;
}

// %n records how far the scan got; comparing it to the length rejects trailing text. Positions are
// kept within ±32767, and a width or height must be 1..32767.
bool ParseWindowPosition(const std::string& text, WinRect& out) {
    WinRect r;
    int used = 0;
    if (std::sscanf(text.c_str(), " %d , %d , %d , %d %n", &r.x, &r.y, &r.width, &r.height, &used) != 4 ||
        static_cast<size_t>(used) != text.size())
        return false;
    if (r.width <= 0 || r.height <= 0 || r.width > kMaxStoredExtent || r.height > kMaxStoredExtent) return false;
    if (r.x < -kMaxStoredExtent || r.x > kMaxStoredExtent || r.y < -kMaxStoredExtent || r.y > kMaxStoredExtent)
        return false;
    out = r;
    return true;
}

// An unknown kind gives an all-zero rectangle. Otherwise the kind's default is the settings
// fallback, and it is used again when the stored text fails to parse.
WinRect StoredWindowPosition(ISettings& settings, uint32_t kind) {
    const SubWindowKind* k = FindSubWindowKind(kind);
    if (!k) return {};
    WinRect r;
    if (ParseWindowPosition(settings.GetString(kSubWindowPositionSection, k->name, k->defaultPosition), r)) return r;
    return DefaultWindowPosition(kind);
}

WinRect DefaultWindowPosition(uint32_t kind) {
    WinRect r;
    if (const SubWindowKind* k = FindSubWindowKind(kind)) ParseWindowPosition(k->defaultPosition, r);
    return r;
}

// The overlap on each axis goes negative when the two do not meet. A 330-wide window at x 1900 on
// a screen from 0 to 1920 overlaps 20 pixels, which is not enough.
bool PlaceIsReachable(const WinRect& place, const std::vector<WinRect>& screens) {
    for (const WinRect& s : screens) {
        const int w = std::min(place.Right(), s.Right()) - std::max(place.x, s.x);
        const int h = std::min(place.Bottom(), s.Bottom()) - std::max(place.y, s.y);
        if (w >= 40 && h >= 30) return true;
    }
    return false;
}

// The place is read even for an unknown kind, as a zero rectangle, and both words then stay 0. A
// stored 0 of a combined kind is not unpacked.
SubWindowState LoadSubWindowState(ISettings& settings, uint32_t kind) {
    SubWindowState s;
    s.place = StoredWindowPosition(settings, kind);
    const SubWindowKind* k = FindSubWindowKind(kind);
    if (!k) return s;
    const uint32_t stored = ReadBackViewMode(kind, static_cast<uint32_t>(settings.GetInt(kSubWindowViewModeSection, k->name, 0)));
    if (KindIsCombined(kind) && stored != 0) {
        const CombinedViewMode both = UnpackCombinedViewMode(stored);
        s.words[0] = both.source;
        s.words[1] = both.md;
    } else {
        s.words[0] = stored;
    }
    return s;
}

void SaveSubWindowState(ISettings& settings, uint32_t kind, const SubWindowState& state) {
    const SubWindowKind* k = FindSubWindowKind(kind);
    if (!k) return;
    settings.SetString(kSubWindowPositionSection, k->name, FormatWindowPosition(state.place));
    // The MD half's word, words[1], is passed first, matching how LoadSubWindowState unpacks.
    const uint32_t value = KindIsCombined(kind) ? PackCombinedViewMode(state.words[1], state.words[0]) : state.words[0];
    settings.SetInt(kSubWindowViewModeSection, k->name, static_cast<int>(value));
}

// With an odd width the right half gets the extra pixel: 331 splits into 165 and 166.
WindowHalves SplitHalves(const WinRect& client, bool combined) {
    if (!combined) return {client, {}};
    const int mid = client.width / 2;
    return {{client.x, client.y, mid, client.height}, {client.x + mid, client.y, client.width - mid, client.height}};
}

WinRect PanelRect(const WinRect& half) { return {half.x, half.y, kPanelWidth, half.height}; }

// The list starts 153 below the half's top and leaves 30 below it and 13 at the right. A half 450
// high gives (450 - 183) / 17 = 15 rows, a height of 4 + 255 = 259 and a bottom of 412.
WinRect TrackListRect(const WinRect& half) {
    const int top = half.y + 153;
    const int rows = FloorDiv(half.Bottom() - top - 30, kTrackRowHeight);
    const int left = half.x + kPanelWidth;
    return {left, top, half.Right() - 13 - left, 4 + kTrackRowHeight * rows};
}

WinRect DiscAreaRect(const WinRect& half) {
    const int left = half.x + kPanelWidth;
    return {left, half.y + 38, half.Right() - 13 - left, 100};
}

// A wished height of 450 puts the list bottom at 412, so the height is 442. A height of 426 fits
// 14 rows, with the bottom at 395, below 396, so it becomes kMinWindowHeight.
int SnappedWindowHeight(int height) {
    const int bottom = TrackListRect({0, 0, 0, height}).Bottom();
    return bottom < 396 ? kMinWindowHeight : bottom + 30;
}

int MinWindowWidth(uint32_t kind) { return (kind & kWinKindMask) == kWinOtherMd ? 380 : 283; }

WinRect CreationRect(uint32_t kind) { return {0, 0, 900, KindIsCombined(kind) ? 800 : 600}; }

// Its right edge lands 14 pixels in from the window's right edge.
WinRect CloseButtonRect(int width) { return {width - 30, 7, kCloseButtonSize, kCloseButtonSize}; }

WinRect ResizeGripRect(int width, int height) { return {width - kGripSize, height - kGripSize, kGripSize, kGripSize}; }

bool MoveDropsSelections(uint32_t kind) {
    const uint32_t k = kind & kWinKindMask;
    return k != kWinTuner && k != kWinTunerMd;
}

int ExportTitleKind(uint32_t word) { return (word & kModeTitleMask) == kModeKana ? 1 : 0; }
