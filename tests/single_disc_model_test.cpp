// The single-disc view's decisions: the time display of each kind, the MD's progress bar and the
// previous and next disc buttons.
#include "deck_fixture.h"

#include "md/md_unit.h"
#include "views/single_disc_model.h"
#include "views/time_text.h"

namespace {

using namespace onedisc;

TEST(SingleDiscProgress, BarPartsStayInsideTheFrame) {
    struct {
        int total, done, mark, width;
        bool drawn;
        int blue, red;
    } cases[] = {
        {0, 10, 20, 200, false, 0, 0},     // nothing known: the frame stays empty
        {-1, 10, 20, 200, false, 0, 0},    // an unknown total is no total
        {100, 50, 0, 200, true, 100, 100},
        {100, 50, 75, 200, true, 100, 150},  // the programme's mark beyond what is done: red
        {100, 80, 75, 200, true, 160, 160},  // a mark behind what is done shows no red
        {100, 130, 150, 200, true, 200, 200},  // counts past the end stay in the frame
        {100, -5, 20, 200, true, 0, 40},
        {4440 * 60, 4440 * 30, 4440 * 60, 1000000, true, 500000, 1000000},  // no overflow
    };
    for (auto c : cases) {
        const ProgressParts p = ProgressOf(c.total, c.done, c.mark, c.width);
        EXPECT_EQ(p.bDrawn, c.drawn) << c.total << "/" << c.done;
        if (!c.drawn) continue;
        EXPECT_EQ(p.nBlueEnd, c.blue) << c.total << "/" << c.done;
        EXPECT_EQ(p.nRedEnd, c.red) << c.total << "/" << c.done << "/" << c.mark;
    }
}

TEST(SingleDiscButtons, StepsOfEachDeck) {
    EXPECT_FALSE(HasDiscPair(1));
    EXPECT_TRUE(HasDiscPair(5));
    EXPECT_TRUE(HasDiscPair(300));
    struct {
        bool next;
        int slots, current;
        bool cd;
        int recState;
        DiscStep want;
    } cases[] = {
        {true, 5, 1, true, 0, DiscStep::NextDisc},
        {true, 5, 1, false, 0, DiscStep::PlayNextDisc},
        {false, 5, 3, true, 0, DiscStep::PrevDisc},
        {false, 5, 3, false, 1, DiscStep::PlayPrevDisc},
        {true, 5, 5, true, 0, DiscStep::Nothing},    // at the last slot
        {false, 5, 1, true, 0, DiscStep::Nothing},   // at the first
        {true, 1, 1, true, 0, DiscStep::Nothing},    // a single-disc deck
        {true, 300, 200, true, 2, DiscStep::Nothing},  // the MD dubs
        {true, 300, 200, true, 0, DiscStep::NextDisc},
    };
    for (auto c : cases)
        EXPECT_EQ(OnDiscButton(c.next, c.slots, c.current, c.cd, c.recState), c.want) << c.slots << "/" << c.current;
    EXPECT_FALSE(DiscButtonsEnabled(0x0400, 2));  // recording
    EXPECT_FALSE(DiscButtonsEnabled(0, -1));      // not ready
    EXPECT_TRUE(DiscButtonsEnabled(0x0100, 2));
}

class SingleDiscDeck : public DeckFixture {};

TEST_F(SingleDiscDeck, TimeKindsOfACdTrack) {
    Run(CdLibrary(5, {CdDisc(1, "Harbour Lights", {{245, "A"}, {3000, "B"}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    const int total = cd.GetTime(1, 0);
    ASSERT_EQ(total, 3245);
    cd.m_nTrack = 2;
    cd.m_wState |= kStateTrackValid;
    cd.m_nElapsed = 65;

    const std::tuple<int, const char*, std::string> cases[] = {
        {kTimeTotal, "Total Time:", "54'05\""},
        {kTimeElapsed, "Elapsed Time:", "01'05\""},
        {kTimeTrackRemain, "Track Remain:", "48'55\""},
        // The CD has no recording time: its display stays on the total.
        {kTimeRemain, "Total Time:", DiscTimeText(total, false)},
    };
    for (auto& [kind, label, value] : cases) {
        const TimeDisplay t = TimeOf(cd, false, kind);
        EXPECT_EQ(t.strLabel, label) << kind;
        EXPECT_EQ(t.strValue, value) << kind;
    }

    // A track whose length the unit never gave has no remaining time.
    cd.m_records[1].SetTime(2, 0xFFFF);
    EXPECT_EQ(TimeOf(cd, false, kTimeTrackRemain).strValue, "--'--\"");
}

TEST_F(SingleDiscDeck, TimeKindsOfTheMd) {
    SimLibrary lib = CdLibrary(1, {CdDisc(1, "", {{245, "A"}})});
    lib.mdDisc = SimMdDisc{};
    lib.mdDisc->tracks = {SimTrack{200, "One", ""}, SimTrack{100, "Two", ""}};
    Run(lib);
    CMdUnit& md = doc->Md();
    ASSERT_EQ(md.Initialise(), 0);
    md.m_nTrack = 1;
    md.m_wState |= kStateTrackValid;
    md.m_nElapsed = 50;
    EXPECT_EQ(TimeOf(md, true, kTimeTotal).strValue, "005'00\"");
    EXPECT_EQ(TimeOf(md, true, kTimeElapsed).strValue, "000'50\"");
    EXPECT_EQ(TimeOf(md, true, kTimeTrackRemain).strValue, "002'30\"");
    EXPECT_EQ(TimeOf(md, true, kTimeRemain).strLabel, "Remain Time:");
    EXPECT_EQ(TimeOf(md, true, kTimeRemain).strValue, DiscTimeText(md.GetMdTime(0, 1), true));
    md.m_records[md.GetCurrentDisc()].SetTime(1, 0xFFFF);
    EXPECT_EQ(TimeOf(md, true, kTimeTrackRemain).strValue, "---'--\"");
}

}  // namespace
