/*
 * Decides the control panel without a window: a row table gives each item's key code, place and
 * names, and a state table indexed by item and transport column gives a cell (1 lit, 0 normal, 16
 * dimmed) that PanelItemLook then refines with the MD's recording, dubbing and edit permissions.
 * PanelPressItem and the two drop functions turn presses and drops into actions, gated by the same
 * PanelEditAllowed. The deck to activate is one program-wide value kept through SetActivateDeck
 * and GetActivateDeck, and CHeldRepeat counts due seeks on the millisecond clock from the moment
 * Start was called.
 */
#include "views/panel_model.h"

#include "units/deck_host.h"
#include "views/view_hints.h"

namespace {

// Fields run item, key, x, y, w, h, name, label; each row's nItem equals its index, which PanelRow
// relies on when it indexes by item, and PanelPressItem sends the key only for items 3 to 11.
const PanelButton kRows[kPanelItems] = {
    {0, 2, 15, 10, 28, 22, "disclist", "Disc list"},
    {1, 2, 15, 10, 28, 22, "singledisc", "Single disc"},
    {2, 2, 16, 37, 26, 19, "refresh", "Update text information"},
    {3, 64, 16, 60, 26, 19, "eject", "Eject"},
    {4, 21, 4, 83, 21, 13, "prev", "Previous track"},
    {5, 22, 25, 83, 21, 13, "next", "Next track"},
    {6, 19, 6, 97, 19, 13, "searchfwd", "Search forward"},
    {7, 20, 25, 97, 19, 13, "searchback", "Search back"},
    {8, 1, 16, 112, 26, 18, "play", "Play"},
    {9, 3, 17, 132, 24, 18, "pause", "Pause"},
    {10, 2, 17, 152, 24, 18, "stop", "Stop"},
    {11, 33, 17, 181, 24, 22, "record", "Record"},
    {12, 2, 15, 242, 28, 22, "move", "Move track"},
    {13, 2, 15, 267, 28, 22, "divide", "Divide track"},
    {14, 2, 16, 293, 26, 22, "combine", "Combine tracks"},
    {15, 2, 14, 319, 30, 21, "aberase", "A-B erase"},
    {16, 2, 16, 342, 26, 22, "erase", "Erase"},
    {17, 2, 16, 387, 26, 22, "label", "Print label"},
};

// Rows 2 to 16 of the state table; columns stop, play, pause, rec, rec pause, 0x0300. Items 0,
// 1, 10 and 17 are 0 throughout.
const int kCells[kPanelItems][6] = {
    {0, 0, 0, 0, 0, 0},          // 0
    {0, 0, 0, 0, 0, 0},          // 1
    {0, 16, 0, 16, 16, 0},       // 2
    {0, 0, 0, 16, 16, 0},        // 3
    {16, 0, 0, 16, 16, 0},       // 4
    {16, 0, 0, 16, 16, 0},       // 5
    {0, 0, 0, 16, 16, 0},        // 6
    {0, 0, 0, 16, 16, 0},        // 7
    {0, 1, 1, 1, 1, 0},          // 8
    {0, 0, 1, 0, 1, 0},          // 9
    {0, 0, 0, 0, 0, 0},          // 10
    {0, 16, 16, 1, 0, 0},        // 11
    {0, 0, 0, 16, 16, 16},       // 12
    {16, 0, 0, 16, 16, 16},      // 13
    {0, 0, 0, 16, 16, 16},       // 14
    {16, 0, 0, 16, 16, 16},      // 15
    {16, 16, 16, 16, 16, 16},    // 16
    {0, 0, 0, 0, 0, 0},          // 17
};

// Starts at 0, the same code PanelActivateCode gives an unknown deck kind.
int g_nActivateDeck = 0;

// Only the top byte of a deck kind names the kind; the lower bits are ignored here and in every
// kind comparison below.
bool IsMdPanel(const PanelState& s) { return (s.deckKind & 0xFF000000) == kKindMd; }

// Both ends are included.
bool In(int item, int from, int to) { return item >= from && item <= to; }

// Items of a 0 cell that the MD's recording and dubbing dim.
bool DimmedNormal(const PanelState& s, int item) {
    const bool mdPanel = IsMdPanel(s);
    // Stopped means the transport nibble of the panel's own deck is 0, not the MD's.
    const bool stopped = (s.nPlayState & 0x0F00) == 0;
    // The refresh key dims on a stopped deck whose current disc is the one playing while the MD
    // records.
    if (s.bSameDisc && stopped && item == kItemRefresh && IsMdRecording(s.nMdPlayState)) return true;
    // While the MD records and dubs, items 1 to 7 and pause dim on every panel, but stop only on
    // panels other than the MD's.
    if (IsMdRecording(s.nMdPlayState) && s.bMdDubbing &&
        (In(item, 1, 7) || item == kItemPause || (item == kItemStop && !mdPanel)))
        return true;
    // A deck showing a disc other than the one it plays dims items 2 to 9 while the MD dubs.
    if (!s.bSameDisc && s.bMdDubbing && (In(item, 2, 9) || (item == kItemStop && !mdPanel))) return true;
    // Otherwise the edit permission decides, which is true for every item except the MD panel's
    // items 12 to 16.
    return !PanelEditAllowed(s, item);
}

// Items of a 16 cell that are enabled after all.
bool EnabledConditional(const PanelState& s, int item) {
    // Checked first so that the erase rule at the end cannot enable erase in record pause when the
    // MD refuses it.
    if (item == kItemErase && s.nMdPlayState == 0x0500 && s.bMdEraseRefused) return false;
    // The table dims prev and next in column 0; on a stopped MD panel they are enabled anyway.
    if ((item == kItemPrevTrack || item == kItemNextTrack) && IsMdPanel(s) && PanelColumn(s.nPlayState) == 0)
        return true;
    // For example, erase in record pause (column 4, MD state 0x0500, no refusal) with one track
    // selected is enabled; while the MD records (0x0400) it stays dimmed.
    return item == kItemErase && PanelEditAllowed(s, item) && s.nMdPlayState != 0x0400;
}

}  // namespace

