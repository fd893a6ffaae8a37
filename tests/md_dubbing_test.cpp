// Registering CD tracks for dubbing onto the MD, and the guards around it.
#include "cut_line.h"
#include "deck_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "md/md_unit.h"
#include "resources/strings.h"
#include "platform/fake_audio_cd.h"
#include "platform/fake_mixer.h"
#include "sim/sim_cd_unit.h"
#include "sim/sim_md_deck.h"
#include "units/title_db.h"

namespace {

SimLibrary CdAndMd(int mdTracks) {
    SimLibrary lib = CdLibrary(1, {CdDisc(1, "Harbour Lights", {{245, "Harbour Lights"},
                                                                 {212, "Northern Pier"},
                                                                 {317, "Low Tide Waltz"}})});
    SimMdDisc md;
    for (int t = 1; t <= mdTracks; ++t) md.tracks.push_back(SimTrack{200, "", "Old " + std::to_string(t)});
    lib.mdDisc = md;
    return lib;
}

class MdDubbing : public DeckFixture {
protected:
    CMdUnit& md() { return doc->Md(); }
    CCdUnit& cd() { return doc->Cd(); }
    void Up(SimLibrary lib) {
        Run(std::move(lib));
        ASSERT_EQ(cd().Initialise(), 0);
        ASSERT_EQ(md().Initialise(), 0);
    }
    void Mark(std::initializer_list<int> tracks) {
        for (int t : tracks) cd().SetTrackAttr(t, kAttrRegistered, 0);
    }
    std::string Kana(int item) {
        std::string s;
        md().Record(0).GetText(1, item, s);
        return s;
    }
};

TEST_F(MdDubbing, TracksDroppedBetweenMdTracksLandAfterTheLastOne) {
    Up(CdAndMd(4));
    Mark({1, 3});
    host.Clear();
    ASSERT_EQ(md().RegisterTracks(cd(), 2, 0, 0), 0);
    EXPECT_EQ(md().GetRecState(), 1);
    EXPECT_TRUE(host.Sent(0x02020000, 9));  // the windows add the registered tracks
    EXPECT_EQ(md().GetTrackCount(0), 6);
    EXPECT_EQ(Kana(3), "Old 2");          // the existing tracks stay where they are
    EXPECT_EQ(Kana(6), "Harbour Lights");  // MD track 5
    EXPECT_EQ(Kana(7), "Low Tide Waltz");  // MD track 6
    EXPECT_EQ(md().Record(0).m_set[1].entry[6].wSynced, 0);  // written when recorded
    EXPECT_EQ(md().GetTrackAttr(5, 0) & 0x0100, 0x0100);
    const CDubProgram* p = md().Program(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nBase, 4);
    EXPECT_EQ(p->OfTrack(6, CDubProgram::kTrack), 3);
    EXPECT_EQ(p->OfTrack(6, CDubProgram::kSeconds), 317);
    EXPECT_EQ(p->OfTrack(5, CDubProgram::kSource), 0x1001);
    EXPECT_EQ(md().GetTrackTime(0, 6), 317);  // shown from the programme until recorded
}

TEST_F(MdDubbing, AWholeDiscKeepsADiscTitleTypedForTheBlankMd) {
    Up(CdAndMd(0));
    std::string title = "MINE";
    md().SetDiscTitle(CMdUnit::kKana, title, 0);
    ASSERT_EQ(Kana(0), "MINE");
    ASSERT_EQ(md().RegisterDisc(cd(), 0, 0), 0);
    EXPECT_EQ(Kana(0), "MINE");
}

TEST_F(MdDubbing, RegistrationIsRefusedWhileTheDeckIsBusy) {
    Up(CdAndMd(2));
    Mark({1});
    const struct {
        int recState;
        int expect;
    } cases[] = {{2, kMdErrDubbing}, {4, kMdErrDubbing}, {-1, kMdErrDeckRecording}, {-2, kMdErrDeckRecording}};
    for (const auto& c : cases) {
        md().m_nRecState = c.recState;
        EXPECT_EQ(md().RegisterTracks(cd(), 0, 0, 0), c.expect) << c.recState;
    }
    md().m_nRecState = 0;
    md().m_freeTime[1] = 300;  // room for one track of 4:05, not two
    Mark({1, 2});
    EXPECT_EQ(md().RegisterTracks(cd(), 0, 0, 0), kMdErrNoSpace);
    EXPECT_EQ(md().GetRecState(), 0);
}

TEST_F(MdDubbing, AProgrammeTakesNoMoreThan255Steps) {
    Up(CdAndMd(0));
    md().m_freeTime[1] = 65535;
    // Whole discs of three tracks: on a one-slot deck every track is a step.
    int r = 0;
    for (int i = 0; i < 100 && r == 0; ++i) r = md().RegisterDisc(cd(), 0, 0);
    EXPECT_EQ(r, kMdErrTooManySteps);
    EXPECT_EQ(md().GetTrackCount(0), 255);  // the track that reached 255 stays registered
    EXPECT_EQ(md().Program(0)->m_nSteps, 255);
    Mark({1});
    EXPECT_EQ(md().RegisterTracks(cd(), 0, 0, 0), kMdErrTooManyTracks);
}

TEST_F(MdDubbing, PlayRightAfterARegistrationDoesNothing) {
    Up(CdAndMd(1));
    Mark({2});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    const size_t from = sim->ReceivedFrames().size();
    EXPECT_EQ(md().Transport(1), 0);
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
}

TEST_F(MdDubbing, StopBeforeTheDubbingStartedCancelsTheRegistration) {
    Up(CdAndMd(2));
    Mark({1, 2});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    ASSERT_EQ(md().GetTrackCount(0), 4);
    host.Clear();
    md().Transport(2);
    EXPECT_EQ(md().GetRecState(), 0);
    EXPECT_TRUE(host.Sent(0x021E0000, 4));  // the windows drop the registered tracks
    EXPECT_EQ(md().Program(0), nullptr);
    EXPECT_EQ(md().GetTrackCount(0), 2);
    EXPECT_EQ(Kana(3), "Old 2");
    EXPECT_EQ(Kana(4), "");
}

TEST_F(MdDubbing, RecordOnADiscThatCannotBeRecordedShowsItsMessageAndStops) {
    Up(CdAndMd(2));
    md().m_wState &= static_cast<uint16_t>(~kMdRecordable);
    const size_t from = sim->ReceivedFrames().size();
    md().Transport(0x21);
    EXPECT_TRUE(host.Showed(str::kCannotRecordDisc));
    EXPECT_EQ(Sent(from, 0x07), 0);  // no record key
    EXPECT_GE(Sent(from, 0x01), 1);  // the stop key
}

TEST_F(MdDubbing, ADiscChangeThatNeverEndsIsGivenUpAfterThirtySeconds) {
    Up(CdAndMd(2));
    doc->OnUserMessage({0x1005, 0x0481});
    EXPECT_TRUE(md().IsDiscChanging());
    doc->RunLink(messages, 29000);
    EXPECT_TRUE(md().IsDiscChanging());
    doc->RunLink(messages, 2000);
    EXPECT_FALSE(md().IsDiscChanging());
    EXPECT_TRUE(host.Showed(str::kDiscChangeError));
    EXPECT_TRUE(host.Sent(0x020E0000, 0x0E));
}

}  // namespace

