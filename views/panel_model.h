// What the control panel decides, without a window: which buttons a deck's panel has and where,
// how each is drawn in each transport state (lit, normal, dimmed, hidden), what is dimmed while
// the MD records, dubs or edits, which drops its buttons take, what a press does, and the held
// search key's repeat on the program's millisecond clock. The widget (views/qt/panel_view.*)
// reads the decks into a PanelState and paints what comes out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/disc_window_model.h"  // kPanelWidth

// Panel items: the rows of the button table.
enum PanelItem : int {
    kItemDiscList = 0,     // shown with the single-disc view: switch to the disc list
    kItemSingleDisc = 1,   // shown with the disc list: switch to the single-disc view
    kItemRefresh = 2,
    kItemEject = 3,
    kItemPrevTrack = 4,
    kItemNextTrack = 5,
    kItemSearchFwd = 6,
    kItemSearchBack = 7,
    kItemPlay = 8,
    kItemPause = 9,
    kItemStop = 10,
    kItemRecord = 11,
    kItemMove = 12,
    kItemDivide = 13,
    kItemCombine = 14,
    kItemAbErase = 15,
    kItemErase = 16,
    kItemLabel = 17,
};
constexpr int kPanelItems = 18;

struct PanelButton {
    int nItem;
    int nKey;           // the key code a transport item sends (items 3 to 11)
    int x, y, w, h;     // in the panel
    const char* name;   // picture name part and accessible name
    const char* label;  // what a screen reader says
};

// The row of an item (0 to 17).
const PanelButton& PanelRow(int item);
// The items a deck's panel has, in table order: the MD all 18, the PC drive 0 to 10, the CD 0 to
// 10 without the eject key.
std::vector<int> PanelItems(uint32_t deckKind);
bool PanelHasItem(uint32_t deckKind, int item);

enum class PanelLook : uint8_t { Hidden, Normal, Dimmed, Lit };

// The column of the state table for a transport state (GetPlayState): 0 stopped, 1 playing
// (0x0100, 0x0600), 2 paused, 3 recording, 4 record-paused, 5 0x0300.
int PanelColumn(int playState);
// The table's cell: 1 lit, 0 normal unless dimmed, 16 dimmed unless enabled.
int PanelCell(int item, int column);

// What the panel reads from the decks before it draws.
struct PanelState {
    uint32_t deckKind = 0;      // the panel's deck (kKindCd, kKindMd, kKindPcCd)
    int nSlots = 1;             // discs the deck holds
    bool bDiscListShown = false;
    int nPlayState = 0;         // the deck's GetPlayState
    bool bSameDisc = true;      // the deck's current disc is the one it plays
    bool bDiscRead = false;     // the deck holds the information of its current disc
    int nMdPlayState = 0;       // the MD deck's GetPlayState
    bool bMdDubbing = false;    // the MD's dubbing state is above 0
    bool bMdEraseRefused = false;  // the MD reports recorded tracks that cannot be erased
    int nTracks = 0;            // tracks on the MD disc
    int nSelected = 0;          // selected MD tracks
    bool bEditDimmed = false;   // items 11 to 16 dimmed (the disc left, editing under way)
    bool bBlink = false;        // the blink phase while recording
};

bool IsMdRecording(int playState);  // 0x0400 or 0x0500
// The editing permission of an item (only the MD panel's items 12 to 16 have conditions).
bool PanelEditAllowed(const PanelState& s, int item);
PanelLook PanelItemLook(const PanelState& s, int item);

// What pressing an item does.
enum class PanelAction {
    None,                // nothing (the MD dubs and this panel's keys would disturb it)
    ToggleDiscView,      // items 0 and 1
    Refresh,             // item 2, at once
    AskThenRefresh,      // item 2, after the "Update text information." question
    Transport,           // items 3 to 11: the row's key
    OpenDialog,          // items 12 to 16
    CantDeleteRecorded,  // item 16 while record-paused with recorded tracks selected
    PrintLabel,          // item 17
};
struct PanelPress {
    PanelAction action = PanelAction::None;
    int nKey = 0;        // Transport: the key code
    bool bActivate = false;  // the panel's deck becomes the active one afterwards
};
PanelPress PanelPressItem(const PanelState& s, int item);

// The deck a panel activates (nActivateDeck): 2 CD, 3 PC drive, 4 MD.
int PanelActivateCode(uint32_t deckKind);
// The program-wide deck a control panel asks the main view to activate.
void SetActivateDeck(int code);
int GetActivateDeck();

// Whether a drop from a view (kViewSingleDisc, kViewDiscList or kViewTrackList of sourceKind) on
// an item of this panel is taken: same deck, the item takes that source, and the editing
// permission allows it.
bool PanelDropAccepted(const PanelState& s, uint32_t sourceKind, uint32_t sourceView, int item);

// What a drop that reached the MD panel of the MD window does.
enum class PanelDropAction { None, OpenDialog, EjectKey, SelectRecordDisc };
struct PanelDrop {
    PanelDropAction action = PanelDropAction::None;
    int nItem = 0;  // OpenDialog: the editing item whose dialog opens
};
// operation: kDropTracksOnPanel or kDropDiscOnPanel; targetDeck: the deck dropped on.
PanelDrop PanelDropOutcome(int operation, uint32_t targetDeck, int item);

// The held search key of the PC drive: while it is down a seek every kSeekRepeatMs on the
// program's clock (the original loop's "1000 rounds"), the shown position updated every
// kSeeksPerUpdate seeks and when the key comes up.
constexpr uint32_t kSeekRepeatMs = 100;
constexpr int kSeeksPerUpdate = 5;
class CHeldRepeat {
public:
    void Start(uint32_t nowMs);
    void Stop() { m_bRunning = false; }
    bool IsRunning() const { return m_bRunning; }
    // Seeks due by nowMs that were not taken yet (a late timer catches up, a few at a time).
    int Take(uint32_t nowMs);
    int Count() const { return m_nTaken; }

private:
    bool m_bRunning = false;
    uint32_t m_dwStart = 0;
    int m_nTaken = 0;
};
