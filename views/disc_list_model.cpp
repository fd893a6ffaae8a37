/*
 * Turns a deck's state into what the disc list shows and does, with no widget involved. The widget
 * asks RowCount and ScrollHeight how big the list is and builds each row with RowOf. It locates a
 * press with DiscAt and CellAt, then asks OnTitlePress, OnRelease or PlaysOnDoubleClick what to
 * do. Title editing goes from TitleEntryText through WriteTitleEntry or PasteTitle, with
 * TitleErrorText for a failed write. Every answer comes from queries on the CDeckUnit passed in,
 * so nothing is kept between calls.
 */
#include "views/disc_list_model.h"

#include <cstdio>

#include "md/md_unit.h"
#include "resources/strings.h"
#include "text/title_text.h"
#include "units/deck_document.h"
#include "views/time_text.h"

// Only the top byte of `kind` is compared, so the lower view-mode bits of a window word may be
// passed unmasked. The CD and MD decks always exist; the PC deck may be null.
CDeckUnit* DeckOfKind(CDeckDocument& doc, uint32_t kind) {
    switch (kind & 0xFF000000) {
    case kKindCd: return &doc.Cd();
    case kKindMd: return &doc.Md();
    case kKindPcCd: return doc.PcCd();
    default: return nullptr;
    }
}

namespace disclist {

// A changer of 5 slots scrolls (5 - 1) * 17 = 68 pixels. The MD list always scrolls 5 * 17 = 85,
// whatever `slots` is.
int ScrollHeight(int slots, bool md) {
    if (md) return kEmptyRows * kRowH;
    return slots > 1 ? (slots - 1) * kRowH : 0;
}

// The MD's 85 pixels and a 6-slot changer's 85 leave the bar disabled; a 7-slot changer's 102
// enables it.
bool ScrollBarEnabled(int scrollHeight) { return scrollHeight >= 86; }

// A negative count gives no rows, and anything above kMaxRows is capped at 300.
int RowCount(int slots) { return slots < 0 ? 0 : (slots > kMaxRows ? kMaxRows : slots); }

// A CD number is zero-padded to three digits (7 gives "007", 1234 stays "1234"); an MD number is
// "MD" plus the digit, e.g. "MD1".
std::string NumberText(int disc, bool md) {
    char buf[16];
    std::snprintf(buf, sizeof buf, md ? "MD%01d" : "%03d", disc);
    return buf;
}

// The kana title kind is asked for only on the MD list, so a CD row always gets the kanji title. A
// row of a disc other than the current one always has the plain icon, whatever `selected` is.
DiscRow RowOf(CDeckUnit& deck, int disc, bool md, bool kana, bool selected) {
    DiscRow row;
    row.nDisc = disc;
    row.strNumber = NumberText(disc, md);
    deck.GetDiscTitle(md && kana ? CMdUnit::kKana : CMdUnit::kKanji, row.strTitle, disc);
    row.strTime = DiscTimeText(deck.GetTime(disc, 0), false);
    row.bCurrent = disc == deck.GetCurrentDisc();
    row.bPresent = deck.GetDiscState(disc) > 0;
    row.icon = !row.bCurrent ? DiscIcon::Normal : selected ? DiscIcon::CurrentSelected : DiscIcon::Current;
    return row;
}

// For a 300-pixel row: x 0..23 is Number, 24..39 Icon, 40..254 Title and 255..299 Time. On a row
// narrower than 85 pixels the Title range is empty.
Cell CellAt(int x, int width) {
    if (x < 0 || x >= width) return Cell::None;
    if (x < kNumberW) return Cell::Number;
    if (x < kTitleLeft) return Cell::Icon;
    if (x < width - kTimeW) return Cell::Title;
    return Cell::Time;
}

// Each 17-pixel band is one disc: y 0..16 is disc 1 and y 34 is disc 3. A row at or past RowCount
// answers 0.
int DiscAt(int y, int slots) {
    if (y < 0) return 0;
    const int row = y / kRowH;
    return row < RowCount(slots) ? row + 1 : 0;
}

// The no-disc state is tested first, so it wins over the current-disc test. Only an MD that is not
// dubbing turns it into the no-disc key.
TitlePress OnTitlePress(int disc, int currentDisc, bool loaded, int playState, bool md, bool mdDubbing) {
    if (playState == kMdNoDisc) return md && !mdDubbing ? TitlePress::NoDiscKey : TitlePress::Nothing;
    if (loaded && disc == currentDisc) return TitlePress::EditTitle;
    return TitlePress::Nothing;
}

// The order of the tests decides the outcome: empty or absent slots first, then the current disc,
// then dubbing, then the CD read.
Release OnRelease(Cell cell, int disc, int currentDisc, bool present, bool trackValid, bool md,
                  bool mdDubbing, bool unread) {
    if (cell == Cell::None || disc < 1 || !present) return Release::Nothing;
    const bool current = disc == currentDisc;
    // The current disc's title cell belongs to the title entry.
    if (cell == Cell::Title && current) return Release::Nothing;
    // With valid tracks, any cell of the current disc except its title selects all its tracks,
    // even while dubbing.
    if (current && trackValid) return Release::SelectAllTracks;
    if (mdDubbing) return Release::Nothing;
    // Only a changer's icon cell on a slot not yet read asks for a read; its other cells fall
    // through to ChangeDisc.
    if (!md && unread && cell == Cell::Icon) return Release::ReadDisc;
    if (md) return Release::PlayDisc;
    return current ? Release::SelectAllTracks : Release::ChangeDisc;
}

// A CD plays any disc number from 1 on, even from an empty slot; only the MD also needs a disc
// present.
bool PlaysOnDoubleClick(int disc, bool present, bool md, bool mdDubbing) {
    if (disc < 1 || mdDubbing) return false;
    return !md || present;
}

std::string TitleEntryText(CDeckUnit& deck, int disc, bool md, bool kana) {
    std::string title;
    deck.GetDiscTitle(md && kana ? CMdUnit::kKana : CMdUnit::kKanji, title, disc);
    title = std::string(TitleBytes(title));
    if (md) return title;
    std::string artist;
    deck.GetDiscArtist(0, artist, disc);
    artist = std::string(TitleBytes(artist));
    if (!artist.empty()) title += "/" + artist;
    return title;
}

// An MD title is written whole, with no split and no comparison. A CD text equal to the kanji
// entry text returns 0 without writing. Only the artist part goes through ToCdCharset. The artist
// is written only when the title write returned 0. A text without "/" writes an empty artist,
// which clears it.
int WriteTitleEntry(CDeckUnit& deck, int disc, bool md, bool kana, const std::string& text) {
    std::string title = text;
    if (md) return deck.SetDiscTitle(kana ? CMdUnit::kKana : CMdUnit::kKanji, title, disc);
    if (text == TitleEntryText(deck, disc, false, false)) return 0;
    // "/" is never the second byte of a double-byte character, so the first one is a real slash.
    std::string artist;
    const size_t slash = title.find('/');
    if (slash != std::string::npos) {
        artist = ToCdCharset(title.substr(slash + 1));
        title.resize(slash);
    }
    const int r = deck.SetDiscTitle(0, title, disc);
    if (r != 0) return r;
    return deck.SetDiscArtist(0, artist, disc);
}

int PasteTitle(CDeckUnit& deck, bool md, const std::string& text) {
    // The text is cut before its first CR or LF; with neither, the whole text is kept. Disc 0 is
    // passed, and the title is always the kanji kind.
    const std::string line = text.substr(0, text.find_first_of("\r\n"));
    if (line.size() >= 256) return kPasteTooLong;
    return WriteTitleEntry(deck, 0, md, false, line);
}

// Code -1 falls to the default and reads as the message, then "ffffffff -1", since the hex form is
// printed unsigned. The text is cut to 63 bytes.
std::string TitleErrorText(int code, int playState) {
    switch (code) {
    case -9016: return str::kNoFunction;
    case -9015: return playState == kMdRecordingPause ? str::kCannotExecuteInRecordingPause : str::kCannotExecute;
    case -9012:
    case -8010: return str::kNoDisc;
    case -9011: return str::kNoResponse;
    case -8502: return str::kPoolFull;
    case -8052: return str::kMemoryControlError;
    case -8009: return str::kFullSizeInKana;
    case -8008:
    case -8007: return str::kTextWriteError;
    case -8006: return str::kCannotEditDisc;
    default: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %x %d", str::kExecutionError, static_cast<unsigned>(code), code);
        return buf;
    }
    }
}