namespace {

// Short CD tracks, so that a dubbing takes a few minutes of simulated time.
SimLibrary ShortCdAndBlankMd() {
    SimLibrary lib = CdLibrary(1, {CdDisc(1, "Shorts", {{20, "First"}, {25, "Second"}, {30, "Third"}, {15, "Fourth"}})});
    lib.mdDisc = SimMdDisc{};
    return lib;
}

class MdDubbingRun : public MdDubbing {
protected:
    // Follows the dubbing until the deck is idle again (or the limit passes).
    void Follow(uint32_t limitMs = 600000) {
        for (uint32_t waited = 0; waited < limitMs; waited += 1000) {
            doc->RunLink(messages, 1000);
            if (md().GetRecState() == 0 && waited > 2000) break;
        }
        doc->RunLink(messages, 2000);
    }
    std::string Kana(int item) {
        std::string s;
        md().Record(0).GetText(1, item, s);
        return s;
    }
};

TEST_F(MdDubbingRun, ThreeCdTracksAreDubbedWithTheirTitles) {
    Up(ShortCdAndBlankMd());
    Mark({1, 2, 4});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);  // the deck goes into recording pause
    EXPECT_EQ(md().Transport(1), 0);
    Follow();
    ASSERT_EQ(md().GetRecState(), 0);
    EXPECT_EQ(md().DubEndMessage(), "");
    const SimMdDisc& deck = *sim->Md()->Disc();
    ASSERT_EQ(deck.tracks.size(), 3u);
    const std::pair<int, const char*> expect[] = {{20, "First"}, {25, "Second"}, {15, "Fourth"}};
    for (int t = 1; t <= 3; ++t) {
        const auto& [secs, title] = expect[t - 1];
        EXPECT_NEAR(deck.tracks[static_cast<size_t>(t - 1)].nSeconds, secs, 1) << t;
        EXPECT_EQ(deck.tracks[static_cast<size_t>(t - 1)].strKana, title) << t;
        EXPECT_EQ(Kana(t + 1), title) << t;
        EXPECT_EQ(md().Record(0).m_set[1].entry[t + 1].wSynced, 1) << t;
    }
    EXPECT_EQ(md().GetTrackCount(0), 3);
    // What the deck confirmed is in md1.db.
    CDiscRecord r;
    r.InitSets(2);
    ASSERT_GE(md().GetRecordNumber(), 0);
    ASSERT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), r), 0);
    std::string s;
    r.GetText(1, 4, s);
    EXPECT_EQ(s, "Fourth");
}

TEST_F(MdDubbingRun, AWholeDiscIsDubbed) {
    Up(ShortCdAndBlankMd());
    ASSERT_EQ(md().RegisterDisc(cd(), 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);
    Follow();
    ASSERT_EQ(md().GetRecState(), 0);
    ASSERT_EQ(sim->Md()->Disc()->tracks.size(), 4u);
    EXPECT_EQ(sim->Md()->Disc()->tracks[2].strKana, "Third");
    EXPECT_EQ(Kana(0), "Shorts");  // the blank MD took the CD's disc title
}

}  // namespace

