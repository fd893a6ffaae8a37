// What the disc list decides, without a widget: one row per slot of a changer (or the MD's row),
// what each row shows, where a click lands and what it does, and the disc title typed in place.
// The widget paints what this gives it and carries out the actions it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "views/view_hints.h"

class CDeckDocument;
class CDeckUnit;

// The deck a view of unit kind `kind` shows (kKindCd, kKindMd, kKindPcCd); null for none (a PC
// without a CD-ROM drive).
CDeckUnit* DeckOfKind(CDeckDocument& doc, uint32_t kind);

namespace disclist {

constexpr int kRowH = 17;
constexpr int kEmptyRows = 5;  // what the background shows below the rows
constexpr int kNumberW = 24;   // the number cell, then the 16-pixel icon up to the title cell
constexpr int kTitleLeft = 40;
constexpr int kTimeW = 45;
constexpr int kMaxRows = 300;  // rows at or beyond this index never respond

// Scroll height: (capacity - 1) rows for a CD or PC CD-ROM list, five rows for the MD's. The bar
// is enabled from 86 pixels on.
int ScrollHeight(int slots, bool md);
bool ScrollBarEnabled(int scrollHeight);
// The rows the list has: one per slot.
int RowCount(int slots);

// Picture of a row's icon: the plain one, or the current disc's (second picture while the list is
// not focused, third while it is).
enum class DiscIcon { Normal, Current, CurrentSelected };

struct DiscRow {
    int nDisc = 0;
    std::string strNumber;  // "007", or "MD1"
    std::string strTitle;   // CP932 bytes
    std::string strTime;    // "12'34\"", "--'--\"" unknown
    DiscIcon icon = DiscIcon::Normal;
    bool bCurrent = false;
    bool bPresent = false;  // the deck has a disc in the slot
};

// Row of disc n. kana: the MD list's title display mode; selected: the list has the focus.
DiscRow RowOf(CDeckUnit& deck, int disc, bool md, bool kana, bool selected);
std::string NumberText(int disc, bool md);

enum class Cell { None, Number, Icon, Title, Time };
// The cell at x of a row `width` pixels wide.
Cell CellAt(int x, int width);
// The disc under document y (scroll included); 0 outside the list.
int DiscAt(int y, int slots);

// Pressing the title cell.
enum class TitlePress { Nothing, EditTitle, NoDiscKey };
// loaded: the deck holds the information of its current disc (IsTitlesLoaded).
TitlePress OnTitlePress(int disc, int currentDisc, bool loaded, int playState, bool md, bool mdDubbing);

// Releasing the button where it was pressed. ReadDisc: the icon of a changer's slot whose disc
// has not been read yet asks the changer to load it and read its titles (the disc becomes the
// current one first).
enum class Release { Nothing, SelectAllTracks, PlayDisc, ChangeDisc, ReadDisc };
// trackValid: bit 0x80 of the deck's play mode; present: the slot holds a disc; unread: its
// disc has not been read (slot state 1).
Release OnRelease(Cell cell, int disc, int currentDisc, bool present, bool trackValid, bool md,
                  bool mdDubbing, bool unread = false);

// A double click plays the disc (the MD's only when present); nothing while the MD dubs.
bool PlaysOnDoubleClick(int disc, bool present, bool md, bool mdDubbing);

// The disc title as the entry opens with it: a CD's kanji title followed by "/" and the artist
// when there is one; the MD's title of the kind shown.
std::string TitleEntryText(CDeckUnit& deck, int disc, bool md, bool kana);

// Writes a typed disc title. CD and PC CD-ROM: the text is split at its first "/" into the
// title (item 0) and the artist (item 1, cleared when there is no slash); text that is exactly
// what the entry opened with is not written again (a title that holds a slash of its own and no
// artist would otherwise be cut in two). MD: the title of the kind shown. The deck's result.
int WriteTitleEntry(CDeckUnit& deck, int disc, bool md, bool kana, const std::string& text);

// A pasted disc title: its first line, written as the current disc's title (kanji) when it is
// shorter than 256 bytes; kPasteTooLong for a longer one, which is not written (the entry field
// keeps its own limit), otherwise the deck's result.
constexpr int kPasteTooLong = 1;
int PasteTitle(CDeckUnit& deck, bool md, const std::string& text);

// The message a failed disc title write shows: the title write table, and for any other code
// "Execution error" followed by the code in hexadecimal and in decimal.
std::string TitleErrorText(int code, int playState);

// The disc the busy animation marks for a deck hint detail (7: the disc being loaded, 13: the
// disc reported), 0 to hide it (5, 14), -1 to leave it as it is.
int BusyDiscForHint(CDeckUnit& deck, uint32_t detail);

// The hint a finished drag of disc `disc` of the `sourceKind` deck broadcasts, by the view it hit
// (its identifier, 0 for none), that view's deck and its result (a disc view's drop result, a
// track list's drop position, the panel item that took it). None when the drop does nothing:
// discs go to the views of another deck, or to the panel of their own.
std::optional<CDropHint> DiscDropHint(uint32_t sourceKind, int disc, uint32_t targetView, uint32_t targetKind,
                                      int result);

}  // namespace disclist
