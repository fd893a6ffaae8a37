/*
 * Implements the track list's window-free rules. The geometry functions map view y and scroll
 * offsets to 1-based rows and back in 17-pixel steps. CTrackSelection reads and writes only the
 * selected bit through ITrackRows and returns the rows it flipped; its anchor, range start and
 * focus carry from Press to Release and between clicks. The keyboard functions pick an action and
 * a clamped focus row. The paste splits text into lines, cuts each to the byte limit, writes them
 * to consecutive tracks through PasteCalls and turns deck codes into messages.
 */
#include "views/track_list_model.h"

#include <algorithm>
#include <cstdio>

#include "resources/strings.h"
#include "text/title_text.h"

TrackCells TrackCellsFor(int width) {
    TrackCells c;
    // The time cell takes the last 45 px and the title runs up to it, ending at 16, one pixel
    // above the row's bottom; for width 300 that gives time 255..300 and title 40..255.
    c.time = {width - 45, 1, width, kTrackRowH};
    c.number = {0, 1, 40, kTrackRowH};
    c.title = {40, 1, c.time.left, 16};
    return c;
}

// Rounds toward minus infinity so that a y above the list gives row 0 or less: y = -1 at scroll 0
// gives -((1 + 16) / 17) = -1, so row 0. It assumes b is positive.
static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// For example y = 20 at scroll 17 gives 37 / 17 = 2, so row 3.
int TrackRowAt(int y, int scrollY) { return FloorDiv(y + scrollY, kTrackRowH) + 1; }
int FirstVisibleRow(int scrollY) { return FloorDiv(scrollY, kTrackRowH); }
int TrackRowTop(int track, int scrollY) { return (track - 1) * kTrackRowH - scrollY; }

// For example 10 rows in a 100 px view: 5 whole rows fit, so the list scrolls at most 5 * 17 = 85
// px.
int MaxTrackScroll(int rowCount, int viewHeight) {
    // Whole rows only: at the end the last row sits at the bottom of the rows that fit.
    return kTrackRowH * std::max(0, rowCount - std::max(0, viewHeight) / kTrackRowH);
}

bool TrackScrollEnabled(int rowCount, int viewHeight) { return rowCount * kTrackRowH > viewHeight; }

// With 17-pixel rows, 25 has a rest of 8 and goes back to 17, while 26 has a rest of 9 and goes on
// to 34. A negative position has a negative rest, and the clamp ends it at 0. A negative maxScroll
// counts as 0.
int SnapTrackScroll(int position, int maxScroll) {
    const int rest = position % kTrackRowH;
    if (rest != 0) {
        position -= rest;
        if (rest > kTrackRowH / 2) position += kTrackRowH;
    }
    return std::clamp(position, 0, std::max(0, maxScroll));
}

TrackRect TitleFieldRect(const TrackCells& cells, int track, int scrollY) {
    // The offset counts from the first visible row, not from the exact scroll. For track 3 at
    // scroll 17, dy = (3 - 1 - 1) * 17 + 1 = 18, so the field spans y 20..33.
    const int dy = (track - FirstVisibleRow(scrollY) - 1) * kTrackRowH + 1;
    return {cells.title.left + 2, cells.title.top + 1 + dy, cells.title.right - 2, cells.title.bottom - 1 + dy};
}

std::string TrackNumberText(int track, bool md) {
    char buf[16];
    // "%03d" gives "007" for track 7 on an MD, where "%02d" gives "07".
    std::snprintf(buf, sizeof buf, md ? "%03d" : "%02d", track);
    return buf;
}

std::string TrackTimeText(int seconds) {
    // Minutes are not capped: 125 gives "02'05\"" and 6000 gives "100'00\"".
    if (seconds < 0 || seconds == 0xFFFF) return "--'--\"";
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d'%02d\"", seconds / 60, seconds % 60);
    return buf;
}

// Any mode other than kana, kanji included, shows set 0.
int TitleSetOf(uint32_t displayMode) { return displayMode == kKanaMode ? 1 : 0; }

// ---------------------------------------------------------------------------------------------
// The selection.

bool CTrackSelection::IsSelected(const ITrackRows& rows, int track) {
    return (rows.Attr(track) & kTrackSelected) != 0;
}

int CTrackSelection::Count(const ITrackRows& rows) {
    int n = 0;
    for (int t = 1; t <= rows.RowCount(); ++t) n += IsSelected(rows, t) ? 1 : 0;
    return n;
}

std::vector<int> CTrackSelection::Selected(const ITrackRows& rows) {
    std::vector<int> out;
    for (int t = 1; t <= rows.RowCount(); ++t)
        if (IsSelected(rows, t)) out.push_back(t);
    return out;
}