namespace {

TEST_F(MdDubbingRun, StoppingTheSourceOnItsOwnPanelEndsOnlyThatTrackOrTheDubbing) {
    for (bool last : {false, true}) {
        Up(ShortCdAndBlankMd());
        Mark({1, 2});
        ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
        doc->RunLink(messages, 1500);
        md().Transport(1);
        // Into the first track (or the second, the last registered one), then the CD's stop key.
        doc->RunLink(messages, last ? 32000 : 8000);
        sim->CdKey(0x0202, clock.Now());
        Follow();
        EXPECT_EQ(md().GetRecState(), 0) << last;
        const size_t tracks = sim->Md()->Disc()->tracks.size();
        EXPECT_EQ(md().GetTrackCount(0), static_cast<int>(tracks)) << last;
        if (last) {
            ASSERT_EQ(tracks, 2u);
            EXPECT_EQ(sim->Md()->Disc()->tracks[0].strKana, "First");
        } else {
            // The first track ended early; the dubbing went on with the second.
            ASSERT_EQ(tracks, 2u);
            EXPECT_LT(sim->Md()->Disc()->tracks[0].nSeconds, 20);
            EXPECT_EQ(sim->Md()->Disc()->tracks[1].strKana, "Second");
        }
    }
}

TEST_F(MdDubbingRun, ChangingTheDecksInputEndsTheDubbing) {
    Up(ShortCdAndBlankMd());
    Mark({1, 2, 3});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);
    doc->RunLink(messages, 10000);
    ASSERT_EQ(md().GetRecState(), 2);
    sim->MdInput(kMdInputAnalog, clock.Now());
    Follow();
    EXPECT_EQ(md().GetRecState(), 0);
    EXPECT_LE(sim->Md()->Disc()->tracks.size(), 1u);
    EXPECT_EQ(md().GetTrackCount(0), static_cast<int>(sim->Md()->Disc()->tracks.size()));
}

TEST_F(MdDubbingRun, ARecordingStartedOnTheDeckGetsProvisionalTracksThatAreConfirmed) {
    SimLibrary lib = ShortCdAndBlankMd();
    lib.mdDisc->tracks.push_back(SimTrack{100, "", "Kept"});
    Up(lib);
    sim->MdKey(0x0221, clock.Now());  // record: the deck waits in recording pause
    doc->RunLink(messages, 2000);
    EXPECT_EQ(md().GetRecState(), -2);
    EXPECT_EQ(md().GetTrackCount(0), 2);  // one provisional track
    sim->MdKey(0x0203, clock.Now());  // pause key: recording starts
    doc->RunLink(messages, 12000);
    EXPECT_EQ(md().GetRecState(), -1);
    sim->MdKey(0x0202, clock.Now());
    doc->RunLink(messages, 5000);
    EXPECT_EQ(md().GetRecState(), 0);
    ASSERT_EQ(sim->Md()->Disc()->tracks.size(), 2u);
    EXPECT_EQ(md().GetTrackCount(0), 2);
    EXPECT_NEAR(md().GetTrackTime(0, 2), sim->Md()->Disc()->tracks[1].nSeconds, 1);
    EXPECT_EQ(Kana(2), "Kept");

    // Recording pause, then stop without recording: the provisional track goes again.
    sim->MdKey(0x0221, clock.Now());
    doc->RunLink(messages, 2000);
    EXPECT_EQ(md().GetTrackCount(0), 3);
    sim->MdKey(0x0202, clock.Now());
    doc->RunLink(messages, 3000);
    EXPECT_EQ(md().GetRecState(), 0);
    EXPECT_EQ(md().GetTrackCount(0), 2);
}

TEST_F(MdDubbingRun, TheMdSwitchedOffDuringADubbingNeitherCrashesNorHangs) {
    Up(ShortCdAndBlankMd());
    Mark({1, 2});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);
    doc->RunLink(messages, 8000);
    sim->MdPower(false, clock.Now());
    const uint64_t before = clock.Now();
    doc->RunLink(messages, 20000);
    sim->MdPower(true, clock.Now());
    doc->RunLink(messages, 20000);
    EXPECT_LT(clock.Now() - before, 200000u);  // every wait ended
    md().Transport(2);
    Follow(120000);
    EXPECT_LE(md().GetRecState(), 4);
}

}  // namespace