// An out-of-range item falls back to row 0 instead of reading past the table.
const PanelButton& PanelRow(int item) { return kRows[item >= 0 && item < kPanelItems ? item : 0]; }

std::vector<int> PanelItems(uint32_t deckKind) {
    std::vector<int> items;
    const uint32_t kind = deckKind & 0xFF000000;
    // The MD panel runs to the label item (17); every other kind stops at stop (10).
    const int last = kind == kKindMd ? kItemLabel : kItemStop;
    for (int i = 0; i <= last; ++i)
        if (!(kind == kKindCd && i == kItemEject)) items.push_back(i);
    return items;
}

// Builds the item list afresh on each call and searches it linearly.
bool PanelHasItem(uint32_t deckKind, int item) {
    for (int i : PanelItems(deckKind))
        if (i == item) return true;
    return false;
}

// Only the transport nibble counts: 0x0512 gives 0x0500, column 4; 0x0600 shares the playing
// column, and any unlisted nibble, 0 included, gives column 0.
int PanelColumn(int playState) {
    switch (playState & 0x0F00) {
    case 0x0100:
    case 0x0600: return 1;
    case 0x0200: return 2;
    case 0x0400: return 3;
    case 0x0500: return 4;
    case 0x0300: return 5;
    default: return 0;
    }
}

int PanelCell(int item, int column) {
    // Out of range reads as 0, a normal cell that only the dimming rules can change.
    if (item < 0 || item >= kPanelItems || column < 0 || column > 5) return 0;
    return kCells[item][column];
}

bool IsMdRecording(int playState) {
    const int op = playState & 0x0F00;
    return op == 0x0400 || op == 0x0500;
}

bool PanelEditAllowed(const PanelState& s, int item) {
    if (!IsMdPanel(s) || !In(item, kItemMove, kItemErase)) return true;
    // Without the disc's information none of the MD editing items is allowed.
    if (!s.bDiscRead) return false;
    const int a = s.nTracks, b = s.nSelected;
    switch (item) {
    // Move needs at least two tracks and at most one selected: 3 tracks with 2 selected gives
    // false.
    case kItemMove: return a >= 2 && b <= 1;
    case kItemCombine: return a >= 2 && b <= 2;
    case kItemErase: return b >= 1;
    default: return b <= 1;  // divide, A-B erase
    }
}

// Order matters: hidden first, then the disc-view toggles, then the edit dimming of items 11 to
// 16, which overrides the state table, and last the cell.
PanelLook PanelItemLook(const PanelState& s, int item) {
    if (!PanelHasItem(s.deckKind, item)) return PanelLook::Hidden;
    if (item == kItemDiscList || item == kItemSingleDisc) {
        // With fewer than two slots neither toggle is shown; otherwise exactly one is, item 1
        // while the disc list is shown and item 0 while it is not.
        if (s.nSlots < 2) return PanelLook::Hidden;
        if ((item == kItemSingleDisc) != s.bDiscListShown) return PanelLook::Hidden;
    }
    if (s.bEditDimmed && In(item, kItemRecord, kItemErase)) return PanelLook::Dimmed;
    switch (PanelCell(item, PanelColumn(s.nPlayState))) {
    case 1:
        // While recording the record key blinks.
        if (item == kItemRecord && s.bBlink) return PanelLook::Normal;
        // Only the record key alternates between normal and lit with the blink phase; other lit
        // cells stay lit.
        return PanelLook::Lit;
    case 16: return EnabledConditional(s, item) ? PanelLook::Normal : PanelLook::Dimmed;
    default: return DimmedNormal(s, item) ? PanelLook::Dimmed : PanelLook::Normal;
    }
}

