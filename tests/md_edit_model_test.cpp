// What the MD editing dialogs decide before any window is drawn: the tracks they propose, the
// erase dialog's question and loop, the A-B erase steps, the notifications that close them and
// the position slider's arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "md/md_unit.h"
#include "views/md_edit_model.h"

using namespace mdedit;

TEST(MdEditProposals, MoveProposesTheSelectionOrTheCurrentTrackAndTheNextPlace) {
    struct Case {
        int count;
        std::vector<int> marked;
        int current;
        int source, destination;
        bool closes;
    } const cases[] = {
        {6, {3}, 5, 3, 4, false},  // the selection before the current track
        {6, {}, 5, 5, 6, false},
        {6, {}, 0, 1, 2, false},   // neither: track 1
        {6, {6}, 0, 6, 1, false},  // the last track goes to the front
        {1, {}, 1, 1, 1, true},    // a disc of one track: nothing to move
        {0, {}, 0, 1, 2, true},    // no track at all
    };
    for (const Case& c : cases) {
        const MoveProposal m = ProposeMove(c.count, c.marked, c.current);
        EXPECT_EQ(m.source, c.source) << c.count;
        EXPECT_EQ(m.destination, c.destination) << c.count;
        EXPECT_EQ(m.CloseAtOnce(), c.closes) << c.count;
    }
}

TEST(MdEditProposals, TypedDestinationIsATrackNumberOrNothing) {
    struct Case {
        const char* text;
        int value;
    } const cases[] = {
        {"4", 4}, {"12", 12}, {"1234", 123},  // three characters at most
        {"", -1}, {"0", -1}, {"-1", -1},      // no track the deck has
        {"a", -1}, {"1.5", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDestination(c.text), c.value) << c.text;
}

TEST(MdEditProposals, DestinationStepsWrapRoundAndSkipTheSource) {
    struct Case {
        int destination, dir, source, count, next;
    } const cases[] = {
        {2, +1, 4, 6, 3}, {3, +1, 4, 6, 5},  // over the source
        {6, +1, 4, 6, 1}, {1, -1, 4, 6, 6},  // round the ends
        {6, +1, 1, 6, 2}, {2, -1, 1, 6, 6},  // round the ends onto the source
        {2, +1, 1, 1, 2},                    // nowhere to go
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepDestination(c.destination, c.dir, c.source, c.count), c.next)
            << c.destination << " " << c.dir << " " << c.source;
}

TEST(MdEditProposals, CombineNumbersTheResultAsTheDeckWill) {
    struct Case {
        int count;
        std::vector<int> marked;
        int current;
        int first, second, result;
    } const cases[] = {
        {6, {2, 5}, 0, 2, 5, 2},
        {6, {3}, 0, 3, 4, 3},
        {6, {}, 6, 6, 1, 5},  // the last track with the first: it joins as track 5
        {6, {}, 0, 1, 2, 1},
    };
    for (const Case& c : cases) {
        const CombinePair p = ProposeCombine(c.count, c.marked, c.current);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.second, c.second);
        EXPECT_EQ(p.result, c.result);
    }
    // Swapping 2 and 5 makes 5 join 2 from behind (track 4); swapping again restores the pair.
    const CombinePair p = ProposeCombine(6, {2, 5}, 0);
    const CombinePair s = SwapPair(p);
    EXPECT_EQ(s.first, 5);
    EXPECT_EQ(s.second, 2);
    EXPECT_EQ(s.result, 4);
    const CombinePair back = SwapPair(s);
    EXPECT_EQ(back.first, 2);
    EXPECT_EQ(back.second, 5);
    EXPECT_EQ(back.result, 2);
    EXPECT_FALSE(IsTrackPair(3, 3, 6));
    EXPECT_FALSE(IsTrackPair(3, 7, 6));
    EXPECT_TRUE(IsTrackPair(6, 1, 6));
}