void CTrackSelection::Set(ITrackRows& rows, int t, bool on, std::vector<int>& changed) {
    // Ignores a track outside the list. It keeps every other attribute bit, and it reports a row
    // only when its word really changed, so callers repaint just those rows.
    if (t < 1 || t > rows.RowCount()) return;
    const uint16_t a = rows.Attr(t);
    const uint16_t b = on ? static_cast<uint16_t>(a | kTrackSelected) : static_cast<uint16_t>(a & ~kTrackSelected);
    if (a == b) return;
    rows.SetAttr(t, b);
    changed.push_back(t);
}

std::vector<int> CTrackSelection::Press(ITrackRows& rows, int r, bool ctrl, bool shift) {
    std::vector<int> changed;
    // Shift with Ctrl, or Shift without a range start inside the list, falls through to a plain
    // click. The range start stays put, so repeated Shift presses span again from the same row.
    if (shift && !ctrl && m_nRangeStart >= 1 && m_nRangeStart <= rows.RowCount()) {
        changed = SelectRange(rows, m_nRangeStart, r);
        m_nFocus = r;
        return changed;
    }
    m_nFocus = r;
    // Here the anchor is set for Release to act on, and the selection is left as it is. A plain
    // press on an unselected row does not move the anchor.
    if (IsSelected(rows, r) || ctrl) {
        m_nAnchor = r;
        m_nRangeStart = r;
        return changed;
    }
    changed = SelectOnly(rows, r);
    m_nRangeStart = r;
    return changed;
}

std::vector<int> CTrackSelection::Release(ITrackRows& rows, int r, bool ctrl) {
    std::vector<int> changed;
    // Nothing happens unless the button comes up on the anchor row. Without Ctrl a release changes
    // nothing, so a plain click on an already selected row keeps the whole selection.
    if (r != m_nAnchor || r < 1 || r > rows.RowCount()) return changed;
    if (ctrl) Set(rows, r, !IsSelected(rows, r), changed);
    return changed;
}

std::vector<int> CTrackSelection::SelectOnly(ITrackRows& rows, int t) {
    std::vector<int> changed;
    // Every row is visited so that each other selected row is cleared. With t of 0 or less all
    // rows end deselected and focus and range start stay as they were.
    for (int i = 1; i <= rows.RowCount(); ++i) Set(rows, i, i == t, changed);
    if (t >= 1) m_nFocus = m_nRangeStart = t;
    return changed;
}

std::vector<int> CTrackSelection::Add(ITrackRows& rows, int t) {
    std::vector<int> changed;
    Set(rows, t, true, changed);
    return changed;
}

std::vector<int> CTrackSelection::SelectNext(ITrackRows& rows, int t, bool ctrl) {
    // With Ctrl only t is toggled and the focus moves, but the range start stays put.
    if (!ctrl) return SelectOnly(rows, t);
    std::vector<int> changed;
    Set(rows, t, !IsSelected(rows, t), changed);
    m_nFocus = t;
    return changed;
}

std::vector<int> CTrackSelection::SelectAll(ITrackRows& rows) {
    std::vector<int> changed;
    for (int i = 1; i <= rows.RowCount(); ++i) Set(rows, i, true, changed);
    return changed;
}

std::vector<int> CTrackSelection::SelectRange(ITrackRows& rows, int from, int to) {
    // Rows outside lo..hi are cleared: from 5 to 2 leaves exactly rows 2..5 selected, and any part
    // of the range beyond the list is simply not visited.
    const int lo = std::min(from, to), hi = std::max(from, to);
    std::vector<int> changed;
    for (int i = 1; i <= rows.RowCount(); ++i) Set(rows, i, i >= lo && i <= hi, changed);
    return changed;
}

// ---------------------------------------------------------------------------------------------
// The keyboard.

TrackKeyAction TrackKeyActionOf(TrackKey key, bool ctrl, bool shift, bool md) {
    switch (key) {
    case TrackKey::Up:
    case TrackKey::Down:
        // Ctrl+Shift moves a track only on an MD. Shift alone still moves the focus, and Ctrl
        // alone does nothing.
        if (ctrl && shift) {
            if (!md) return TrackKeyAction::None;
            return key == TrackKey::Up ? TrackKeyAction::MoveTrackUp : TrackKeyAction::MoveTrackDown;
        }
        return ctrl ? TrackKeyAction::None : TrackKeyAction::MoveFocus;
    case TrackKey::PageUp:
    case TrackKey::PageDown:
    case TrackKey::Home:
    case TrackKey::End:
        return ctrl ? TrackKeyAction::None : TrackKeyAction::MoveFocus;
    case TrackKey::Enter:
    case TrackKey::F2:
        return ctrl || shift ? TrackKeyAction::None : TrackKeyAction::OpenTitle;
    case TrackKey::Delete:
        return md && !ctrl && !shift ? TrackKeyAction::EraseTrack : TrackKeyAction::None;
    case TrackKey::A:
        return ctrl && !shift ? TrackKeyAction::SelectAll : TrackKeyAction::None;
    case TrackKey::C:
        return ctrl && !shift ? TrackKeyAction::CopyTitles : TrackKeyAction::None;
    case TrackKey::V:
        return ctrl && !shift ? TrackKeyAction::PasteTitles : TrackKeyAction::None;
    case TrackKey::Other:
        break;
    }
    return TrackKeyAction::None;
}