namespace {

TEST_F(MdDubbing, ARegistrationOntoAnUnreadDiscWaitsForItsRead) {
    Up(CdAndMd(2));
    md().m_discState[1] = kSlotUnloaded;  // the disc is in, its contents not read yet
    Mark({1});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    EXPECT_TRUE(md().HasPendingRegistration());
    EXPECT_EQ(md().GetRecState(), 2);  // the views treat it as dubbing
    EXPECT_TRUE(md().IsDiscChanging());
    // The deck reports the disc loaded: it is read, then the tracks are registered.
    doc->OnUserMessage({0x1005, 0x0482});
    EXPECT_FALSE(md().HasPendingRegistration());
    EXPECT_EQ(md().GetRecState(), 1);
    EXPECT_EQ(md().GetTrackCount(0), 3);
    EXPECT_EQ(Kana(4), "Harbour Lights");
}

TEST_F(MdDubbing, ARegistrationWhoseDiscNeverComesIsDroppedWithTheDiscChange) {
    Up(CdAndMd(2));
    md().m_discState[1] = kSlotUnloaded;
    Mark({1});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    host.Clear();
    doc->RunLink(messages, 31000);
    EXPECT_TRUE(host.Showed(str::kDiscChangeError));
    EXPECT_FALSE(md().HasPendingRegistration());
    EXPECT_EQ(md().GetRecState(), 0);
}

}  // namespace

namespace {

class PcDubbing : public MdDubbingRun {
protected:
    std::unique_ptr<FakeAudioCd> drive;
    void UpWithDrive() {
        doc.reset();
        drive = std::make_unique<FakeAudioCd>(clock);
        drive->InsertDisc({20 * kCdFramesPerSecond, 25 * kCdFramesPerSecond, 30 * kCdFramesPerSecond,
                           15 * kCdFramesPerSecond});
        SimLibrary lib;
        lib.bHasMd = true;
        lib.mdDisc = SimMdDisc{};
        Start(lib);
        doc = std::make_unique<CDeckDocument>(host, folder, drive.get());
        Link().plat.units = doc.get();
        ASSERT_EQ(LinkOpen(1), 0);
        ASSERT_EQ(doc->PcDrive()->Open(), 0);
        ASSERT_EQ(doc->PcCd()->Initialise(), 0);
        ASSERT_EQ(md().Initialise(), 0);
        doc->RunLink(messages, 1000);
    }
};

TEST_F(PcDubbing, ASkipOnTheSourceBeforeTheStartDoesNotStartTheRecording) {
    UpWithDrive();
    CPcCdUnit& pc = *doc->PcCd();
    pc.SetTrackAttr(2, kAttrRegistered, 0);
    ASSERT_EQ(md().RegisterTracks(pc, 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    pc.Transport(0x16);  // next track on the drive
    doc->RunLink(messages, 3000);
    EXPECT_EQ(md().GetRecState(), 1);
    EXPECT_EQ(sim->Md()->StateWord() & 0x0F00, 0x0500);  // still in recording pause
}

TEST_F(PcDubbing, TheRecordingPauseShowsTheInputAndWhatTheMixerIsWrongAbout) {
    UpWithDrive();
    FakeMixer mixer;
    mixer.destinations = {{MixerLine{"CD", false, true, true, false, true},
                           MixerLine{"Wave", false, true, true, false, false}}};
    doc->SetMixer(&mixer);
    host.windowOpen[SubWindow::PcCd] = true;
    md().SetShown(true);
    doc->PcCd()->SetTrackAttr(1, kAttrRegistered, 0);
    ASSERT_EQ(md().RegisterTracks(*doc->PcCd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    ASSERT_EQ(host.inputConfirmations.size(), 1u);
    EXPECT_EQ(host.inputConfirmations[0].first, std::string(str::kInputAnalog) + str::kMixerBoth);
    EXPECT_EQ(host.inputConfirmations[0].second, 3);
    EXPECT_TRUE(host.Sent(0x08110000, 0x0B));
}

TEST_F(PcDubbing, TracksOfThePcsDriveAreDubbedWithTheirTitles) {
    UpWithDrive();
    CPcCdUnit& pc = *doc->PcCd();
    pc.SetTrackAttr(1, kAttrRegistered, 0);
    pc.SetTrackAttr(3, kAttrRegistered, 0);
    ASSERT_EQ(md().RegisterTracks(pc, 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);
    Follow();
    ASSERT_EQ(md().GetRecState(), 0);
    const SimMdDisc& deck = *sim->Md()->Disc();
    ASSERT_EQ(deck.tracks.size(), 2u);
    EXPECT_NEAR(deck.tracks[0].nSeconds, 20, 2);
    EXPECT_NEAR(deck.tracks[1].nSeconds, 30, 2);
    EXPECT_EQ(deck.tracks[0].strKana, "track1");
    EXPECT_EQ(deck.tracks[1].strKana, "track3");
    EXPECT_FALSE(doc->PcDrive()->IsHold());
}

}  // namespace

namespace {

TEST_F(MdDubbingRun, ACablePulledDuringADubbingLosesNoTitleTheDeckTook) {
    sim = std::make_unique<KestrelSystem>(ShortCdAndBlankMd());
    CutLine cut(*sim);
    Join(cut);
    doc = std::make_unique<CDeckDocument>(host, folder);
    Link().plat.units = doc.get();
    ASSERT_EQ(LinkOpen(1), 0);
    ASSERT_EQ(cd().Initialise(), 0);
    ASSERT_EQ(md().Initialise(), 0);
    Mark({1, 2});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);
    // Until the first track has started recording and its title is on the disc.
    for (int i = 0; i < 60 && md().Record(0).m_set[1].entry[2].wSynced == 0; ++i) doc->RunLink(messages, 500);
    ASSERT_EQ(md().Record(0).m_set[1].entry[2].wSynced, 1);
    cut.CutAfter(0);  // nothing more reaches either side
    const uint64_t before = clock.Now();
    doc->RunLink(messages, 30000);
    md().Transport(2);
    doc->RunLink(messages, 10000);
    EXPECT_LT(clock.Now() - before, 120000u);
    ASSERT_GE(md().GetRecordNumber(), 0);
    CDiscRecord r;
    r.InitSets(2);
    ASSERT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), r), 0);
    std::string s;
    r.GetText(1, 2, s);
    EXPECT_EQ(s, "First");
    doc.reset();
    Start(ShortCdAndBlankMd());  // the link leaves the cut line before it goes
}

}  // namespace

namespace {

TEST_F(MdDubbingRun, TheProgramsOwnStopOfAPlayingSourceDoesNotEndTheDubbing) {
    Up(ShortCdAndBlankMd());
    cd().Play(0, 3);  // the CD plays when the dubbing starts
    doc->RunLink(messages, 2000);
    ASSERT_EQ(cd().GetPlayState(), 0x0100);
    Mark({1, 2});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);  // stops the CD first, then positions it at track 1
    Follow();
    ASSERT_EQ(sim->Md()->Disc()->tracks.size(), 2u);
    EXPECT_EQ(sim->Md()->Disc()->tracks[0].strKana, "First");
    EXPECT_EQ(sim->Md()->Disc()->tracks[1].strKana, "Second");
}

}  // namespace