TEST(MdEraseDialog, QuestionFollowsSelectionAndTransport) {
    constexpr int kStop = 0, kPlay = 0x0100, kPause = 0x0200, kRecPause = 0x0500;
    struct Case {
        std::vector<int> marked;
        int current, state;
        int mode;
        std::vector<int> tracks;  // empty: the whole disc
    } const cases[] = {
        {{2, 4}, 3, kPlay, kEraseSelected, {2, 4}},
        {{1, 2, 3, 4, 5, 6}, 0, kStop, kEraseDisc, {}},  // every track marked: the disc
        {{6}, 6, kRecPause, kEraseProgrammed, {6}},
        {{}, 0, kStop, kEraseDisc, {}},
        {{}, 0, kRecPause, kEraseProgrammed, {}},
        {{}, 3, kPlay, kEraseInPlay, {3}},
        {{}, 3, kPause, kEraseInPlay, {3}},
        {{}, 3, kStop, kEraseDisc, {}},
    };
    for (const Case& c : cases) {
        const EraseProposal e = ProposeErase(6, c.marked, c.current, c.state);
        EXPECT_EQ(e.mode, c.mode) << c.marked.size() << " " << c.current << " " << c.state;
        EXPECT_EQ(e.tracks, c.tracks) << c.marked.size() << " " << c.current << " " << c.state;
    }
    EXPECT_STREQ(EraseText(kEraseInPlay), "Erase track in play?");
    EXPECT_STREQ(EraseText(kErasing), "Erasing....");
    // The one track of a disc in play goes as a track: the disc's titles are not asked about.
    EXPECT_EQ(ProposeErase(1, {}, 1, kPlay).tracks, std::vector<int>{1});
}

namespace {

struct EraseLog {
    std::vector<int> erased;
    int shown = 0;
    int failAt = -1;  // the track whose erase fails
    int failure = -9015;
    EraseDeck Deck() {
        EraseDeck d;
        d.erase = [this](int t) {
            if (t == failAt) return failure;
            erased.push_back(t);
            return 0;
        };
        d.erased = [this] { ++shown; };
        return d;
    }
};

}  // namespace

