// What the track list decides without a window: the row geometry (17-pixel rows, the three
// cells, scrolling by whole rows), the selection kept in the deck's per-track attribute word,
// the keyboard scheme, and the paste of several lines into consecutive titles with its
// messages. The widget (views/qt/track_view) only translates events into these calls and
// paints.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "views/disc_window_model.h"

// Row height in logical pixels.
constexpr int kTrackRowH = 17;
// The longest title the list writes, in code page 932 bytes.
constexpr int kTrackTitleMaxBytes = 255;

// Track attribute word bits the list looks at (it changes only the selected bit).
constexpr uint16_t kTrackSelected = 0x0800;
constexpr uint16_t kTrackHighlighted = 0x0300;

// Display modes, the title bits of the sub-window's view-mode word: which title set the list shows.
constexpr uint32_t kKanjiMode = kModeKanji;  // title set 0
constexpr uint32_t kKanaMode = kModeKana;    // title set 1

// Hint details the track list sends and acts on.
constexpr uint32_t kDetailTransport = 1;
constexpr uint32_t kDetailContents = 4;
constexpr uint32_t kDetailContentsAnimate = 5;
constexpr uint32_t kDetailDiscGone = 7;
constexpr uint32_t kDetailAnimate = 8;
constexpr uint32_t kDetailRepaint = 10;
constexpr uint32_t kDetailDropSelection = 11;
constexpr uint32_t kDetailSelection = 12;
constexpr uint32_t kDetailReset = 14;
constexpr uint32_t kDetailAnimatedRow = 16;

// A rectangle as left, top, right (exclusive), bottom (exclusive).
struct TrackRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TrackRect&) const = default;
};

// The first row's cells for a view `width` pixels wide.
struct TrackCells {
    TrackRect number;  // (0, 1, 40, rowH)
    TrackRect title;   // (40, 1, time.left, 16)
    TrackRect time;    // (width - 45, 1, width, rowH)
};
TrackCells TrackCellsFor(int width);

// The row (1-based) under a view y coordinate; it may lie outside 1..rowCount.
int TrackRowAt(int y, int scrollY);
int FirstVisibleRow(int scrollY);
// The view y of the top of row `track`.
int TrackRowTop(int track, int scrollY);
// How far the list scrolls: 0 when every row fits.
int MaxTrackScroll(int rowCount, int viewHeight);
bool TrackScrollEnabled(int rowCount, int viewHeight);
// A scroll position snapped to a row boundary: back to the row's top when at most 8 px (half a
// row) past it, otherwise on to the next row; kept within 0..maxScroll.
int SnapTrackScroll(int position, int maxScroll);
// The title field over row `track`: the title cell inset by 2 px and 1 px, moved to the row and
// 1 px further down.
TrackRect TitleFieldRect(const TrackCells& cells, int track, int scrollY);

// Row texts: "%02d" (CD, PC CD-ROM) or "%03d" (MD); the time "%02d'%02d\"", "--'--\"" when
// unknown (negative, or the deck's 0xFFFF).
std::string TrackNumberText(int track, bool md);
std::string TrackTimeText(int seconds);
// The title set a display mode shows.
int TitleSetOf(uint32_t displayMode);

// The deck's rows as the selection sees them.
class ITrackRows {
public:
    virtual ~ITrackRows() = default;
    virtual int RowCount() const = 0;
    virtual uint16_t Attr(int track) const = 0;
    virtual void SetAttr(int track, uint16_t value) = 0;
};

// The selection, kept in the deck's attribute words so that every view of the deck sees the
// same one. Every operation returns the rows whose look changed (to be repainted).
class CTrackSelection {
public:
    static bool IsSelected(const ITrackRows& rows, int track);
    static int Count(const ITrackRows& rows);
    static std::vector<int> Selected(const ITrackRows& rows);

    // Button down on row r. An already selected row, or any row with Ctrl, becomes the click
    // anchor and nothing changes yet (the release decides); otherwise r alone is selected. With
    // Shift the rows from the range start to r are selected.
    std::vector<int> Press(ITrackRows& rows, int r, bool ctrl, bool shift);
    // Button up on row r: with Ctrl on the anchor, r's selected bit is toggled.
    std::vector<int> Release(ITrackRows& rows, int r, bool ctrl);

