// What every deck shares, shown with the CD changer: disc keys at the last slot, the time left
// of a track at its exact end.
#include "deck_fixture.h"

namespace {

using DeckBase = DeckFixture;

TEST_F(DeckBase, TheNextDiscKeyReachesTheLastSlot) {
    Run(CdLibrary(5, {CdDisc(4, "Four", {{60, "One"}}), CdDisc(5, "Five", {{70, "Uno"}})}, 4));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    ASSERT_EQ(cd.GetCurrentDisc(), 4);
    cd.NextDisc();
    EXPECT_EQ(cd.GetCurrentDisc(), 5);
    cd.NextDisc();  // nothing beyond the last slot
    EXPECT_EQ(cd.GetCurrentDisc(), 5);
    cd.PrevDisc();
    EXPECT_EQ(cd.GetCurrentDisc(), 4);
}

TEST_F(DeckBase, TheTimeLeftOfATrackIsZeroAtItsEndAndUnknownBeyond) {
    Run(CdLibrary(1, {CdDisc(1, "One", {{60, "One"}, {70, "Two"}})}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    cd.m_nTrack = 2;
    struct Case {
        int elapsed, left;
    } cases[] = {{0, 70}, {69, 1}, {70, 0}, {71, -1}, {-1, -1}};
    for (const Case& c : cases) {
        cd.m_nElapsed = c.elapsed;
        EXPECT_EQ(cd.GetTime(0, 4), c.left) << c.elapsed;
    }
}

}  // namespace