TEST(MdEraseDialog, TracksGoFromTheHighestDownAndTheFirstFailureStops) {
    EraseLog log;
    EraseProposal e;
    e.tracks = {3, 5, 1};
    EXPECT_EQ(RunErase(e, log.Deck()), 0);
    EXPECT_EQ(log.erased, (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(log.shown, 3);

    EraseLog failing;
    failing.failAt = 3;
    EXPECT_EQ(RunErase(e, failing.Deck()), -9015);
    EXPECT_EQ(failing.erased, std::vector<int>{5});  // erased before the failure stays erased

    // With the first provisional track among them the failure is the deck's refusal to erase
    // recorded tracks.
    EraseLog provisional;
    provisional.failAt = 3;
    EraseDeck d = provisional.Deck();
    d.firstAddedMarked = true;
    EXPECT_EQ(RunErase(e, d), kMdErrNotEditable);
}

TEST(MdEraseDialog, WholeDiscIsOneCommandAndInRecordingPauseKeepsRecordedTracks) {
    struct Case {
        bool recPause;
        int recorded;
        int result;
    } const cases[] = {{false, 6, 0}, {true, 0, 0}, {true, 2, kMdErrNotEditable}};
    for (const Case& c : cases) {
        EraseLog log;
        EraseDeck d = log.Deck();
        d.recordingPause = c.recPause;
        d.recordedTracks = c.recorded;
        EXPECT_EQ(RunErase(EraseProposal{}, d), c.result);
        EXPECT_EQ(log.erased, std::vector<int>{0});
    }
}

TEST(MdAbEraseSteps, OkWalksFromPointAToPointBAndOnlyStepOneMovesTheDeck) {
    CAbEraseSteps s;
    struct Expect {
        CAbEraseSteps::Ok ok;
        bool upper, lower, keys;
        int point;
        const char* text;
    } const steps[] = {
        {CAbEraseSteps::kFixA, true, false, false, 0, "Adjust point A and press OK."},
        {CAbEraseSteps::kStartB, false, false, true, 1, "Proceed to Point B and press OK provisionally."},
        {CAbEraseSteps::kFixB, false, true, false, 1, "Adjust Point B and press OK."},
    };
    for (const Expect& e : steps) {
        EXPECT_EQ(s.OkAction(), e.ok) << s.Step();
        EXPECT_EQ(s.UpperEnabled(), e.upper) << s.Step();
        EXPECT_EQ(s.LowerEnabled(), e.lower) << s.Step();
        EXPECT_EQ(s.KeysEnabled(), e.keys) << s.Step();
        EXPECT_EQ(s.PointOfSteps(), e.point) << s.Step();
        EXPECT_STREQ(s.Text(), e.text);
        s.Advance();
    }
    EXPECT_EQ(s.Step(), 2);  // no step beyond point B
}

TEST(MdEditNotifications, EachDialogClosesOnItsOwnCodesOfTheMdDeckOnly) {
    const uint32_t md = 0x1005, cd = 0x1001;
    using A = NotifyAction;
    struct Case {
        Dialog dialog;
        uint32_t unit, code;
        int mode;
        bool executed;
        A action;
    } const cases[] = {
        {Dialog::Move, md, 0x0450, 0, false, A::Close},
        {Dialog::Move, md, 0x0494, 0, false, A::Close},
        {Dialog::Move, md, 0x0450, 0, true, A::None},  // its own move changed the track
        {Dialog::Move, cd, 0x0450, 0, false, A::None},  // the CD's track change is not the MD's
        {Dialog::Erase, md, 0x0202, kEraseInPlay, false, A::Close},
        {Dialog::Erase, md, 0x0202, kEraseSelected, false, A::None},
        {Dialog::Erase, md, 0x0450, kEraseDisc, false, A::Close},
        {Dialog::Erase, md, 0x0494, kErasing, false, A::None},  // while it erases nothing closes it
        {Dialog::Combine, md, 0x0450, 0, false, A::None},
        {Dialog::Combine, md, 0x0494, 0, false, A::Close},
        {Dialog::Divide, md, 0x048E, 0, false, A::SetDivide},
        {Dialog::Divide, md, 0x0494, 0, false, A::Close},
        {Dialog::AbErase, md, 0x0491, 0, false, A::SetUpper},
        {Dialog::AbErase, md, 0x0492, 0, false, A::SetLower},
        {Dialog::AbErase, md, 0x0103, 0, false, A::CloseCannotExecute},
        {Dialog::AbErase, md, 0x0494, 0, false, A::Close},
        {Dialog::AbErase, cd, 0x0494, 0, false, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnNotification(c.dialog, UserMessage{c.unit, c.code}, c.mode, c.executed), c.action)
            << static_cast<int>(c.dialog) << " " << std::hex << c.unit << " " << c.code;
}

TEST(PositionSlider, PressesHitTheirPartsAndTrackPressesPageByTen) {
    using slider::Part;
    constexpr int knob = 14, arrow = 12;
    struct Case {
        int x, value;
        Part part;
    } const cases[] = {
        {-5, 0, Part::StepDown},       {-13, 0, Part::None},
        {knob + 255, 0, Part::StepUp}, {knob + 255 + arrow, 0, Part::None},
        {128, 0, Part::Knob},          {127, 0, Part::TrackBelow},
        {128 + knob, 0, Part::TrackAbove}, {0, -128, Part::Knob},
    };
    for (const Case& c : cases) EXPECT_EQ(slider::HitTest(c.x, c.value, knob, arrow), c.part) << c.x;

    slider::CGesture g;
    EXPECT_TRUE(g.Press(Part::TrackAbove, 0, 200));
    EXPECT_EQ(g.Value(), 10);
    EXPECT_TRUE(g.Press(Part::TrackBelow, -125, 0));
    EXPECT_EQ(g.Value(), -128);
    EXPECT_FALSE(g.Press(Part::TrackBelow, -128, 0));  // at the end already: nothing to report
    EXPECT_FALSE(g.Release());
}

TEST(PositionSlider, DraggedKnobFollowsWithinItsRangeAndReportsOnRelease) {
    slider::CGesture g;
    EXPECT_FALSE(g.Press(slider::Part::Knob, 100, 50));
    g.Move(60);
    EXPECT_EQ(g.Value(), 110);
    g.Move(200);
    EXPECT_EQ(g.Value(), 127);
    g.Move(190);
    EXPECT_EQ(g.Value(), 117);  // back from where the pointer is now, not from the limit
    EXPECT_TRUE(g.Release());
    EXPECT_EQ(g.Value(), 117);
}

TEST(PositionSlider, HeldArrowStepsOnceThenRepeatsAndReportsOnceWithinRange) {
    slider::CGesture g;
    EXPECT_FALSE(g.Press(slider::Part::StepUp, 0, 0));
    EXPECT_EQ(g.Value(), 1);
    g.Hold(499);
    EXPECT_EQ(g.Value(), 1);
    g.Hold(500);
    EXPECT_EQ(g.Value(), 2);
    g.Hold(530);
    EXPECT_EQ(g.Value(), 5);
    g.Hold(2000);  // two seconds: far beyond the end
    EXPECT_EQ(g.Value(), 127);
    EXPECT_TRUE(g.Release());
    EXPECT_FALSE(g.Release());  // once

    EXPECT_FALSE(g.Press(slider::Part::StepDown, -128, 0));
    g.Hold(800);
    EXPECT_FALSE(g.Release());  // held at the end: the value did not change
    EXPECT_EQ(g.Value(), -128);
}
