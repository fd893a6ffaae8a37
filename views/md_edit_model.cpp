/*
 * Makes the MD edit dialogs' decisions without a window. It proposes move, combine and erase
 * operands from the marked tracks and the current track, and runs an erase through the EraseDeck
 * callbacks. It also decides how a deck notification closes or updates an open dialog. The slider
 * part hit-tests a press and turns press, move, hold and release into a value, with CGesture
 * keeping the part and start value between those calls.
 */
#include "views/md_edit_model.h"

#include <algorithm>
#include <cstdlib>

#include "md/md_unit.h"
#include "resources/strings.h"
#include "text/title_text.h"

namespace mdedit {

bool IsTrackPair(int a, int b, int count) { return a != b && a >= 1 && b >= 1 && a <= count && b <= count; }

// The first marked track wins; without marks, the current track; failing that, track 1.
static int FirstChoice(const std::vector<int>& marked, int currentTrack) {
    if (!marked.empty()) return marked[0];
    return currentTrack > 0 ? currentTrack : 1;
}

MoveProposal ProposeMove(int count, const std::vector<int>& marked, int currentTrack) {
    MoveProposal m;
    m.count = count;
    m.source = FirstChoice(marked, currentTrack);
    // The destination wraps: on 5 tracks, source 3 proposes 4 and source 5 proposes 1.
    m.destination = m.source == count ? 1 : m.source + 1;
    return m;
}

int ParseDestination(const std::string& text) {
    const std::string head = text.substr(0, 3);
    // An empty field or a sign is no track number: such a value would reach the deck as a track
    // it does not have.
    if (head.empty() || !IsNumeric(head)) return -1;
    // Only the first three characters count, and no upper bound is checked here against the track
    // count.
    const int v = std::atoi(head.c_str());
    return v >= 1 ? v : -1;
}

// The destination skips the source and wraps around. On 5 tracks, with source 3 and destination 2,
// stepping up lands on 3, which is the source, so it goes on to 4. Stepping up from 5 gives 1.
int StepDestination(int destination, int dir, int source, int count) {
    if (count < 2) return destination;
    auto step = [&](int v) {
        v += dir > 0 ? 1 : -1;
        if (v > count) v = 1;
        if (v < 1) v = count;
        return v;
    };
    int v = step(destination);
    if (v == source) v = step(v);
    return v;
}

// The second track is absorbed, so a first track after it moves down one: first 4 with second 2
// leaves track 3.
static int CombinedNumber(int first, int second) { return first < second ? first : first - 1; }

CombinePair ProposeCombine(int count, const std::vector<int>& marked, int currentTrack) {
    CombinePair p;
    p.first = FirstChoice(marked, currentTrack);
    // Any marks past the second are ignored.
    if (marked.size() >= 2) p.second = marked[1];
    else p.second = p.first == count ? 1 : p.first + 1;
    p.result = CombinedNumber(p.first, p.second);
    return p;
}

CombinePair SwapPair(const CombinePair& pair) {
    CombinePair p;
    p.first = pair.second;
    p.second = pair.first;
    p.result = CombinedNumber(p.first, p.second);
    return p;
}

const char* EraseText(int mode) {
    switch (mode) {
    case kEraseSelected: return str::kEraseSelectedTrack;
    case kEraseInPlay: return str::kEraseTrackInPlay;
    case kErasing: return str::kErasing;
    case kEraseProgrammed: return str::kProgrammedTrackDeleted;
    default: return str::kEraseDiscContents;
    }
}

EraseProposal ProposeErase(int count, const std::vector<int>& marked, int currentTrack, int playState) {
    constexpr int kPlaying = 0x0100;
    constexpr int kRecordingPause = 0x0500;
    const bool recPause = playState == kRecordingPause;
    const int n = static_cast<int>(marked.size());
    EraseProposal e;
    if (n > 0) {
        // Recording pause wins over everything. Marking every track is a whole-disc erase, and its
        // track list stays empty.
        e.mode = recPause ? kEraseProgrammed : n == count ? kEraseDisc : kEraseSelected;
        if (n != count) e.tracks = marked;
    } else if (currentTrack > 0 && playState >= kPlaying) {
        // The track in play, and only that track: on a disc of one track the disc's titles stay,
        // as the question asked about the track.
        e.mode = kEraseInPlay;
        e.tracks = {currentTrack};
    } else {
        e.mode = recPause ? kEraseProgrammed : kEraseDisc;
    }
    return e;
}

// Duplicates are dropped after sorting, so marks {2, 5, 2} erase 5, then 2. The first failure
// stops the loop, and later tracks stay. The erased callback is optional and runs after each
// success.
int RunErase(const EraseProposal& proposal, const EraseDeck& deck) {
    if (proposal.WholeDisc()) {
        const int r = deck.erase(0);
        // In recording pause only the recording was given up: what was recorded before is
        // still there.
        if (r == 0 && deck.recordingPause && deck.recordedTracks >= 1) return kMdErrNotEditable;
        return r;
    }
    std::vector<int> tracks = proposal.tracks;
    // The highest first, so that the numbers of the others stay valid.
    std::sort(tracks.begin(), tracks.end(), std::greater<int>());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    for (int t : tracks) {
        const int r = deck.erase(t);
        if (r != 0) return deck.firstAddedMarked ? kMdErrNotEditable : r;
        if (deck.erased) deck.erased();
    }
    return 0;
}

// Step 0 and step 1 have their own texts; any later step shows the point-B text.
const char* CAbEraseSteps::Text() const {
    switch (m_nStep) {
    case 0: return str::kAdjustPointA;
    case 1: return str::kProceedToPointB;
    default: return str::kAdjustPointB;
    }
}

// The unit is the low byte of wParam and the code the low byte of lParam. While erasing, the erase
// dialog ignores every notification. A move dialog closes only before it has run.
NotifyAction OnNotification(Dialog dialog, const UserMessage& msg, int eraseMode, bool executed) {
    // Another deck's track or disc change says nothing about the MD's tracks.
    const uint32_t unit = msg.wParam & 0xFF;
    if (unit != 5 && unit != 6) return NotifyAction::None;
    const int code = static_cast<int>(msg.lParam & 0xFF);
    const bool discChange = code == 0x94;
    const bool trackChange = code == 0x50;
    switch (dialog) {
    case Dialog::Move:
        return !executed && (trackChange || discChange) ? NotifyAction::Close : NotifyAction::None;
    case Dialog::Erase:
        if (eraseMode == kErasing) return NotifyAction::None;
        if (code == 0x02 && eraseMode == kEraseInPlay) return NotifyAction::Close;
        return trackChange || discChange ? NotifyAction::Close : NotifyAction::None;
    case Dialog::Combine:
        return discChange ? NotifyAction::Close : NotifyAction::None;
    case Dialog::Divide:
        if (code == 0x8E) return NotifyAction::SetDivide;
        return discChange ? NotifyAction::Close : NotifyAction::None;
    case Dialog::AbErase:
        if (code == 0x03) return NotifyAction::CloseCannotExecute;
        if (code == 0x91) return NotifyAction::SetUpper;
        if (code == 0x92) return NotifyAction::SetLower;
        return discChange ? NotifyAction::Close : NotifyAction::None;
    }
    return NotifyAction::None;
}

namespace slider {

// Seventeen offsets, symmetric about the centre tick at 0.
const int kTickOffsets[kTicks] = {-125, -110, -94, -78, -63, -47, -31, -16, 0, 16, 31, 47, 63, 78, 94, 110, 125};

int Clamp(int value) { return std::clamp(value, kMin, kMax); }

// `x` is measured from the track's left edge, and the step arrows sit outside the track on each
// side. A press beyond an arrow hits nothing.
Part HitTest(int x, int value, int knobWidth, int arrowWidth) {
    const int width = knobWidth + kTrackExtra;
    if (x < 0) return x >= -arrowWidth ? Part::StepDown : Part::None;
    if (x >= width) return x < width + arrowWidth ? Part::StepUp : Part::None;
    const int knob = KnobLeft(value);
    if (x < knob) return Part::TrackBelow;
    if (x >= knob + knobWidth) return Part::TrackAbove;
    return Part::Knob;
}

// A page click reports its change at once and leaves no part held. A step press moves one step
// through Hold(0) but returns false; its change is reported by Release.
bool CGesture::Press(Part part, int value, int x) {
    m_part = part;
    m_nStart = m_nValue = Clamp(value);
    m_nX = x;
    switch (part) {
    case Part::TrackBelow:
    case Part::TrackAbove:
        // A page of ten, reported at once; nothing is held.
        m_nValue = Clamp(m_nValue + (part == Part::TrackAbove ? 10 : -10));
        m_part = Part::None;
        return m_nValue != m_nStart;
    case Part::StepUp:
    case Part::StepDown:
        Hold(0);
        return false;
    default:
        return false;
    }
}

void CGesture::Move(int x) {
    if (m_part != Part::Knob) return;
    // The value follows the pointer one unit per pixel, measured from the last x seen.
    m_nValue = Clamp(m_nValue + x - m_nX);
    m_nX = x;
}

void CGesture::Hold(int heldMs) {
    if (m_part != Part::StepUp && m_part != Part::StepDown) return;
    // Counted from the time held, not from the timer's ticks: a late tick catches up.
    const int steps = 1 + (heldMs >= kRepeatDelayMs ? (heldMs - kRepeatDelayMs) / kRepeatEveryMs + 1 : 0);
    m_nValue = Clamp(m_nStart + (m_part == Part::StepUp ? steps : -steps));
}

bool CGesture::Release() {
    const Part part = m_part;
    m_part = Part::None;
    // A knob drag always reports a change, even when the value ended where it began.
    if (part == Part::Knob) return true;
    if (part == Part::StepUp || part == Part::StepDown) return m_nValue != m_nStart;
    return false;
}

}  // namespace slider

}  // namespace mdedit
