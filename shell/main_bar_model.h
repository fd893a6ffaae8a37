// What the main bar shows and decides, without drawing: its layout, the fields of the deck it
// shows, the disc and track pop-ups, the menu texts, the lower row of window buttons and the
// deck switches. Texts are the decks' bytes (titles in CP932); the widget converts them when it
// draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "units/deck_host.h"

class CDeckUnit;

// The deck the bar shows (the application's view mode).
constexpr int kModeCd = 0;
constexpr int kModeMd = 1;
constexpr int kModePcCd = 2;
constexpr int kModeOptical = 8;  // after a control panel's activation of kind 8
// The deck selector's name of a mode: "CD", "MD", "PCCD", "OPTICAL"; "" for another.
const char* DeckModeName(int mode);
// The unit kind whose hints concern a mode's deck (0 for none).
uint32_t DeckModeKind(int mode);

struct BarRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const BarRect&) const = default;
};

constexpr int kBarHeight = 31;
constexpr int kBarHeightWithRow = 70;
inline int BarHeight(bool lowerRow) { return lowerRow ? kBarHeightWithRow : kBarHeight; }

// The upper row's places for a bar w pixels wide.
struct BarLayout {
    BarRect deckSelector, discField, trackField, timeField;
    BarRect play, pause, stop, prevTrack, nextTrack;
    BarRect mdWindow;  // only in the CD and PC CD-ROM modes
    BarRect lowerRowToggle, help, quit;
};
BarLayout MainBarLayout(int width, int mode);

// Operation keys of the transport buttons (the deck's Transport).
constexpr int kKeyPlay = 1;
constexpr int kKeyStop = 2;
constexpr int kKeyPause = 3;
constexpr int kKeyPrevTrack = 21;
constexpr int kKeyNextTrack = 22;

// What a press at x, y hits.
enum class BarPart {
    None, LowerRow, DeckSelector, DiscField, TrackField, TimeField,
    Play, Pause, Stop, PrevTrack, NextTrack, MdWindow, LowerRowToggle, Help, Quit,
};
BarPart MainBarHit(int width, int mode, int x, int y);
// The transport key of a button part, 0 for another part.
int BarPartKey(BarPart part);
// Whether a transport key goes to the bar's deck: the CD deck and the PC drive only while the
// MD deck neither records nor has a dubbing registration (its GetRecState not above 0).
bool TransportAllowed(int mode, int mdRecState);

// What the bar reads of a deck.
struct BarDeckSnapshot {
    bool bReady = false;
    int nDisc = 0;
    std::string strDiscTitle;
    int nTrack = 0;  // 0: no current track
    std::string strTrackTitle;
    uint16_t wState = 0;        // the deck's whole state word
    int nOpState = 0;           // operating state: bits 8 to 11 of the state word
    int nStoppedTime = -1;      // seconds: the current track's time, else the disc's; < 0 unknown
    int nElapsed = -1;          // seconds; < 0 unknown
};
// mdDisp: the MD title set the bar shows (0 kanji, 1 kana); the CD decks use set 0.
BarDeckSnapshot ReadBarDeck(const CDeckUnit& deck, int mode, int mdDisp);

struct BarFields {
    std::string strDisc, strTrack, strTime;
};
BarFields MainBarFields(int mode, const BarDeckSnapshot& deck);
// The time field alone, as a time hint redraws it (CD and PC drive: "%03d:%02d", MD the same).
std::string MainBarTime(int mode, const BarDeckSnapshot& deck);

// What a hint (number 1) does to the bar: nothing, the time field only, or everything.
enum class BarRedraw { None, Time, All };
BarRedraw MainBarHintAction(const CUpdateHint& hint, int mode, const BarDeckSnapshot& deck);

// Menus. A pop-up item is a command or a submenu (children, id 0).
struct MenuItem {
    std::string strText;
    int nId = 0;
    bool bEnabled = true;
    bool bChecked = false;
    std::vector<MenuItem> children;
    bool IsSubmenu() const { return nId == 0 && !children.empty(); }
};
constexpr int kIdDiscBase = 9999;      // + slot
constexpr int kIdTrackBase = 11000;    // + track
constexpr int kIdNextPage = 12000;
constexpr int kIdPrevPage = 12001;
constexpr int kIdSelectCd = 32774;
constexpr int kIdSelectMd = 32775;
constexpr int kIdSelectPcCd = 32776;
constexpr int kIdQuit = 32772;
constexpr int kIdHelp = 32773;
constexpr int kIdAbout = 57664;
constexpr int kIdLabelProgram = 32801;  // the label command: the label program selection
constexpr int kTrackPageSize = 20;