int TrackKeyTarget(TrackKey key, int focus, int rowCount, int pageRows) {
    if (rowCount < 1) return 0;
    // A focus outside the list, such as 0 before any row was chosen, jumps to the first row, or to
    // the last one for End.
    if (focus < 1 || focus > rowCount) {
        if (key == TrackKey::End) return rowCount;
        return 1;
    }
    // A page below 1 still moves one row. Focus 3 with 10-row pages in an 8-row list gives 13 for
    // PageDown, clamped to 8.
    const int page = std::max(1, pageRows);
    int t = focus;
    switch (key) {
    case TrackKey::Up: t = focus - 1; break;
    case TrackKey::Down: t = focus + 1; break;
    case TrackKey::PageUp: t = focus - page; break;
    case TrackKey::PageDown: t = focus + page; break;
    case TrackKey::Home: t = 1; break;
    case TrackKey::End: t = rowCount; break;
    default: break;
    }
    return std::clamp(t, 1, rowCount);
}

std::string TitleLines(const std::vector<std::string>& titles) {
    std::string out;
    for (const auto& t : titles) {
        out += TitleBytes(t);
        // The last title gets a line feed as well, so n titles end in n line feeds.
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The paste.

std::vector<std::string> SplitPasteLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    // The clipboard's text ends at its first zero byte.
    for (char c : TitleBytes(text)) {
        // Because empty lines are dropped, "a\r\n\r\nb" gives just "a" and "b". Lines of spaces
        // are kept.
        if (c == '\r' || c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool CutTitle(std::string& title, int maxBytes) {
    if (static_cast<int>(title.size()) <= maxBytes) return false;
    // Walk the characters from the start: a lead byte's pair is only known from there.
    int end = 0;
    while (end < maxBytes) {
        // A lead byte counts as two bytes with the byte after it. If the pair would cross the
        // limit, the cut falls before it: a lead byte at index 254 with a limit of 255 leaves 254
        // bytes.
        const int len = IsLeadByte(static_cast<unsigned char>(title[static_cast<size_t>(end)])) ? 2 : 1;
        if (end + len > maxBytes) break;
        end += len;
    }
    title.resize(static_cast<size_t>(end));
    return true;
}

static const char* CommonTitleError(int code) {
    switch (code) {
    case -9016: return str::kNoFunction;
    case -9012:
    case -8010: return str::kNoDisc;
    case -9011: return str::kNoResponse;
    case -8502: return str::kPoolFull;
    case -8052: return str::kMemoryControlError;
    case -8009: return str::kFullSizeInKana;
    case -8008:
    case -8007: return str::kTextWriteError;
    case -8006: return str::kCannotEditDisc;
    // Any code without its own text, -9015 included, gets the generic character input message.
    default: return str::kCharacterInputError;
    }
}

std::string TitleWriteErrorText(int code, uint16_t transportState) {
    if (code == -9015)
        return (transportState & 0x0F00) == 0x0500 ? str::kCannotExecuteInRecordingPause : str::kCannotExecute;
    return CommonTitleError(code);
}

std::string PasteErrorText(int code, int track) {
    if (code == -9015) return str::kCannotExecute;
    std::string text = CommonTitleError(code);
    // Only pool-full and text-write failures name the track: -8502 on track 4 gives the pool-full
    // text followed by kByTrackTitle and "4".
    if (code == -8502 || code == -8008 || code == -8007) text += str::kByTrackTitle + std::to_string(track);
    return text;
}

std::string PasteTooLongText(int track) {
    return std::string(str::kInputExceeds255) + str::kByTrackTitle + std::to_string(track);
}

int PasteTitleLines(const std::string& text, int editTrack, int rowCount, const PasteCalls& calls) {
    int track = editTrack;
    // Each line is taken by value because CutTitle and write may both change it.
    for (std::string line : SplitPasteLines(text)) {
        // Lines beyond the last row are dropped without a message. An editTrack outside the list
        // writes nothing and returns 0.
        if (track < 1 || track > rowCount) break;
        // A line that was cut is still written after the message.
        if (CutTitle(line)) calls.say(PasteTooLongText(track));
        const int r = calls.write(track, line);
        if (r != 0) {
            calls.say(PasteErrorText(r, track));
            // Titles written before the failure stay written. A failure on editTrack 3 itself
            // returns the deck's code, while one on track 5 returns -8024.
            return track == editTrack ? r : kPasteLaterTrackFailed;
        }
        // written may be left empty.
        if (calls.written) calls.written(track);
        ++track;
    }
    return 0;
}

bool TitleEditAllowed(bool md, bool recording, bool capacityFull, bool cdList, int cdSlots, int playMode) {
    // This refusal is checked first, so it wins over the CD slot rule below.
    if (md && recording && capacityFull) return false;
    if (cdList && cdSlots >= 5) return true;
    return (playMode & 0x80) != 0;
}