namespace {

TEST_F(MdDubbingRun, StoppedDuringTheSecondTrackTheRecordHoldsWhatWasRecorded) {
    Up(ShortCdAndBlankMd());
    Mark({1, 2, 3});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);
    for (int i = 0; i < 120 && !(md().GetRecState() == 2 && md().GetCurrentTrack() == 2); ++i)
        doc->RunLink(messages, 500);
    ASSERT_EQ(md().GetCurrentTrack(), 2);
    doc->RunLink(messages, 5000);
    md().Transport(2);
    Follow();
    ASSERT_EQ(md().GetRecState(), 0);
    const SimMdDisc& deck = *sim->Md()->Disc();
    ASSERT_EQ(deck.tracks.size(), 2u);
    EXPECT_EQ(md().GetTrackCount(0), 2);
    CDiscRecord r;
    r.InitSets(2);
    ASSERT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), r), 0);
    EXPECT_EQ(r.m_nLast, 3);  // two tracks, nothing of the third
    std::string third;
    r.GetText(1, 4, third);
    EXPECT_EQ(third, "");
    const int seconds = deck.tracks[0].nSeconds + deck.tracks[1].nSeconds;
    EXPECT_EQ(r.GetDiscTime(), (seconds / 60) << 8 | seconds % 60);
}

}  // namespace

namespace {

TEST_F(MdDubbingRun, RegisteredTracksAreErasedAndMovedWithTheirProgrammeEntries) {
    Up(ShortCdAndBlankMd());
    Mark({1, 2, 3, 4});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    // First, Second, Third, Fourth -> Third, First, Second, Fourth -> Third, First, Fourth.
    EXPECT_EQ(md().MoveTrack(3, 1), 0);
    EXPECT_EQ(md().EraseTrack(3), 0);
    const CDubProgram* p = md().Program(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nCount, 3);
    EXPECT_EQ(p->m_nSteps, 3);
    EXPECT_EQ(md().GetAddedTracks(0), 3);
    EXPECT_EQ(md().m_programTime[1], 30 + 20 + 15);
    md().Transport(1);
    Follow();
    ASSERT_EQ(md().GetRecState(), 0);
    const SimMdDisc& deck = *sim->Md()->Disc();
    ASSERT_EQ(deck.tracks.size(), 3u);
    const std::pair<int, const char*> expect[] = {{30, "Third"}, {20, "First"}, {15, "Fourth"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(deck.tracks[i].nSeconds, expect[i].first, 1) << i;
        EXPECT_EQ(deck.tracks[i].strKana, expect[i].second) << i;
        EXPECT_EQ(Kana(static_cast<int>(i) + 2), expect[i].second) << i;
    }
}

TEST_F(MdDubbing, ErasingRegisteredTracksFollowsTheProgramme) {
    Up(CdAndMd(2));
    Mark({1, 2});
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    EXPECT_EQ(md().EraseTrack(2), kMdErrNotEditable);  // a track already on the disc
    EXPECT_EQ(md().MoveTrack(1, 4), kMdErrNotEditable);
    // A whole disc registered as one step is taken back only as a whole.
    md().Program(0)->m_bWholeDisc = 1;
    EXPECT_EQ(md().EraseTrack(3), kMdErrWholeDisc);
    EXPECT_EQ(md().MoveTrack(3, 4), kMdErrWholeDisc);
    md().Program(0)->m_bWholeDisc = 0;
    // Erasing every registered track cancels the registration.
    EXPECT_EQ(md().EraseTrack(0), 0);
    EXPECT_EQ(md().GetRecState(), 0);
    EXPECT_EQ(md().Program(0), nullptr);
    EXPECT_EQ(md().GetTrackCount(0), 2);
    EXPECT_EQ(md().GetAddedTracks(0), 0);
    EXPECT_EQ(Kana(3), "Old 2");
    doc->RunLink(messages, 3000);
    EXPECT_EQ(sim->Md()->StateWord() & 0x0F00, 0x0000);  // the deck left its recording pause
}

}  // namespace

namespace {

// What happens to a three-track dubbing when the decks do something the program did not ask
// for, at the start, in the middle and at the end, from the CD and from the PC's drive.
enum class Ev {
    CdNext, CdPrev, CdStop, CdPause, CdOff,
    PcStop, PcPause, PcNext,
    MdRecord, MdPause, MdStop, MdEject, MdOff,
    LostReply,
};

struct EventRow {
    const char* name;
    Ev ev;
    bool pc;            // the PC's drive is the source
    bool rule;          // a source stopped during a track ends only that track: no message
    bool deckGone;      // the MD's disc is out: nothing can be compared with it
};

class DubbingEvents : public PcDubbing {
protected:
    bool m_pc = false;
    std::vector<std::string> m_titles;
    std::vector<int> m_lengths;

