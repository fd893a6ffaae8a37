// The CD deck against the simulated CD player and changer.
#include "deck_fixture.h"

#include "link/link_dispatch.h"
#include "resources/strings.h"
#include "sim/sim_cd_unit.h"
#include "units/title_db.h"

namespace {

class CdDeck : public DeckFixture {
protected:
    SimCdDisc Titled(int slot) {
        return CdDisc(slot, "Harbour Lights",
                      {{245, "Harbour Lights"}, {212, "Northern Pier"}, {317, "Low Tide Waltz"}});
    }
};

TEST(CdDeckFile, TheDatabaseFollowsTheSlotCount) {
    const std::pair<int, const char*> cases[] = {{1, "cd1.db"},   {5, "cd5.db"},     {50, "cd50.db"},
                                                 {51, "cd51.db"}, {200, "cd200.db"}, {300, "cd300.db"},
                                                 {7, "cd.db"},    {0, "cd.db"}};
    for (auto [slots, name] : cases) EXPECT_STREQ(CCdUnit::DbFileName(slots), name) << slots;
}

TEST_F(CdDeck, ASinglePlayerFilesAnUnknownDiscAndKnowsItAfterARestart) {
    Run(CdLibrary(1, {Titled(1)}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    EXPECT_EQ(DiscTitle(cd), "Harbour Lights");
    EXPECT_EQ(TrackTitle(cd, 3), "Low Tide Waltz");
    EXPECT_EQ(cd.GetTrackTime(0, 2), 212);
    EXPECT_EQ(cd.GetDbPath(), folder + "/cd1.db");
    const int record = cd.GetRecordNumber();
    ASSERT_GE(record, 0);
    EXPECT_TRUE(host.Sent(0x011F0000, 1));

    // A title typed here is kept with the disc.
    std::string title = "Harbour Lights (live)";
    ASSERT_EQ(cd.SetTrackTitle(0, 2, title, 0), 0);
    EXPECT_EQ(title, "Harbour Lights (live)");

    Run(CdLibrary(1, {Titled(1)}));
    const size_t from = sim->ReceivedFrames().size();
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    EXPECT_EQ(doc->Cd().GetRecordNumber(), record);
    EXPECT_EQ(TrackTitle(doc->Cd(), 2), "Harbour Lights (live)");
    EXPECT_EQ(Sent(from, 0x48), 0);  // no disc title request
    EXPECT_EQ(Sent(from, 0x4A), 0);  // no track title request
}

TEST_F(CdDeck, ADiscWithoutTextIsNamedDiscAndTrack) {
    Run(CdLibrary(1, {CdDisc(1, "", {{100, ""}, {200, ""}, {300, ""}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    EXPECT_EQ(DiscTitle(cd), "disc1");
    EXPECT_EQ(TrackTitle(cd, 1), "track1");
    EXPECT_EQ(TrackTitle(cd, 3), "track3");
    EXPECT_EQ(cd.GetTrackTime(0, 3), 300);
}

TEST_F(CdDeck, AChangerShowsEverySlotFromTheDatabaseAndFindsAMovedDisc) {
    Run(CdLibrary(5, {Titled(1), CdDisc(2, "Other", {{60, "One"}})}, 1));
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    EXPECT_EQ(doc->Cd().GetDbPath(), folder + "/cd5.db");
    EXPECT_EQ(DiscTitle(doc->Cd(), 1), "Harbour Lights");
    EXPECT_EQ(doc->Cd().GetDiscState(2), kSlotUnloaded);
    EXPECT_EQ(DiscTitle(doc->Cd(), 2), str::kUnloadedDisc);

    // The same disc now sits in slot 3 and is the one in the drive.
    Run(CdLibrary(5, {CdDisc(2, "Other", {{60, "One"}}), Titled(3)}, 3));
    const size_t from = sim->ReceivedFrames().size();
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    EXPECT_EQ(DiscTitle(doc->Cd(), 3), "Harbour Lights");
    EXPECT_EQ(Sent(from, 0x48), 0);
    const int h = doc->Cd().GetDbHandle();
    EXPECT_EQ(TitleDbRecordOfSlot(h, 3), doc->Cd().GetRecordNumber());
    EXPECT_EQ(TitleDbRecordOfSlot(h, 1), -1);  // it left slot 1
}

TEST_F(CdDeck, PlayAndKeysAreRefusedForASlotOtherThanTheReportedOne) {
    Run(CdLibrary(5, {Titled(1), Titled(2)}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    const size_t from = sim->ReceivedFrames().size();
    cd.Play(2, 1);
    EXPECT_TRUE(host.Showed(str::kDiscNotReady));
    EXPECT_EQ(Sent(from, 0x50), 0);  // no play command went out
    cd.m_nDisc = 2;                  // the user moved on in the disc list
    host.boxes.clear();
    EXPECT_EQ(cd.Transport(1), 0);
    EXPECT_TRUE(host.Showed(str::kDiscNotReady));
    cd.m_nDisc = 1;
    cd.Play(0, 2);
    EXPECT_EQ(Sent(from, 0x50), 1);
}

// The eject key opens the tray and, pressed again while it is open (the disc then unread),
// closes it; the unit reads the disc again and the deck shows its titles.
TEST_F(CdDeck, TheSecondEjectClosesTheTrayAndTheDiscIsReadAgain) {
    for (int slots : {1, 5}) {
        SCOPED_TRACE(slots);
        Run(CdLibrary(slots, {Titled(1)}, 1));
        CCdUnit& cd = doc->Cd();
        ASSERT_EQ(cd.Initialise(), 0);
        cd.Transport(0x40);
        doc->RunLink(messages, 1000);
        ASSERT_TRUE(sim->Cd()->TrayOpen());
        EXPECT_NE(cd.GetDiscState(0), kSlotRead);

        cd.Transport(0x40);
        doc->RunLink(messages, 5000);
        EXPECT_FALSE(sim->Cd()->TrayOpen());
        EXPECT_EQ(cd.GetDiscState(0), kSlotRead);
        EXPECT_EQ(DiscTitle(cd), "Harbour Lights");
        EXPECT_EQ(TrackTitle(cd, 2), "Northern Pier");
    }
}

TEST_F(CdDeck, PlayNextDiscAtTheLastSlotDoesNothing) {
    Run(CdLibrary(5, {Titled(1), Titled(5)}, 5));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    ASSERT_EQ(cd.GetCurrentDisc(), 5);
    const size_t from = sim->ReceivedFrames().size();
    cd.PlayNextDisc();
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
}

TEST_F(CdDeck, SlotBeingLoadedIsIgnoredWhileTheUnitIsNotReady) {
    Run(CdLibrary(5, {Titled(1)}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    host.hints.clear();
    Link().nLoadingDisc = 4;
    cd.m_wState |= kStateNotReady;
    cd.OnNotify(0x1001, 0x0494);
    EXPECT_TRUE(host.hints.empty());
    EXPECT_EQ(cd.GetChangerInfo(0), 0);
    cd.m_wState &= static_cast<uint16_t>(~kStateNotReady);
    cd.OnNotify(0x1001, 0x0494);
    EXPECT_EQ(cd.GetChangerInfo(0), 4);
    EXPECT_TRUE(host.Sent(0x01000000, 2));
}

TEST_F(CdDeck, TheUnitDisconnectsAndComesBack) {
    Run(CdLibrary(5, {Titled(1)}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    host.windowOpen[SubWindow::Cd] = true;
    cd.SetShown(true);
    doc->OnUserMessage({0x1001, 0x0103});
    EXPECT_EQ(Link().nCdConnected, 0);
    EXPECT_EQ(Link().nCdPrevious, 0x1001);
    ASSERT_EQ(host.hidden.size(), 1u);
    EXPECT_EQ(host.hidden[0], SubWindow::Cd);
    doc->OnUserMessage({0x1001, 0x0102});
    EXPECT_EQ(Link().nCdConnected, 0x1001);
    EXPECT_EQ(Link().nCdPrevious, 0x1001);
    EXPECT_EQ(cd.m_nAddress, 0x1001);
    EXPECT_TRUE(host.Sent(0x011F0000, 1));
}

TEST_F(CdDeck, TitlesGoOnlyIntoSlotsWhoseDiscWasRead) {
    Run(CdLibrary(5, {Titled(1), Titled(2)}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    std::string t = "Ab[c]{d}";
    ASSERT_EQ(cd.SetDiscTitle(0, t, 1), 0);
    EXPECT_EQ(t, "Ab c *d*");
    EXPECT_EQ(DiscTitle(cd, 1), "Ab c *d*");
    std::string u = "Unread";
    EXPECT_EQ(cd.SetDiscTitle(0, u, 2), 0);
    EXPECT_EQ(u, "");
    EXPECT_EQ(DiscTitle(cd, 2), str::kUnloadedDisc);
}

}  // namespace

namespace {

TEST_F(CdDeck, AnUnreadSlotIsLoadedByTheChangerAndReadOnItsDiscReadyNotification) {
    Run(CdLibrary(5, {Titled(1), CdDisc(3, "Cafe", {{161, "Prelude"}, {252, "Melodie"}})}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    cd.ChangeDisc(3, 1);  // the user picks slot 3 in the disc list: not loaded yet
    EXPECT_EQ(cd.GetDiscState(3), kSlotUnloaded);
    ASSERT_EQ(host.selectedDiscs, std::vector<int>{3});
    host.hints.clear();
    cd.ReadDisc(3);  // plays the slot, so that the changer loads it
    EXPECT_EQ(cd.m_bLoadPending, 1);
    EXPECT_TRUE(host.Sent(0x01060000, 7));
    doc->RunLink(messages, 8000);
    EXPECT_EQ(cd.m_bLoadPending, 0);
    EXPECT_EQ(cd.GetStatusDisc(), 3);
    EXPECT_EQ(cd.GetDiscState(3), kSlotRead);
    EXPECT_EQ(DiscTitle(cd, 3), "Cafe");
    EXPECT_EQ(TrackTitle(cd, 2, 3), "Melodie");
    EXPECT_TRUE(host.Sent(0x011F0000, 5));
    EXPECT_GE(TitleDbRecordOfSlot(cd.GetDbHandle(), 3), 0);
}

TEST_F(CdDeck, AChangerRefreshedWhileLoadingReReadsOnTheNextDiscReady) {
    Run(CdLibrary(5, {Titled(1), CdDisc(3, "Cafe", {{161, "Prelude"}})}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    cd.ChangeDisc(3, 0);
    cd.Refresh();  // the changer still has to load slot 3
    EXPECT_EQ(cd.m_bRereadPending, 1);
    EXPECT_EQ(DiscTitle(cd, 3), str::kUnloadedDisc);
    doc->RunLink(messages, 8000);
    EXPECT_EQ(cd.m_bRereadPending, 0);
    EXPECT_EQ(DiscTitle(cd, 3), "Cafe");
    EXPECT_EQ(cd.GetDiscState(3), kSlotRead);
}

}  // namespace
