// The link against the in-process simulated component system on the virtual clock.
#include "link_sim_fixture.h"

#include "link/link_errors.h"
#include "sim/sim_md_deck.h"
#include "text/title_text.h"

namespace {

// LinkOpen(1) must find both simulated units without any prompt. LinkClose must then switch the
// simulator's link off again.
TEST_F(LinkWithSimulator, OpensTheLinkAndReadsBothUnitsStatus) {
    ASSERT_EQ(LinkOpen(1), 0);
    EXPECT_TRUE(sim->LinkOn());
    EXPECT_EQ(Link().wMdAddress, kAddrMd1);
    EXPECT_EQ(Link().nCdConnected, kAddrCd1);
    EXPECT_TRUE(prompts.Shown().empty());
    UnitStatus md, cd;
    // The status request also sets bNewTextMode from what the deck reports, so it must come before
    // any title command.
    ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &md), 0);
    EXPECT_EQ(md.wSlots, 1);
    EXPECT_EQ(md.wDisc, 1);
    EXPECT_EQ(md.wTrack, 0);
    EXPECT_EQ(md.wState, 0x00A0);   // TOC valid, the disc accepts recording
    EXPECT_EQ(md.wState2, 0x0300);  // input: optical digital 1, from the CD unit
    EXPECT_EQ(md.wCaps, 4);
    EXPECT_EQ(Link().bNewTextMode, 1);
    ASSERT_EQ(RequestUnitStatus(1, kAddrCd1, &cd), 0);
    EXPECT_EQ(cd.wSlots, 5);
    EXPECT_EQ(cd.wDisc, 1);
    EXPECT_EQ(LinkClose(), 0);
    EXPECT_FALSE(sim->LinkOn());
}

TEST_F(LinkWithSimulator, ReadsDiscsTracksAndTitles) {
    ASSERT_EQ(LinkOpen(1), 0);
    UnitStatus s;
    ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
    uint8_t info[6];
    ASSERT_EQ(RequestDiscInfo(1, kAddrMd1, 1, info), 0);
    EXPECT_EQ(info[1], 1);
    EXPECT_EQ(info[2], 6);  // six tracks on the demo MD
    uint8_t track[4];
    ASSERT_EQ(RequestTrackInfo(1, kAddrMd1, 1, 1, track), 0);
    EXPECT_EQ(track[2], 4);
    EXPECT_EQ(track[3], 38);
    // The demo MD has six tracks, so track 7 is refused with its own error.
    EXPECT_EQ(RequestTrackInfo(1, kAddrMd1, 1, 7, track), kLinkErrNoTrack);

    std::string kana, kanji;
    // A 16-character title fills the first chunk exactly and needs a following empty chunk to end
    // it.
    ASSERT_EQ(RequestTrackTitle(1, kAddrMd1, 1, 2, kTitleKindKana, kana), 0);
    EXPECT_EQ(kana, "Sunset Boulevard");  // 16 characters: a full first chunk and an empty one
    ASSERT_EQ(RequestTrackTitle(1, kAddrMd1, 1, 5, kTitleKindKanji, kanji), 0);
    EXPECT_EQ(kanji, sim->Md()->Disc()->tracks[4].strTitle);
    // Track 6 has no kana title.
    EXPECT_EQ(RequestTrackTitle(1, kAddrMd1, 1, 6, kTitleKindKana, kana), kLinkErrNoTrackTitle);

    UnitStatus cd;
    ASSERT_EQ(RequestUnitStatus(1, kAddrCd1, &cd), 0);
    ASSERT_EQ(RequestDiscInfo(1, kAddrCd1, 1, info), 0);
    EXPECT_EQ(info[2], 5);
    // The changer knows a disc's contents only once it has had it in the drive.
    EXPECT_EQ(RequestDiscInfo(1, kAddrCd1, 3, info), kLinkErrDiscInfoRefused);
    EXPECT_EQ(RequestDiscInfo(1, kAddrCd1, 5, info), kLinkErrNotAvailable);  // empty slot
    std::string title;
    ASSERT_EQ(RequestDiscTitle(1, kAddrCd1, 1, kTitleKindKana, title), 0);
    EXPECT_EQ(title, "Harbour Lights");
    uint8_t flags[8];
    EXPECT_EQ(RequestDiscFlags(1, kAddrCd1, flags), 0);
}