    void Fresh(bool pc) {
        doc.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        host.Clear();
        m_pc = pc;
        if (pc) {
            UpWithDrive();
            m_titles = {"track1", "track2", "track3"};
        } else {
            Up(ShortCdAndBlankMd());
            m_titles = {"First", "Second", "Third"};
        }
        m_lengths = {20, 25, 30};
        CDeckUnit& src = pc ? static_cast<CDeckUnit&>(*doc->PcCd()) : static_cast<CDeckUnit&>(cd());
        for (int t : {1, 2, 3}) src.SetTrackAttr(t, kAttrRegistered, 0);
        ASSERT_EQ(md().RegisterTracks(src, 0, 0, 0), 0);
        doc->RunLink(messages, 1500);
        md().Transport(1);
    }
    // Until the deck records entry k (MD track k of the blank disc).
    bool Recording(int k) {
        for (int i = 0; i < 400; ++i) {
            if (md().GetRecState() == 2 && md().GetCurrentTrack() == k &&
                (sim->Md()->StateWord() & 0x0F00) == kMdRecording)
                return true;
            doc->RunLink(messages, 250);
        }
        return false;
    }
    void Do(Ev ev) {
        const uint64_t now = clock.Now();
        switch (ev) {
        case Ev::CdNext: sim->CdKey(0x0216, now); break;
        case Ev::CdPrev: sim->CdKey(0x0215, now); break;
        case Ev::CdStop: sim->CdKey(0x0202, now); break;
        case Ev::CdPause: sim->CdKey(0x0203, now); break;
        case Ev::CdOff: sim->CdPower(false, now); break;
        case Ev::PcStop: doc->PcCd()->Transport(0x02); break;
        case Ev::PcPause: doc->PcCd()->Transport(0x03); break;
        case Ev::PcNext: doc->PcCd()->Transport(0x16); break;
        case Ev::MdRecord: sim->MdKey(0x0221, now); break;
        case Ev::MdPause: sim->MdKey(0x0203, now); break;
        case Ev::MdStop: sim->MdKey(0x0202, now); break;
        case Ev::MdEject: sim->MdKey(0x0240, now); break;
        case Ev::MdOff: sim->MdPower(false, now); break;
        case Ev::LostReply:
            sim->SetFaults({.nLoseEvery = 3});
            doc->RunLink(messages, 3000);
            sim->SetFaults({});
            break;
        }
    }
    bool SourcePlays() {
        if (m_pc) {
            AudioCdStatus st;
            return drive->GetStatus(st) == 0 && st.mode == AudioCdMode::Playing;
        }
        return (sim->Cd()->StateWord() & 0x0F00) == 0x0100;
    }
    bool DubbingMessage() const {
        for (const MessageBoxRequest& b : host.boxes)
            if (b.strText.rfind("Dubbing stopped:", 0) == 0) return true;
        return false;
    }
};

TEST_F(DubbingEvents, WhateverTheDecksDoTheDubbingEndsStoppedWithTitlesOnlyOnWholeTracks) {
    const EventRow rows[] = {
        {"CD next", Ev::CdNext, false, false, false},
        {"CD prev", Ev::CdPrev, false, false, false},
        {"CD stop", Ev::CdStop, false, true, false},
        {"CD pause", Ev::CdPause, false, false, false},
        {"CD off", Ev::CdOff, false, false, false},
        {"MD record", Ev::MdRecord, false, false, false},
        {"MD pause", Ev::MdPause, false, false, false},
        {"MD stop", Ev::MdStop, false, false, false},
        {"MD eject", Ev::MdEject, false, false, true},
        {"MD off", Ev::MdOff, false, false, false},
        {"lost reply", Ev::LostReply, false, true, false},
        {"PC stop", Ev::PcStop, true, true, false},
        {"PC pause", Ev::PcPause, true, false, false},
        {"PC next", Ev::PcNext, true, false, false},
        {"MD record (PC)", Ev::MdRecord, true, false, false},
        {"MD stop (PC)", Ev::MdStop, true, false, false},
        {"MD pause (PC)", Ev::MdPause, true, false, false},
        {"MD eject (PC)", Ev::MdEject, true, false, true},
        {"MD off (PC)", Ev::MdOff, true, false, false},
        {"lost reply (PC)", Ev::LostReply, true, true, false},
    };
    // The fourth time is between the first two tracks: the source has ended the first, and the
    // deck's new contents are not in yet.
    const char* when[] = {"start", "middle", "end", "end of the first track"};
    for (const EventRow& row : rows) {
        for (int k = 1; k <= 4; ++k) {
            const std::string what = std::string(row.name) + " at the " + when[k - 1];
            Fresh(row.pc);
            const int free0 = md().GetMdTime(0, 5);
            const int recording = k == 4 ? 1 : k;
            ASSERT_TRUE(Recording(recording)) << what;
            // While entry k records: the list shows the programme's tracks, the disc the time
            // recorded so far and the free time what is left of it.
            int before = 0;
            for (int i = 0; i + 1 < recording; ++i) before += m_lengths[i];
            EXPECT_EQ(md().GetTrackCount(0), 3) << what;
            EXPECT_EQ(md().GetMdTime(0, 0), before) << what;
            EXPECT_EQ(md().GetMdTime(0, 5), free0 - before) << what;
            // Tracks recorded whole before the event.
            int whole = recording - 1;
            if (k == 4) {
                bool between = false;
                for (int i = 0; i < 800 && !between; ++i) {
                    doc->RunLink(messages, 50);
                    between = (sim->Md()->StateWord() & 0x0F00) == 0x0500 && md().GetMdTime(0, 0) == 0;
                }
                ASSERT_TRUE(between) << what;
                whole = 1;
            } else {
                doc->RunLink(messages, k == 3 ? 15000 : 4000);
            }
            const uint64_t at = clock.Now();
            Do(row.ev);
            uint64_t ended = 0;
            for (int i = 0; i < 480 && ended == 0; ++i) {
                doc->RunLink(messages, 250);
                if (md().GetRecState() <= 0) ended = clock.Now();
            }
            doc->RunLink(messages, 3000);
            EXPECT_NE(ended, 0u) << what;
            EXPECT_EQ(md().GetRecState(), 0) << what;
            // Bounded: an unasked event ends the dubbing at once; a track ended early leaves the
            // rest of the programme to record, and so does a key the decks ignore between tracks
            // (the deck's record key, the drive's pause).
            const bool mayRunOn = row.rule || k == 4;
            EXPECT_LE(ended - at, mayRunOn ? 100000u : 50000u) << what;
            EXPECT_FALSE(SourcePlays()) << what;
            if (!mayRunOn) {
                EXPECT_TRUE(DubbingMessage()) << what;
            }
            if (row.ev == Ev::MdOff) {
                sim->MdPower(true, clock.Now());
                doc->RunLink(messages, 15000);
            }
            if (row.deckGone) {
                EXPECT_EQ(md().GetTrackCount(0), 0) << what;
                continue;
            }
            EXPECT_EQ(sim->Md()->StateWord() & 0x0F00, kMdStopped) << what;
            // Titles only on tracks recorded whole from the track they name (a source stopped
            // during its track keeps its title on what was recorded), none twice.
            const SimMdDisc& deck = *sim->Md()->Disc();
            for (int i = 0; i < whole; ++i) {
                ASSERT_GT(deck.tracks.size(), static_cast<size_t>(i)) << what;
                EXPECT_EQ(deck.tracks[i].strKana, m_titles[i]) << what << ": a track recorded whole lost its title";
            }
            std::set<std::string> seen;
            for (size_t i = 0; i < deck.tracks.size(); ++i) {
                const SimTrack& t = deck.tracks[i];
                if (t.strKana.empty()) continue;
                EXPECT_TRUE(seen.insert(t.strKana).second) << what << ": " << t.strKana << " twice";
                size_t j = 0;
                while (j < 3 && m_titles[j] != t.strKana) ++j;
                ASSERT_LT(j, 3u) << what << ": " << t.strKana;
                const bool whole = std::abs(t.nSeconds - m_lengths[j]) <= 1;
                EXPECT_TRUE(whole || (row.rule && t.nSeconds < m_lengths[j]))
                    << what << ": MD track " << i + 1 << " of " << t.nSeconds << " s is titled " << t.strKana;
            }
            // The record and md1.db hold what the deck holds.
            ASSERT_EQ(md().GetTrackCount(0), static_cast<int>(deck.tracks.size())) << what;
            CDiscRecord filed;
            filed.InitSets(2);
            const bool inDb = md().GetRecordNumber() >= 0 &&
                              TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), filed) == 0;
            EXPECT_EQ(inDb, !deck.tracks.empty()) << what;
            for (size_t i = 0; i < deck.tracks.size(); ++i) {
                const int item = static_cast<int>(i) + 2;
                EXPECT_EQ(Kana(item), deck.tracks[i].strKana) << what << " track " << i + 1;
                EXPECT_NEAR(md().GetTrackTime(0, static_cast<int>(i) + 1), deck.tracks[i].nSeconds, 1)
                    << what << " track " << i + 1;
                if (!inDb) continue;
                std::string s;
                filed.GetText(1, item, s);
                EXPECT_EQ(s, deck.tracks[i].strKana) << what << " md1.db track " << i + 1;
            }
            if (inDb) {
                EXPECT_EQ(filed.m_nLast - 1, static_cast<int>(deck.tracks.size())) << what;
            }
        }
    }
}

