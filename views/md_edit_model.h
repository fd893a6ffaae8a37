// What the MD editing dialogs decide, apart from the windows: the tracks each proposes, the
// position slider's arithmetic, the erase dialog's mode and erase loop, the A-B erase steps and
// which of the deck's notifications close the open dialog. The widgets in views/qt only paint
// these decisions and pass the gestures in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/notifications.h"

namespace mdedit {

// ---------------------------------------------------------------------------------------------
// Track numbers.

// True when `a` and `b` are two different tracks of a disc of `count` tracks.
bool IsTrackPair(int a, int b, int count);

// The move dialog: the track to move and where to, from the selection (`marked`, ascending) or
// the deck's current track (0 for none). The dialog closes at once when there is nothing to move.
struct MoveProposal {
    int count = 0;
    int source = 1;
    int destination = 1;
    bool CloseAtOnce() const { return !IsTrackPair(source, destination, count); }
};
MoveProposal ProposeMove(int count, const std::vector<int>& marked, int currentTrack);
// The destination typed into the move dialog's field: at most its first three characters, when
// they are digits; -1 when they are not a track number.
int ParseDestination(const std::string& text);
// The destination's up-down step (dir +1 or -1) on a disc of `count` tracks: it wraps round
// (after count comes 1) and steps over the source track.
int StepDestination(int destination, int dir, int source, int count);

// The combine dialog: the two tracks and the number the combined track will have.
struct CombinePair {
    int first = 1;
    int second = 1;
    int result = 1;
};
CombinePair ProposeCombine(int count, const std::vector<int>& marked, int currentTrack);
// The swap button: the two tracks change places, the resulting number follows.
CombinePair SwapPair(const CombinePair& pair);

// ---------------------------------------------------------------------------------------------
// The erase dialog.

enum EraseMode {
    kEraseSelected = 0,   // "Erase selected track?"
    kEraseInPlay = 1,     // "Erase track in play?"
    kEraseDisc = 2,       // "Erase disc contents?"
    kErasing = 3,         // "Erasing...."
    kEraseProgrammed = 4  // "Programmed track will be deleted."
};
const char* EraseText(int mode);

struct EraseProposal {
    int mode = kEraseDisc;
    std::vector<int> tracks;  // the tracks to erase; empty: the whole disc
    bool WholeDisc() const { return tracks.empty(); }
};
// count: tracks on the disc; marked: the selected tracks; currentTrack: 0 for none; playState:
// the deck's transport (0x0100 playing ... 0x0500 recording pause).
EraseProposal ProposeErase(int count, const std::vector<int>& marked, int currentTrack, int playState);

// What the erase loop needs of the deck.
struct EraseDeck {
    std::function<int(int track)> erase;       // EraseTrack: 0 erases the whole disc
    std::function<void()> erased;              // after each track erased ("Erasing....")
    bool recordingPause = false;               // the deck stands in recording pause
    int recordedTracks = 0;                    // tracks on the disc less the provisional ones
    bool firstAddedMarked = false;             // the first provisional track is among them
};
// Erases as the dialog does: the whole disc with one command, or the tracks one by one from the
// highest number down, stopping at the first failure. Returns 0 or the code to show.
int RunErase(const EraseProposal& proposal, const EraseDeck& deck);

// ---------------------------------------------------------------------------------------------
// The A-B erase steps: 0 adjusting point A, 1 proceeding to point B, 2 adjusting point B.
class CAbEraseSteps {
public:
    enum Ok { kFixA, kStartB, kFixB };
    int Step() const { return m_nStep; }
    // What OK runs in this step; after a success the dialog calls Advance (and ends after kFixB).
    Ok OkAction() const { return m_nStep == 0 ? kFixA : m_nStep == 1 ? kStartB : kFixB; }
    void Advance() {
        if (m_nStep < 2) ++m_nStep;
    }
    bool UpperEnabled() const { return m_nStep == 0; }
    bool LowerEnabled() const { return m_nStep == 2; }
    // The two search keys move the deck towards point B, in step 1 only.
    bool KeysEnabled() const { return m_nStep == 1; }
    // The point a slider step moves: 0 point A, 1 point B.
    int PointOfSteps() const { return m_nStep == 0 ? 0 : 1; }
    const char* Text() const;

private:
    int m_nStep = 0;
};
// The search keys of step 1, as transport key codes.
inline constexpr int kAbKeyForward = 19;
inline constexpr int kAbKeyBack = 20;

// ---------------------------------------------------------------------------------------------
// The deck's notifications while a dialog is open.

enum class Dialog { Move, Erase, Combine, Divide, AbErase };
enum class NotifyAction {
    None,
    Close,               // the dialog closes, as after Cancel but without cancelling on the deck
    CloseCannotExecute,  // "Cannot execute." first, then close
    SetDivide,           // the divide slider takes the position the deck answered
    SetUpper,            // the upper (point A) slider takes it
    SetLower,            // the lower (point B) slider takes it
};
// msg: the link's notification as posted; eraseMode: the erase dialog's mode; executed: the
// move dialog has carried out its move. Only the MD deck's own notifications count.
NotifyAction OnNotification(Dialog dialog, const UserMessage& msg, int eraseMode = 0, bool executed = false);

// ---------------------------------------------------------------------------------------------
// The position slider: a value from -128 to 127, the knob's offset in pixels from the middle of
// the track; the track is one knob width plus 255 pixels wide.
namespace slider {

inline constexpr int kMin = -128;
inline constexpr int kMax = 127;
inline constexpr int kTrackExtra = 255;
inline constexpr int kTicks = 17;
// Offsets of the ticks from the middle of the track, one a second from -8 to +8.
extern const int kTickOffsets[kTicks];
// Where a press repeats on a held arrow, and how often.
inline constexpr int kRepeatDelayMs = 500;
inline constexpr int kRepeatEveryMs = 10;

int Clamp(int value);
// The knob's left edge, relative to the track's left edge.
inline int KnobLeft(int value) { return Clamp(value) - kMin; }

enum class Part { None, Knob, TrackBelow, TrackAbove, StepUp, StepDown };
// What a press at x (relative to the track's left edge; the step-down arrow lies left of it,
// the step-up arrow right) hits, for a knob `knobWidth` wide and arrows `arrowWidth` wide.
Part HitTest(int x, int value, int knobWidth, int arrowWidth);

// A gesture from press to release. The value the deck hears is reported at the moments
// the functions return true for.
class CGesture {
public:
    // A press on `part` with the slider at `value` and the pointer at x. True: report now.
    bool Press(Part part, int value, int x);
    // The pointer moved (the knob follows while it is held).
    void Move(int x);
    // The arrow held for `heldMs` since it was pressed: one step at once, then after the delay
    // one every repeat interval.
    void Hold(int heldMs);
    // The button let go. True: report the value now.
    bool Release();
    int Value() const { return m_nValue; }
    Part Held() const { return m_part; }

private:
    Part m_part = Part::None;
    int m_nValue = 0;
    int m_nStart = 0;
    int m_nX = 0;
};

}  // namespace slider

}  // namespace mdedit