// Each round restarts the simulator with Start(), so extended and old text modes each begin from a
// fresh disc.
TEST_F(LinkWithSimulator, WritesTitlesTheDeckStoresAndReadsBack) {
    for (bool extended : {true, false}) {
        Start();
        sim->SetExtendedText(extended);
        ASSERT_EQ(LinkOpen(1), 0);
        UnitStatus s;
        ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
        ASSERT_EQ(Link().bNewTextMode, extended ? 1 : 0);
        const std::string s14 = "Fourteen chars", s16 = "Sixteen chars 16";
        if (extended) {
            ASSERT_EQ(WriteTrackTitle(1, kAddrMd1, 1, 3, kTitleKindKana, s14, 1), 0);
            ASSERT_EQ(WriteDiscTitle(1, kAddrMd1, 1, kTitleKindKana, s16, 1), 0);
            // A kanji title is converted to full width and then to unit codes before writing, so
            // the read-back is compared in that same form.
            const std::string kanji = PcToUnitCodes(ToFullWidth("Hi"));
            ASSERT_EQ(WriteTrackTitle(1, kAddrMd1, 1, 1, kTitleKindKanji, kanji, 0), 0);
            PollAll();  // the deferred chunks go out one per acceptance
            const SimMdDisc& disc = *sim->Md()->Disc();
            EXPECT_EQ(disc.tracks[2].strKana, s14);
            EXPECT_EQ(disc.strKana, s16);
            EXPECT_EQ(disc.tracks[0].strTitle, kanji);
            std::string back;
            ASSERT_EQ(RequestTrackTitle(1, kAddrMd1, 1, 3, kTitleKindKana, back), 0);
            EXPECT_EQ(back, s14);
            ASSERT_EQ(RequestTrackTitle(1, kAddrMd1, 1, 1, kTitleKindKanji, back), 0);
            EXPECT_EQ(back, kanji);
        } else {
            // The MD family has no old-protocol title commands: nothing can be sent.
            EXPECT_EQ(WriteTrackTitle(1, kAddrMd1, 1, 3, kTitleKindKana, s14, 1), kLinkErrNotOpen);
        }
        LinkClose();
    }
}

TEST_F(LinkWithSimulator, EditingCommandsAreAcknowledged) {
    ASSERT_EQ(LinkOpen(1), 0);
    UnitStatus s;
    ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
    // Moving track 1 to position 3 must be acknowledged, and the deck's third track must then
    // carry the title listed.
    EXPECT_EQ(EditMove(1, kAddrMd1, 1, 1, 3), 0);
    EXPECT_EQ(sim->Md()->Disc()->tracks[2].strKana, "\xB3\xD0\xCD\xDE\xC9 \xCF\xC1\xCD");
    uint16_t capacity = 0;
    EXPECT_EQ(RequestTrackValue(1, kAddrMd1, 1, 1, &capacity), 0);
    uint8_t rec[3];
    EXPECT_EQ(RequestRecordInfo(1, kAddrMd1, 1, rec), 0);
}

TEST_F(LinkWithSimulator, DividesCombinesAndErasesTracksStepByStep) {
    ASSERT_EQ(LinkOpen(1), 0);
    UnitStatus s;
    ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
    auto tracks = [this] { return sim->Md()->Disc()->tracks.size(); };
    ASSERT_EQ(tracks(), 6u);

    // Divide track 2 twenty seconds in, rehearsed five seconds later.
    ASSERT_EQ(SendPlayTrack(kAddrMd1, 1, 2, 1), 0);
    clock.SleepMs(20000);
    EXPECT_EQ(MdEdit0601(1, kAddrMd1, 1), 0);
    EXPECT_EQ(MdEdit0608(1, kAddrMd1, 1, 5), 0);
    EXPECT_EQ(EditDivide(1, kAddrMd1, 1, 1), 0);
    ASSERT_EQ(tracks(), 7u);
    EXPECT_GE(sim->Md()->Disc()->tracks[1].nSeconds, 24);
    EXPECT_LE(sim->Md()->Disc()->tracks[1].nSeconds, 27);

    // Combine tracks 2 and 3 again, rehearsed first.
    EXPECT_EQ(MdEdit0606(1, kAddrMd1, 1, 0, 3), 0);
    EXPECT_EQ(EditCombine(1, kAddrMd1, 1, 0, 3, 1), 0);
    ASSERT_EQ(tracks(), 6u);
    // After combining, track 2 is 5:02, that is 302 s.
    EXPECT_EQ(sim->Md()->Disc()->tracks[1].nSeconds, 5 * 60 + 2);

    // A-B erase in track 1: A ten seconds in, B at thirty seconds.
    ASSERT_EQ(SendPlayTrack(kAddrMd1, 1, 1, 1), 0);
    clock.SleepMs(10000);
    EXPECT_EQ(MdEdit060B(1, kAddrMd1, 1, 0), 0);
    EXPECT_EQ(MdEdit060C(1, kAddrMd1, 1, 0, 0), 0);
    EXPECT_EQ(MdEdit060D(1, kAddrMd1, 1, 0), 0);
    clock.SleepMs(20000);
    EXPECT_EQ(MdEdit060B(1, kAddrMd1, 1, 1), 0);
    EXPECT_EQ(MdEdit060C(1, kAddrMd1, 1, 1, 0), 0);
    EXPECT_EQ(MdEdit060D(1, kAddrMd1, 1, 1), 0);
    const int first = sim->Md()->Disc()->tracks[0].nSeconds;
    EXPECT_LT(first, 4 * 60 + 38 - 15);
    EXPECT_GT(first, 4 * 60 + 38 - 25);

    // Erase the last track; an impossible edit is refused.
    EXPECT_EQ(MdEdit0604(1, kAddrMd1, 1, 6), 0);
    EXPECT_EQ(tracks(), 5u);
    // Only five tracks remain after the erase, so track 9 is refused.
    EXPECT_EQ(MdEdit0604(1, kAddrMd1, 1, 9), kLinkErrRefused);
    EXPECT_EQ(EditDivide(1, kAddrMd1, 1, 0), 0);  // the cancel is only sent

    // The power-off frame is only queued, so PollAll lets the simulator receive and act on it.
    SendPowerOff();
    PollAll();
    EXPECT_FALSE(sim->Md()->PoweredOn());
}