// The second dubbing of a session, cut short like the first, keeps no title on its part track
// either.
TEST_F(DubbingEvents, EachDubbingCutShortKeepsNoTitleOnItsPartTrack) {
    Fresh(false);
    auto cutDuring = [&](int track) {
        ASSERT_TRUE(Recording(track));
        doc->RunLink(messages, 4000);
        Do(Ev::MdStop);
        for (int i = 0; i < 240 && md().GetRecState() != 0; ++i) doc->RunLink(messages, 250);
        doc->RunLink(messages, 3000);
        ASSERT_EQ(md().GetRecState(), 0);
    };
    cutDuring(2);
    const SimMdDisc& deck = *sim->Md()->Disc();
    ASSERT_EQ(deck.tracks.size(), 2u);
    EXPECT_EQ(deck.tracks[1].strKana, "");
    for (int t : {1, 2, 3}) cd().SetTrackAttr(t, kAttrRegistered, 0);
    ASSERT_EQ(md().RegisterTracks(cd(), 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    md().Transport(1);
    cutDuring(4);  // the second entry of the second programme
    ASSERT_EQ(deck.tracks.size(), 4u);
    EXPECT_EQ(deck.tracks[2].strKana, "First");
    EXPECT_EQ(deck.tracks[3].strKana, "");
    EXPECT_EQ(Kana(5), "");
}

}  // namespace

namespace {

TEST_F(MdDubbingRun, ARecordingTheDeckRunsBeforeTheProgramStartsRefusesADubbing) {
    Run(ShortCdAndBlankMd());
    sim->MdKey(0x0221, clock.Now());        // recording pause on the deck's panel
    sim->MdKey(0x0203, clock.Now() + 300);  // and recording
    ASSERT_EQ(cd().Initialise(), 0);
    ASSERT_EQ(sim->Md()->StateWord() & 0x0F00, kMdRecording);
    ASSERT_EQ(md().Initialise(), 0);
    // The recording began long before the program started: what the deck said then was not heard.
    for (UserMessage m; messages.Take(m);) {
    }
    EXPECT_EQ(md().GetRecState(), -1);
    Mark({1});
    EXPECT_EQ(md().RegisterTracks(cd(), 0, 0, 0), kMdErrDeckRecording);
    EXPECT_EQ(md().Program(0), nullptr);
    EXPECT_EQ(md().Record(0).m_nLast - 1, 1);  // the track it records
    doc->RunLink(messages, 5000);
    sim->MdKey(0x0202, clock.Now());
    doc->RunLink(messages, 5000);
    EXPECT_EQ(md().GetRecState(), 0);
    ASSERT_EQ(sim->Md()->Disc()->tracks.size(), 1u);
    EXPECT_EQ(md().GetTrackCount(0), 1);
    EXPECT_EQ(Kana(2), "");  // the user's recording is nobody's dubbed track
    ASSERT_GE(md().GetRecordNumber(), 0);  // filed when it ended
    EXPECT_NEAR(md().GetTrackTime(0, 1), sim->Md()->Disc()->tracks[0].nSeconds, 1);
    EXPECT_EQ(md().Record(0).m_nLast - 1, 1);
    CDiscRecord filed;
    filed.InitSets(2);
    ASSERT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), filed), 0);
    EXPECT_EQ(filed.m_nLast - 1, 1);
}

}  // namespace

namespace {

// CD tracks that exactly fill the MD's free time fit; one second more does not.
TEST_F(MdDubbing, CdTracksThatExactlyFillTheFreeTimeAreAccepted) {
    const struct {
        bool wholeDisc;
        int free;
        int expect;
    } cases[] = {{false, 245 + 212, 0}, {false, 245 + 212 - 1, kMdErrNoSpace},
                 {true, 245 + 212 + 317, 0}, {true, 245 + 212 + 317 - 1, kMdErrNoSpace}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wholeDisc ? "disc, free " : "tracks 1 and 2, free ") << c.free);
        Up(CdAndMd(0));
        md().m_freeTime[1] = c.free;
        Mark({1, 2});
        EXPECT_EQ(c.wholeDisc ? md().RegisterDisc(cd(), 0, 0) : md().RegisterTracks(cd(), 0, 0, 0), c.expect);
    }
    // A full MD takes no track, not even one whose length the CD did not give.
    Up(CdAndMd(0));
    md().m_freeTime[1] = 0;
    cd().m_records[1].SetTime(1, 0xFFFF);
    Mark({1});
    EXPECT_EQ(md().RegisterTracks(cd(), 0, 0, 0), kMdErrNoSpace);
}

}  // namespace