// The width limit of a menu text, in characters (bytes), by the work area's width.
int MenuWidthLimit(int workAreaWidth);
// A menu text: cut to `limit` when it is that long or longer (never through a double-byte
// character) with "..." appended, and every "&" doubled.
std::string MenuText(const std::string& text, int limit);

// The disc pop-up for a deck of `slots` slots: titles(slot) gives each slot's title. Empty for a
// deck of 4 slots or fewer and for slot counts it has no grouping for. pcOrCd: 51 slots group
// only on the CD deck and the PC drive.
std::vector<MenuItem> DiscPopup(int slots, bool md, const std::function<std::string(int)>& titles,
                                int limit);
// The first track of the page of twenty that holds `track` (1 without a current track).
int TrackPageOf(int track);
// The track pop-up from `page` (its first track) up to twenty tracks, never past `lastTrack`,
// with "--- Previous ---" and "----- Next -----" as they apply.
std::vector<MenuItem> TrackPopup(int page, int lastTrack, bool md,
                                 const std::function<std::string(int)>& titles, int limit);
// The deck selector's pop-up: "CD", "MD", "PCCD", each enabled when its deck is there.
std::vector<MenuItem> DeckSelectorPopup(bool cdConnected, bool mdConnected, bool pcOpen);
// The context menu: "Tessaline Ver. (&A)...", "Help", "Quit".
std::vector<MenuItem> MainBarContextMenu();

// The lower row's eight window buttons.
struct WindowButton {
    BarRect rc;
    std::optional<SubWindow> window;  // none for buttons 5 to 7
    int nMode = -1;                   // the deck mode the window switches to
    bool bEnabled = false;
};
using WindowButtonRow = std::array<WindowButton, 8>;
WindowButtonRow WindowButtons(bool cdConnected, bool mdConnected, bool pcOpen);
// Index of the button at x, y in the lower row, -1 for none.
int WindowButtonAt(int x, int y);

// The row is built at the first paint and again whenever the link's connected flags differ
// from the ones it was last built for; each build takes the current flags as the previous ones.
class CWindowButtonRow {
public:
    // True when the row must be (re)built; then call Build.
    bool NeedsBuild(int cdConnected, int cdPrevious, int mdConnected, int mdPrevious) const;
    // Builds the row and sets the link's previous flags to the connected ones.
    const WindowButtonRow& Build(int cdConnected, int& cdPrevious, int mdConnected, int& mdPrevious,
                                 bool pcOpen);
    const WindowButtonRow& Row() const { return m_row; }
    bool IsBuilt() const { return m_bBuilt; }

private:
    WindowButtonRow m_row{};
    bool m_bBuilt = false;
};

// A window switch from the lower row: the window to show, the others to hide, the mode to take
// and whether the stop-recording question comes first. Nothing (nullopt) when the window asked
// for is already the only one shown or the button has no window or is disabled.
struct WindowSwitch {
    SubWindow show = SubWindow::Md;
    std::vector<SubWindow> hide;
    int nMode = kModeMd;
    bool bAskStopRecording = false;
};
std::optional<WindowSwitch> WindowButtonSwitch(const WindowButton& button,
                                               const std::function<bool(SubWindow)>& isShown);

// The deck selector's choice of `target` (kModeCd, kModeMd, kModePcCd) from `current`.
struct DeckSwitch {
    std::vector<SubWindow> hide;
    int nMode = kModeMd;
    bool bAskStopRecording = false;
};
DeckSwitch DeckSelectorSwitch(int current, int target, const std::function<bool(SubWindow)>& isShown);

// A control panel's deck activation (2 CD, 3 PC drive, 4 MD, 8 all): the windows hidden and the
// new mode; nullopt for other values.
struct DeckActivation {
    std::vector<SubWindow> hide;
    int nMode = kModeMd;
};
std::optional<DeckActivation> ActivateDeck(int activateDeck);

// Hints the bar sends.
constexpr CUpdateHint kHintDropSelections{0x00010000, 11};  // after any click in the lower row
constexpr CUpdateHint kHintDeckActivated{0x02100000, 1};     // after a deck activation