PanelPress PanelPressItem(const PanelState& s, int item) {
    PanelPress p;
    const uint32_t kind = s.deckKind & 0xFF000000;
    // An item the panel lacks returns None with bActivate false; every other item reaches the
    // bActivate line even when its action stays None.
    if (!PanelHasItem(s.deckKind, item)) return p;
    if (item == kItemDiscList || item == kItemSingleDisc) {
        if (s.nSlots >= 2) p.action = PanelAction::ToggleDiscView;
    } else if (item == kItemRefresh) {
        // The MD refreshes at once; the CD does so only with at least five slots and no disc
        // information; every other case asks first.
        if (kind == kKindMd || (kind == kKindCd && s.nSlots >= 5 && !s.bDiscRead)) p.action = PanelAction::Refresh;
        else p.action = PanelAction::AskThenRefresh;
    } else if (In(item, kItemEject, kItemRecord)) {
        // While the MD dubs, the transport keys of other decks' panels do nothing.
        if (!(s.bMdDubbing && kind != kKindMd)) {
            p.action = PanelAction::Transport;
            p.nKey = PanelRow(item).nKey;
        }
    } else if (In(item, kItemMove, kItemErase)) {
        p.action = item == kItemErase && s.nMdPlayState == 0x0500 && s.bMdEraseRefused
                       ? PanelAction::CantDeleteRecorded
                       : PanelAction::OpenDialog;
    } else if (item == kItemLabel) {
        p.action = PanelAction::PrintLabel;
    }
    // Uses the panel deck's own transport state, not the MD's, so a recording deck is never
    // activated, nor is any deck by its record key.
    p.bActivate = item != kItemRecord && !IsMdRecording(s.nPlayState);
    return p;
}

int PanelActivateCode(uint32_t deckKind) {
    switch (deckKind & 0xFF000000) {
    // Each kind maps to a fixed code; any other kind gives 0.
    case kKindCd: return 2;
    case kKindPcCd: return 3;
    case kKindMd: return 4;
    default: return 0;
    }
}

void SetActivateDeck(int code) { g_nActivateDeck = code; }
int GetActivateDeck() { return g_nActivateDeck; }

bool PanelDropAccepted(const PanelState& s, uint32_t sourceKind, uint32_t sourceView, int item) {
    // The source and this panel must be the same kind of deck, and the item must be on this panel.
    if ((sourceKind & 0xFF000000) != (s.deckKind & 0xFF000000) || !PanelHasItem(s.deckKind, item)) return false;
    const bool md = IsMdPanel(s);
    bool takes = false;
    // Disc views drop on eject on any panel, on erase only on the MD's; the track list drops only
    // on the MD's items 12 to 16.
    if (sourceView == kViewSingleDisc || sourceView == kViewDiscList) takes = item == kItemEject || (md && item == kItemErase);
    else if (sourceView == kViewTrackList) takes = md && In(item, kItemMove, kItemErase);
    // The edit permission still applies: tracks dropped on move with a single track on the disc
    // are refused.
    return takes && PanelEditAllowed(s, item);
}

PanelDrop PanelDropOutcome(int operation, uint32_t targetDeck, int item) {
    PanelDrop d;
    // Only three operation and item pairs do anything; every other drop returns None with nItem 0.
    if (operation == kDropTracksOnPanel && In(item, kItemMove, kItemErase)) {
        d.action = PanelDropAction::OpenDialog;
        d.nItem = item;
    } else if (operation == kDropDiscOnPanel && item == kItemEject) {
        // Dropped on a CD the disc is selected for recording; on any other deck it sends the eject
        // key.
        d.action = (targetDeck & 0xFF000000) == kKindCd ? PanelDropAction::SelectRecordDisc : PanelDropAction::EjectKey;
    } else if (operation == kDropDiscOnPanel && item == kItemErase) {
        d.action = PanelDropAction::OpenDialog;
        d.nItem = kItemErase;
    }
    return d;
}

// Resetting the taken count makes Take count due seeks from nowMs.
void CHeldRepeat::Start(uint32_t nowMs) {
    m_bRunning = true;
    m_dwStart = nowMs;
    m_nTaken = 0;
}

int CHeldRepeat::Take(uint32_t nowMs) {
    if (!m_bRunning) return 0;
    constexpr int kMaxCatchUp = 10;
    // The unsigned subtraction stays right across a wrap of the clock; started at 1000 and asked
    // at 1350, 3 seeks are due.
    const int due = static_cast<int>((nowMs - m_dwStart) / kSeekRepeatMs);
    const int n = due - m_nTaken;
    // Stopped, or asked again before the next seek is due, it gives 0.
    if (n <= 0) return 0;
    // After a long wait (a request held the program) the missed seeks are not made up in a
    // burst: a few, and the count starts again from now.
    m_nTaken = due;
    return n > kMaxCatchUp ? kMaxCatchUp : n;
}