    // Programmatic selection (no broadcast): t alone (0: none), one more, Ctrl-aware next row,
    // everything.
    std::vector<int> SelectOnly(ITrackRows& rows, int t);
    std::vector<int> Add(ITrackRows& rows, int t);
    std::vector<int> SelectNext(ITrackRows& rows, int t, bool ctrl);
    std::vector<int> SelectAll(ITrackRows& rows);
    // Rows from..to (either order) selected, every other deselected.
    std::vector<int> SelectRange(ITrackRows& rows, int from, int to);

    // The keyboard's row: arrows move it. 0 before any row was chosen.
    int Focus() const { return m_nFocus; }
    int Anchor() const { return m_nAnchor; }
    int RangeStart() const { return m_nRangeStart; }
    void SetFocus(int t) { m_nFocus = t; }
    // A new disc, or the list emptied: no anchor, no focus.
    void Reset() { m_nAnchor = m_nRangeStart = m_nFocus = 0; }

private:
    static void Set(ITrackRows& rows, int t, bool on, std::vector<int>& changed);
    int m_nAnchor = 0;      // the click anchor: Ctrl's release toggles it
    int m_nRangeStart = 0;  // where Shift extends from
    int m_nFocus = 0;
};

// The keyboard.
enum class TrackKey { Other, Up, Down, PageUp, PageDown, Home, End, Enter, F2, Delete, A, C, V };
enum class TrackKeyAction {
    None,
    MoveFocus,      // the selection follows the focus row (Shift extends it)
    SelectAll,      // Ctrl+A
    OpenTitle,      // Enter, F2
    MoveTrackUp,    // Ctrl+Shift+Up (MD)
    MoveTrackDown,  // Ctrl+Shift+Down (MD)
    EraseTrack,     // Delete (MD)
    CopyTitles,     // Ctrl+C
    PasteTitles,    // Ctrl+V
};
TrackKeyAction TrackKeyActionOf(TrackKey key, bool ctrl, bool shift, bool md);
// The focus row after a moving key: clamped to 1..rowCount, the first row when none had the
// focus; 0 on an empty list.
int TrackKeyTarget(TrackKey key, int focus, int rowCount, int pageRows);

// Ctrl+C: the titles as lines, each ended by a line feed.
std::string TitleLines(const std::vector<std::string>& titles);

// The paste: the text split at every carriage return and line feed, empty lines left out.
std::vector<std::string> SplitPasteLines(const std::string& text);
// A title cut to at most maxBytes code page 932 bytes, never through a double-byte character.
// True when something was cut.
bool CutTitle(std::string& title, int maxBytes = kTrackTitleMaxBytes);

// Messages of a title written from the field (transportState: the deck's bits 8-11).
std::string TitleWriteErrorText(int code, uint16_t transportState);
// The same for a title written by a paste into `track`.
std::string PasteErrorText(int code, int track);
// What a cut line in a paste says.
std::string PasteTooLongText(int track);

// Pastes lines into consecutive titles from `editTrack` on, never past rowCount. Each line
// longer than 255 bytes is reported through `say` and cut; `write` stores one title and returns
// the deck's result; a failure is reported and ends the paste. Returns 0 when every line was
// written, the deck's code when the edit track itself failed, otherwise -8024. `written` is
// called for every row that was written.
struct PasteCalls {
    std::function<int(int track, std::string& title)> write;
    std::function<void(const std::string& text)> say;
    std::function<void(int track)> written;
};
constexpr int kPasteLaterTrackFailed = -8024;
int PasteTitleLines(const std::string& text, int editTrack, int rowCount, const PasteCalls& calls);

// Whether the title of a row may be opened. md: an MD list; recording: the MD records or dubs;
// capacityFull: the title kind to be opened is full; cdSlots: a CD list's deck slots; playMode:
// the deck's GetPlayMode value (bit 0x80: the current track number is valid).
bool TitleEditAllowed(bool md, bool recording, bool capacityFull, bool cdList, int cdSlots, int playMode);