// The changer is asked only for details 7 and 13, using items 0 and 3.
int BusyDiscForHint(CDeckUnit& deck, uint32_t detail) {
    switch (detail) {
    case 5:
    case 14: return 0;
    case 7: return deck.GetChangerInfo(0);
    case 13: return deck.GetChangerInfo(3);
    default: return -1;
    }
}

// A zero disc or a zero result ends it at once. A CD disc 3 dropped at position 4 of the MD's
// track list gives kDropRegisterDisc with operand A 3 and drop position 4. A disc view's result
// goes into operand B instead.
std::optional<CDropHint> DiscDropHint(uint32_t sourceKind, int disc, uint32_t targetView, uint32_t targetKind,
                                      int result) {
    if (disc < 1 || result == 0) return std::nullopt;
    CDropHint h;
    h.dwSourceDeck = sourceKind;
    h.dwTargetDeck = targetKind;
    h.nOperandA = disc;
    const bool otherDeck = targetKind != sourceKind;
    if ((targetView == kViewSingleDisc || targetView == kViewDiscList) && otherDeck) {
        h.nOperation = kDropRegisterDisc;
        h.nOperandB = result;
    } else if (targetView == kViewTrackList && otherDeck) {
        h.nOperation = kDropRegisterDisc;
        h.nDropPosition = result;
    } else if (targetView == kViewControlPanel && !otherDeck) {
        h.nOperation = kDropDiscOnPanel;
        h.nDropPosition = result;
    } else {
        return std::nullopt;
    }
    return h;
}

}  // namespace disclist