// With garbage mixed into the line, unit discovery and five consecutive title reads must still
// succeed. The last title read must equal track 5's kana.
TEST_F(LinkWithSimulator, GarbageOnTheLineDoesNotStopTheLink) {
    sim->SetFaults({.bGarbage = true});
    ASSERT_EQ(LinkOpen(1), 0);
    EXPECT_EQ(Link().wMdAddress, kAddrMd1);
    EXPECT_EQ(Link().nCdConnected, kAddrCd1);
    UnitStatus s;
    ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
    std::string title;
    for (int t = 1; t <= 5; ++t) {
        ASSERT_EQ(RequestTrackTitle(1, kAddrMd1, 1, t, kTitleKindKana, title), 0) << t;
    }
    EXPECT_EQ(title, sim->Md()->Disc()->tracks[4].strKana);
}

// With the cable pulled, LinkOpen gives up with kLinkErrNoInterface after 5600–5620 ms of virtual
// time and leaves the port closed.
TEST_F(LinkWithSimulator, APulledCableGivesNoInterfaceAfterFiveAndAHalfSeconds) {
    sim->SetFaults({.bCablePulled = true});
    EXPECT_EQ(LinkOpen(1), kLinkErrNoInterface);
    EXPECT_GE(clock.Now(), 5600u);
    EXPECT_LE(clock.Now(), 5620u);
    EXPECT_FALSE(port->IsOpen());
}

TEST_F(LinkWithSimulator, ASilentMdIsNotFoundAndLostRepliesTimeOut) {
    // With unit 5 silent, the open still succeeds, but no MD address is set and the second prompt
    // reports the MD failure.
    sim->SetFaults({.silentUnits = {5}});
    ASSERT_EQ(LinkOpen(1), 0);
    EXPECT_EQ(Link().wMdAddress, 0);
    EXPECT_EQ(Link().nCdConnected, kAddrCd1);
    ASSERT_EQ(prompts.Shown().size(), 2u);
    EXPECT_EQ(prompts.Shown()[1].strText, "Failed to connect to MD deck.");

    // Start() restarts the simulator with the faults cleared. Losing every reply afterwards makes
    // the next request end in kLinkErrTimeout.
    Start();
    ASSERT_EQ(LinkOpen(1), 0);
    sim->SetFaults({.nLoseEvery = 1});  // from now on nothing comes back
    uint8_t info[6];
    EXPECT_EQ(RequestDiscInfo(1, kAddrMd1, 1, info), kLinkErrTimeout);
}

}  // namespace

namespace {

TEST_F(LinkWithSimulator, UnitsThatAnswerTheSearchLateAreFoundUnderTheirOwnAddress) {
    // 600 ms of processing: each answer arrives during the probe of the next unit.
    sim->SetReplyLatencyMs(600);
    ASSERT_EQ(LinkOpen(1), 0);
    EXPECT_EQ(Link().wMdAddress, kAddrMd1);
    EXPECT_EQ(Link().nCdConnected, kAddrCd1);
    EXPECT_TRUE(prompts.Shown().empty());
}

TEST_F(LinkWithSimulator, ATitleReadOnALossyLineIsRightOrFails) {
    // 40 characters: a first chunk and three further ones, with frames lost on the way back.
    const std::string title = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // For each loss rate the title is written cleanly first and the faults are switched on after.
    // Each of six reads must then return the exact title or fail, and at least one must fail.
    for (int loseEvery : {2, 3, 4}) {
        Start();
        ASSERT_EQ(LinkOpen(1), 0);
        UnitStatus s;
        ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
        ASSERT_EQ(WriteDiscTitle(1, kAddrMd1, 1, kTitleKindKana, title, 1), 0);
        sim->SetFaults({.nLoseEvery = loseEvery});
        int failures = 0;
        for (int attempt = 0; attempt < 6; ++attempt) {
            std::string back;
            const int r = RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKana, back);
            if (r == 0)
                EXPECT_EQ(back, title) << "every " << loseEvery << ", attempt " << attempt;
            else
                ++failures;
        }
        EXPECT_GT(failures, 0) << loseEvery;  // the faults did hit the reads
        LinkClose();
    }
}

}  // namespace
