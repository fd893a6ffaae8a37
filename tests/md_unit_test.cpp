// The MD deck against the simulated deck: the start-up read, titles of both kinds, editing.
#include "cut_line.h"
#include "deck_fixture.h"

#include <functional>

#include "link/link_errors.h"
#include "md/md_unit.h"
#include "sim/sim_md_deck.h"
#include "units/title_db.h"
#include "text/cp932.h"
#include "text/title_text.h"

namespace {

// An MD with `tracks` tracks of 3:00 + t seconds, titled "Track t" in both kinds.
SimLibrary MdLibrary(int tracks, bool titled = true) {
    // Only the kana titles are set here, so a titled disc has "DISC" and "Track t" in kana and
    // whatever SimTrack holds by default in kanji; track t lasts 180 + t seconds, so track 3 is
    // 183.
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc disc;
    disc.strKana = titled ? "DISC" : "";
    for (int t = 1; t <= tracks; ++t) {
        SimTrack tr;
        tr.nSeconds = 180 + t;
        if (titled) tr.strKana = "Track " + std::to_string(t);
        disc.tracks.push_back(tr);
    }
    lib.mdDisc = disc;
    return lib;
}

// In a record, set 1 holds kana and set 0 kanji; item 0 is the disc title and item t + 1 is track
// t, so Kana(3) is track 2's title.
class MdDeck : public DeckFixture {
protected:
    CMdUnit& md() { return doc->Md(); }
    void Up(SimLibrary lib) {
        // Run starts the program afresh over the same folder, so a disc filed in md1.db by an
        // earlier run is found again; an ASSERT in a helper leaves only the helper, not the test.
        Run(std::move(lib));
        ASSERT_EQ(md().Initialise(), 0);
    }
    // The deck records on its own: record key (pause), then play.
    void DeckRecords() {
        // The settles let the deck's notifications about each key arrive; -1 is the record state
        // this fixture treats as the deck recording on its own.
        sim->MdKey(0x0221, clock.TickMs());
        Settle(1500);
        sim->MdKey(0x0201, clock.TickMs());
        Settle(2500);
        ASSERT_EQ(md().GetRecState(), -1);
    }
    // Starts the program again on the deck as it is now; returns where its requests begin.
    size_t Restart() {
        // The library is rebuilt from the simulated deck's current disc so the restart sees the
        // edited contents; `from` is taken after Run and before Initialise, so it counts only the
        // start-up read's requests.
        SimLibrary now;
        now.bHasMd = true;
        now.mdDisc = Deck();
        Run(now);
        const size_t from = sim->ReceivedFrames().size();
        EXPECT_EQ(md().Initialise(), 0);
        return from;
    }
    // Up with an md1.db that has never seen the disc.
    void FreshUp(SimLibrary lib) {
        // The document is dropped before md1.db is removed, and the next Up creates a new one over
        // the emptied folder.
        doc.reset();
        std::filesystem::remove(folder + "/md1.db");
        Up(std::move(lib));
    }
    std::string Kana(int item) {
        std::string s;
        md().Record(0).GetText(1, item, s);
        return s;
    }
    std::string Kanji(int item) {
        std::string s;
        md().Record(0).GetText(0, item, s);
        return s;
    }
    // Lets the deck's own notifications arrive and be handled.
    void Settle(uint32_t ms = 3000) { doc->RunLink(messages, ms); }
    // Reads md1.db's record of the current disc as it lies on disk.
    CDiscRecord OnDisk() {
        // Two sets are made for both kinds before the read; the checks are EXPECTs, so a failed
        // read still returns the record, possibly empty.
        CDiscRecord r;
        r.InitSets(2);
        EXPECT_GE(md().GetRecordNumber(), 0);
        EXPECT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), r), 0);
        return r;
    }
    const SimMdDisc& Deck() { return *sim->Md()->Disc(); }
};

TEST_F(MdDeck, AnUnknownDiscIsReadInTwoPlusThreeRequestsPerTrackAndFiled) {
    SimLibrary lib = MdLibrary(4);
    // A kanji title in the deck's own codes comes back in the PC's.
    const std::string kanji = "\x87\x40" + ToFullWidth("A");  // a circled 1 and a letter
    // If the conversion left these bytes unchanged, the read-back check below could not tell the
    // deck's codes from the PC's.
    ASSERT_NE(PcToUnitCodes(kanji), kanji);
    lib.mdDisc->tracks[1].strTitle = PcToUnitCodes(kanji);
    Run(lib);
    const size_t from = sim->ReceivedFrames().size();
    ASSERT_EQ(md().Initialise(), 0);
    // With four tracks this is 2 disc-title requests and 8 track-title requests.
    EXPECT_EQ(Sent(from, 0x58), 2);      // disc title, both kinds
    EXPECT_EQ(Sent(from, 0x5A), 2 * 4);  // track titles, both kinds
    EXPECT_EQ(Kana(0), "DISC");
    EXPECT_EQ(Kana(3), "Track 2");
    EXPECT_EQ(Kanji(3), kanji);
    // Item 3 is track 2 in the record, but GetTrackTime takes the track number itself: track 3 is
    // 180 + 3 seconds.
    EXPECT_EQ(md().GetTrackTime(0, 3), 183);
    EXPECT_EQ(md().GetDbPath(), folder + "/md1.db");
    EXPECT_GE(md().GetRecordNumber(), 0);
    EXPECT_TRUE(md().IsTextComplete(0));
    EXPECT_GT(md().GetFreeTime(0), 0);
    EXPECT_TRUE(host.Sent(0x021F0000, 1));

    // Known the next time: no title request at all.
    Up(lib);
    // The Up above already read and filed the disc; this second start finds it in md1.db, so only
    // the requests from `again` on are counted.
    Run(lib);
    const size_t again = sim->ReceivedFrames().size();
    ASSERT_EQ(md().Initialise(), 0);
    EXPECT_EQ(Sent(again, 0x58) + Sent(again, 0x5A), 0);
    EXPECT_EQ(Kana(5), "Track 4");
}

TEST_F(MdDeck, KanaTitlesKeepLowerCaseAndLoseWhatTheDeckCannotShow) {
    Up(MdLibrary(3));
    // Square brackets become spaces and the tilde becomes '*', as the expected "ab c *d" shows;
    // the caller's string is rewritten in place to what was stored.
    std::string t = "ab[c]~d";
    ASSERT_EQ(md().SetTrackTitle(1, 2, t, 0), 0);
    EXPECT_EQ(t, "ab c *d");
    EXPECT_EQ(Kana(3), "ab c *d");
    EXPECT_EQ(Deck().tracks[1].strKana, "ab c *d");
    // Entry 3 is track 2; wSynced 1 on disk marks the title as written to the deck.
    EXPECT_EQ(OnDisk().m_set[1].entry[3].wSynced, 1);
    std::string kanji = "\x82\xA0";  // a double-byte character in a kana title
    EXPECT_EQ(md().SetTrackTitle(1, 2, kanji, 0), kMdErrFullSizeInKana);
}

TEST_F(MdDeck, KanjiTitlesTypedInAsciiAreWrittenFullWidth) {
    Up(MdLibrary(3));
    // Full-width conversion also maps the comma to the ideographic comma and the backslash to the
    // yen sign, giving "Ａ、ｂ￥".
    std::string t = "A,b\\";
    ASSERT_EQ(md().SetDiscTitle(0, t, 0), 0);
    std::string utf8;
    ASSERT_TRUE(Cp932ToUtf8(Kanji(0), utf8, nullptr));
    EXPECT_EQ(utf8, "Ａ、ｂ￥");
    // The record keeps the PC's codes, while the deck holds the same title in its own codes.
    EXPECT_EQ(Deck().strTitle, PcToUnitCodes(Kanji(0)));
}

TEST_F(MdDeck, AnUnchangedTitleSendsNothing) {
    Up(MdLibrary(3));
    const size_t from = sim->ReceivedFrames().size();
    std::string t = "Track 1";
    // "Track 1" equals the stored title, so not even the capacity request is sent.
    ASSERT_EQ(md().SetTrackTitle(1, 1, t, 0), 0);
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
}

TEST_F(MdDeck, AKanjiTitleWithoutTheExtendedProtocolSendsNothingAndSucceeds) {
    SimLibrary lib = MdLibrary(2);
    // The document is built by hand so that the simulated deck's extended text can be switched off
    // before the link opens.
    Start(lib);
    sim->SetExtendedText(false);
    doc = std::make_unique<CDeckDocument>(host, folder);
    Link().plat.units = doc.get();
    ASSERT_EQ(LinkOpen(1), 0);
    md().Initialise();
    ASSERT_EQ(Link().bNewTextMode, 0);
    const size_t from = sim->ReceivedFrames().size();
    // The disc slot is marked read and writable directly, since Initialise's result is not checked
    // in this setup.
    md().m_discState[1] = kSlotRead;
    md().m_bWritable[1] = 1;
    std::string t = "Hello";
    EXPECT_EQ(md().WriteKanjiTitle(2, t, 0), 0);
    for (size_t i = from; i < sim->ReceivedFrames().size(); ++i) {
        const uint8_t wire = static_cast<uint8_t>(sim->ReceivedFrames()[i][4]);
        EXPECT_TRUE(wire != 0x98 && wire != 0x9A) << std::hex << int(wire);
    }
}

// For kanji, each ASCII letter becomes a two-byte full-width character, so ten letters are exactly
// 20 bytes and eleven are 22, past the 20-byte room.
TEST_F(MdDeck, TitlesThatDoNotFitAreRefusedBeforeAnythingIsWritten) {
    // Track 1's room: kana 40 less "DISC" and "Track 2" = 29 units; kanji 20 bytes.
    struct Case {
        int set;
        std::string title;
        int result;
    } cases[] = {
        {1, std::string(29, 'x'), 0},                         // exactly full
        {1, std::string(30, 'x'), kMdErrKanaFull},            // one past
        {1, std::string(25, 'x') + "\xB1", 0},                // 25 + shift + 2 + end = 29
        {1, std::string(26, 'x') + "\xB1", kMdErrKanaFull},
        {0, "ABCDEFGHIJ", 0},                                  // 20 bytes full-width
        {0, "ABCDEFGHIJK", kMdErrKanjiFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from a fresh md1.db and a fresh disc, so one case's title never shrinks
        // the next case's room.
        SimLibrary lib = MdLibrary(2);
        lib.mdDisc->nKanaTextCapacity = 40;
        lib.mdDisc->nKanjiTextCapacity = 20;
        FreshUp(lib);
        std::string t = c.title;
        const size_t from = sim->ReceivedFrames().size();
        EXPECT_EQ(md().SetTrackTitle(c.set, 1, t, 0), c.result);
        const std::string& onDeck = c.set == 1 ? Deck().tracks[0].strKana : Deck().tracks[0].strTitle;
        std::string kept = c.set == 1 ? Kana(2) : Kanji(2);
        if (c.result == 0) {
            EXPECT_EQ(kept, t);
            EXPECT_EQ(onDeck, c.set == 1 ? t : PcToUnitCodes(t));
        } else {
            // A refused title leaves both record and deck as they were: "Track 1" in kana and an
            // empty kanji title, since MdLibrary sets none.
            EXPECT_EQ(kept, c.set == 1 ? "Track 1" : "");
            EXPECT_EQ(onDeck, c.set == 1 ? "Track 1" : "");
            EXPECT_EQ(sim->ReceivedFrames().size(), from + 1);  // the capacity request alone
        }
    }
}

TEST_F(MdDeck, HalfWidthKatakanaStayInKanaTitles) {
    Up(MdLibrary(2));
    // The half-width katakana bytes pass through unchanged; only the trailing '~' becomes '*'.
    const std::string typed = "\xC5\xC2\xC9 \xBA\xDE\xBA\xDE~";  // ﾅﾂﾉ ｺﾞｺﾞ~
    std::string t = typed;
    ASSERT_EQ(md().SetDiscTitle(1, t, 0), 0);
    const std::string stored = "\xC5\xC2\xC9 \xBA\xDE\xBA\xDE*";
    EXPECT_EQ(t, stored);
    EXPECT_EQ(Kana(0), stored);
    EXPECT_EQ(Deck().strKana, stored);
    // Typed again, it is the stored title: nothing is sent.
    const size_t from = sim->ReceivedFrames().size();
    std::string again = typed;
    // The typed text is converted before it is compared, so "~" and the stored "*" match and
    // nothing is sent.
    EXPECT_EQ(md().SetDiscTitle(1, again, 0), 0);
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
}

// After every operation that saves, a restart finds the disc in md1.db (no title is read from
// the deck) with the titles and times the deck holds, and the views were told of the deck's
// confirmation.
TEST_F(MdDeck, EverySavingOperationIsConfirmedAndSurvivesARestart) {
    // The deck is cued to track 3 and settled before m_nTrack is set by hand; the ASSERTs in this
    // lambda return from the lambda only.
    auto divideTrack3 = [this] {
        md().Cue(0, 3);
        Settle(1000);
        md().m_nTrack = 3;
        ASSERT_EQ(md().DivideStart(), 0);
        ASSERT_EQ(md().DivideStep(2), 0);
        ASSERT_EQ(md().DivideExecute(), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> op;
    } cases[] = {
        {"kana title", [this] { std::string t = "Typed"; ASSERT_EQ(md().SetTrackTitle(1, 2, t, 0), 0); }},
        {"kanji title", [this] { std::string t = "Kanji"; ASSERT_EQ(md().SetTrackTitle(0, 3, t, 0), 0); }},
        {"disc title", [this] { std::string t = "Disc"; ASSERT_EQ(md().SetDiscTitle(1, t, 0), 0); }},
        {"move", [this] { ASSERT_EQ(md().MoveTrack(1, 4), 0); }},
        {"erase", [this] { ASSERT_EQ(md().EraseTrack(2), 0); }},
        {"combine", [this] {
             ASSERT_EQ(md().CombineRehearse(2, 3), 0);
             ASSERT_EQ(md().CombineExecute(2, 3), 0);
         }},
        {"divide", [&] { divideTrack3(); }},
        {"divide, then a title at once", [&] {
             divideTrack3();
             std::string t = "After";
             ASSERT_EQ(md().SetTrackTitle(1, 6, t, 0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshUp(MdLibrary(5));
        host.Clear();
        c.op();
        // The views are told only after Settle lets the deck's confirmation arrive, not when the
        // operation returns.
        EXPECT_FALSE(host.Sent(0x02100000, 1));  // not before the deck's word
        Settle();
        EXPECT_TRUE(host.Sent(0x02100000, 1));
        // The free time is taken before the restart so it can be compared with what the restarted
        // program reads from the deck.
        const int free = md().GetFreeTime(0);
        const size_t from = Restart();
        EXPECT_EQ(Sent(from, 0x58) + Sent(from, 0x5A), 0);
        EXPECT_EQ(md().GetFreeTime(0), free);  // the free time followed the deck's new contents
        ASSERT_EQ(md().GetTrackCount(0), static_cast<int>(Deck().tracks.size()));
        EXPECT_EQ(Kana(0), Deck().strKana);
        // Record items are offset by one from track numbers, while GetTrackTime and the deck's
        // vector use t and t - 1.
        for (int t = 1; t <= md().GetTrackCount(0); ++t) {
            const SimTrack& tr = Deck().tracks[static_cast<size_t>(t - 1)];
            EXPECT_EQ(Kana(t + 1), tr.strKana) << t;
            EXPECT_EQ(PcToUnitCodes(Kanji(t + 1)), tr.strTitle) << t;
            EXPECT_EQ(md().GetTrackTime(0, t), tr.nSeconds) << t;
        }
    }
}

TEST_F(MdDeck, InTheDecksOwnRecordingPauseOnlyTheTrackAboutToBeRecordedCanGo) {
    struct Case {
        int track;
        int result;
        bool stops;
    } cases[] = {
        {1, kMdErrNotEditable, false},
        {3, kMdErrNotEditable, false},  // the last track already on the disc
        {0, kMdErrNotEditable, false},  // the whole disc
        {4, 0, true},                   // the provisional track: the recording is abandoned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        FreshUp(MdLibrary(3));
        // After the record key the deck is paused in recording (state -2) and the program counts
        // four tracks: the three on the disc and the provisional one.
        sim->MdKey(0x0221, clock.TickMs());
        Settle(1500);
        ASSERT_EQ(md().GetRecState(), -2);
        ASSERT_EQ(md().GetTrackCount(0), 4);
        const size_t from = sim->ReceivedFrames().size();
        EXPECT_EQ(md().EraseTrack(c.track), c.result);
        if (!c.stops) {
            // Refused erasures are decided without any frame reaching the deck.
            EXPECT_EQ(sim->ReceivedFrames().size(), from);
        }
        Settle(1500);
        EXPECT_EQ(md().GetRecState(), c.stops ? 0 : -2);
        // In every case the disc keeps its three tracks and track 3's title, whether the recording
        // was abandoned or not.
        EXPECT_EQ(Deck().tracks.size(), 3u);
        EXPECT_EQ(Kana(4), "Track 3");
    }
}

TEST_F(MdDeck, TheDecksOwnRecordingIsFiledWithTheTitlesTypedMeanwhile) {
    FreshUp(MdLibrary(2));
    DeckRecords();
    std::string t = "Rec";
    // Track 3 is the one being recorded; its title is typed before the recording ends.
    ASSERT_EQ(md().SetTrackTitle(1, 3, t, 0), 0);
    sim->MdKey(0x0202, clock.TickMs());
    Settle(4000);
    ASSERT_EQ(Deck().tracks.size(), 3u);
    EXPECT_EQ(Deck().tracks[2].strKana, "Rec");
    const size_t from = Restart();
    // No title request on restart shows the disc, with the typed title, was filed in md1.db when
    // the recording ended.
    EXPECT_EQ(Sent(from, 0x58) + Sent(from, 0x5A), 0);  // filed: found in md1.db
    EXPECT_EQ(Kana(4), "Rec");
    EXPECT_EQ(md().GetTrackTime(0, 3), Deck().tracks[2].nSeconds);
}

TEST_F(MdDeck, ANewTrackOfTheDecksOwnRecordingIsAnnounced) {
    Up(MdLibrary(2));
    DeckRecords();
    const int before = md().GetTrackCount(0);
    host.Clear();
    // The key pressed while recording adds a track, and the views are notified.
    sim->MdKey(0x0221, clock.TickMs());  // the record key marks a new track
    Settle(1000);
    EXPECT_TRUE(host.Sent(0x02090000, 4));
    EXPECT_EQ(md().GetTrackCount(0), before + 1);
}

TEST_F(MdDeck, ADiscChangeShowsNoDiscUntilTheNewDiscIsRead) {
    struct Case {
        const char* name;
        uint32_t code;
    } cases[] = {
        {"begins", 0x0481},
        {"begins with the slot being loaded", 0x0494},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Up(MdLibrary(3));
        ASSERT_EQ(Kana(0), "DISC");
        host.Clear();
        // Both codes empty the record at once, before any new disc is read: the disc title becomes
        // "-No Disc-" in both kinds and the track items are cleared.
        doc->OnUserMessage({0x1005, c.code});
        EXPECT_TRUE(md().IsDiscChanging());
        EXPECT_EQ(Kana(0), "-No Disc-");
        EXPECT_EQ(Kanji(0), "-No Disc-");
        EXPECT_EQ(Kana(2), "");  // the old disc's tracks are gone
        EXPECT_TRUE(host.Sent(0x021F0000, 7));
    }
}

TEST_F(MdDeck, ATitleTypedWhileRecordingStaysPendingUntilWritten) {
    Up(MdLibrary(3));
    // While the record state is -1 a title is kept in the record with wSynced 0 and nothing goes
    // to the deck; entry 4 is track 3.
    md().m_nRecState = -1;  // the deck records on its own
    const size_t from = sim->ReceivedFrames().size();
    std::string t = "later";
    ASSERT_EQ(md().SetTrackTitle(1, 3, t, 0), 0);
    EXPECT_EQ(Kana(4), "later");
    EXPECT_EQ(md().Record(0).m_set[1].entry[4].wSynced, 0);
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
    md().m_nRecState = 0;
    // Once recording has ended, WritePendingTitles sends the unsynced title and marks it synced.
    md().WritePendingTitles();
    EXPECT_EQ(md().Record(0).m_set[1].entry[4].wSynced, 1);
    EXPECT_EQ(Deck().tracks[2].strKana, "later");
}

TEST_F(MdDeck, AFullTextAreaWhileRecordingClearsLaterTracksOnce) {
    SimLibrary lib = MdLibrary(4);
    // Room in kana: 45 less "DISC" (4) and three other "Track n" titles (7 each) leaves 20 units,
    // too few for track 2's 40 characters.
    lib.mdDisc->nKanaTextCapacity = 45;
    Up(lib);
    md().m_nRecState = -1;
    std::string big(40, 'y');
    ASSERT_EQ(md().SetTrackTitle(1, 2, big, 0), 0);
    md().m_nTrack = 2;
    md().WriteRecordingTrackTitles();
    // On refusal the kana-full flag is set, track 2 and the later track 4 are cleared, and the
    // views get one text-full notice.
    EXPECT_EQ(md().m_bKanaFull, 1);
    EXPECT_EQ(Kana(3), "");  // track 2
    EXPECT_EQ(Kana(5), "");  // track 4: cleared too
    ASSERT_EQ(host.textFull.size(), 1u);
    // A second refusal clears nothing more.
    std::string again(40, 'z');
    md().m_records[1].SetText(1, 3, 0, again);
    std::string four = "four";
    md().m_records[1].SetText(1, 5, 0, four);
    md().m_nTrack = 3;
    // With m_bKanaFull already set, a second refusal clears nothing, so track 4 keeps "four".
    md().WriteRecordingTrackTitles();
    EXPECT_EQ(Kana(5), "four");
}

TEST_F(MdDeck, ErasingTracksFollowsTheDeckAndTheDatabase) {
    Up(MdLibrary(6));
    // Tracks 3 and 5 selected: the highest goes first so the numbers stay valid.
    ASSERT_EQ(md().EraseTrack(5), 0);
    ASSERT_EQ(md().EraseTrack(3), 0);
    Settle();
    EXPECT_EQ(md().GetTrackCount(0), 4);
    const char* kana[] = {"Track 1", "Track 2", "Track 4", "Track 6"};
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(Kana(t + 1), kana[t - 1]) << t;
        EXPECT_EQ(Deck().tracks[static_cast<size_t>(t - 1)].strKana, kana[t - 1]) << t;
        EXPECT_EQ(md().GetTrackTime(0, t), Deck().tracks[static_cast<size_t>(t - 1)].nSeconds) << t;
    }
    CDiscRecord disk = OnDisk();
    std::string s;
    disk.GetText(1, 4, s);
    EXPECT_EQ(s, "Track 4");
    // The disc information now counts four tracks, and md1.db finds the current record by the new
    // information and times, so the record was re-keyed to the shortened disc.
    EXPECT_EQ(md().GetDiscInfo(0)[2], 4);
    const uint16_t* times = disk.m_time + 2;
    EXPECT_EQ(TitleDbFind(md().GetDbHandle(), DiscInfoBytes(md().GetDiscInfo(0).data(), 6),
                          DiscTimeWords(times, 10)),
              md().GetRecordNumber());
}

TEST_F(MdDeck, ErasingTheDiscDeletesItsRecord) {
    Up(MdLibrary(3));
    const int record = md().GetRecordNumber();
    // Track 0 stands for the whole disc.
    ASSERT_EQ(md().EraseTrack(0), 0);
    Settle();
    // After the deck confirms, the disc has no record number, no tracks and an empty title, and
    // the old record's slot is no longer reported as 1.
    EXPECT_EQ(md().GetRecordNumber(), -1);
    EXPECT_EQ(md().GetTrackCount(0), 0);
    EXPECT_EQ(Kana(0), "");
    CDiscRecord r;
    r.InitSets(2);
    EXPECT_NE(TitleDbSlotOfRecord(md().GetDbHandle(), record), 1);
}

TEST_F(MdDeck, ErasingTheOnlyTrackLeavesNoRecord) {
    Up(MdLibrary(1));
    const int record = md().GetRecordNumber();
    ASSERT_GE(record, 0);
    // Erasing the last track empties the disc, so its record is dropped just as for erasing the
    // whole disc.
    ASSERT_EQ(md().EraseTrack(1), 0);
    Settle();
    EXPECT_EQ(md().GetTrackCount(0), 0);
    EXPECT_EQ(md().GetRecordNumber(), -1);
    EXPECT_NE(TitleDbSlotOfRecord(md().GetDbHandle(), record), 1);
}

TEST_F(MdDeck, ACablePulledDuringTheFirstReadIsNoticedAtTheSecondTimeOut) {
    sim = std::make_unique<KestrelSystem>(MdLibrary(20));
    CutLine cut(*sim);
    Join(cut);
    doc = std::make_unique<CDeckDocument>(host, folder);
    Link().plat.units = doc.get();
    ASSERT_EQ(LinkOpen(1), 0);
    // Twenty frames in, the cable is cut partway through the twenty tracks' title read.
    cut.CutAfter(sim->ReceivedFrames().size() + 20);  // well into the title read
    const uint32_t t0 = clock.TickMs();
    md().Initialise();
    // The bound allows two reply time-outs of 5000 ms plus 3000 ms for the rest, so the read gives
    // up after the second time-out.
    EXPECT_LE(clock.TickMs() - t0, 2 * 5000u + 3000u);
    EXPECT_EQ(md().GetReadError(), kLinkErrTimeout);
    EXPECT_TRUE(host.Showed("No response from unit."));
    EXPECT_FALSE(md().IsTextComplete(0));
    // A disc not read in full is neither text-complete nor filed in md1.db.
    EXPECT_LT(md().GetRecordNumber(), 0);
    // Dropping the document and starting again moves the link off the cut line before `cut` goes
    // out of scope.
    doc.reset();
    Start(MdLibrary(1));
}

TEST_F(MdDeck, MovingATrackOntoItselfSendsNothing) {
    Up(MdLibrary(3));
    const size_t from = sim->ReceivedFrames().size();
    EXPECT_EQ(md().MoveTrack(2, 2), 0);
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
    // Nor with two tracks selected.
    md().SetTrackAttr(1, kAttrRegistered, 0);
    // With tracks 1 and 2 both registered, the move is not made and no frame is sent.
    md().SetTrackAttr(2, kAttrRegistered, 0);
    EXPECT_EQ(md().MoveTrack(1, 3), 0);
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
    md().SetTrackAttr(1, 0, 0);
    md().SetTrackAttr(2, 0, 0);
    // Moving track 1 to 3 gives the order "Track 2", "Track 3", "Track 1", so item 2 (track 1) is
    // "Track 2" and item 4 (track 3) is "Track 1".
    ASSERT_EQ(md().MoveTrack(1, 3), 0);
    Settle();
    EXPECT_EQ(Kana(2), "Track 2");
    EXPECT_EQ(Kana(4), "Track 1");
    EXPECT_EQ(Deck().tracks[2].strKana, "Track 1");
}

TEST_F(MdDeck, DividingTrackFourOfSixOpensAnEmptyTrackFive) {
    Up(MdLibrary(6));
    md().Cue(0, 4);
    Settle(1000);
    // The position is cued and settled first; m_nTrack is then set by hand to the track being
    // divided.
    md().m_nTrack = 4;
    ASSERT_EQ(md().DivideStart(), 0);
    ASSERT_EQ(md().DivideStep(1), 0);
    ASSERT_EQ(md().DivideExecute(), 0);
    // The record is updated on execution, before the deck's confirmation: the new empty track 5 is
    // item 6, and old track 5 is now track 6 (item 7).
    EXPECT_EQ(Kana(6), "");         // the new track 5
    EXPECT_EQ(Kana(7), "Track 5");  // now track 6
    Settle();
    // After Settle the deck's count of seven tracks and its times are taken in.
    EXPECT_EQ(md().GetTrackCount(0), 7);
    for (int t = 1; t <= 7; ++t)
        EXPECT_EQ(md().GetTrackTime(0, t), Deck().tracks[static_cast<size_t>(t - 1)].nSeconds) << t;
}

TEST_F(MdDeck, CombiningInBothOrders) {
    struct Case {
        int first, second;
        std::vector<std::string> after;
    } cases[] = {
        {2, 5, {"Track 1", "Track 2", "Track 3", "Track 4", "Track 6"}},
        {5, 2, {"Track 1", "Track 3", "Track 4", "Track 5", "Track 6"}},
    };
    for (const Case& c : cases) {
        Up(MdLibrary(6));
        ASSERT_EQ(md().CombineRehearse(c.first, c.second), 0);
        ASSERT_EQ(md().CombineExecute(c.first, c.second), 0);
        Settle();
        ASSERT_EQ(md().GetTrackCount(0), 5) << c.first;
        for (int t = 1; t <= 5; ++t) {
            EXPECT_EQ(Kana(t + 1), c.after[static_cast<size_t>(t - 1)]) << c.first << " " << t;
            EXPECT_EQ(md().GetTrackTime(0, t), Deck().tracks[static_cast<size_t>(t - 1)].nSeconds)
                << c.first << " " << t;
        }
    }
}

TEST_F(MdDeck, ATitleReadThatLosesAChunkStoresNothingWrong) {
    SimLibrary lib = MdLibrary(2);
    lib.mdDisc->tracks[0].strKana = std::string(40, 'Q');
    Run(lib);
    // Losing every third chunk breaks at least one read of the 40-character title spread over
    // several chunks.
    sim->SetFaults({.nLoseEvery = 3});
    md().Initialise();
    for (int item = 0; item <= 3; ++item) {
        const std::string k = Kana(item);
        // A broken read stores nothing for that item, never a partial or shifted title.
        EXPECT_TRUE(k.empty() || k == "DISC" || k == std::string(40, 'Q') || k == "Track 2") << item << ": " << k;
    }
    // The disc may count as text-complete only if track 1's long title arrived whole.
    EXPECT_FALSE(md().IsTextComplete(0) && Kana(2) != std::string(40, 'Q'));
}

TEST_F(MdDeck, ACablePulledDuringATitleWriteLeavesNoTitleTheDeckDoesNotHold) {
    sim = std::make_unique<KestrelSystem>(MdLibrary(2));
    CutLine cut(*sim);
    Join(cut);
    doc = std::make_unique<CDeckDocument>(host, folder);
    Link().plat.units = doc.get();
    ASSERT_EQ(LinkOpen(1), 0);
    ASSERT_EQ(md().Initialise(), 0);
    // The capacity request and the first two chunks of a 40-character title get through.
    cut.CutAfter(sim->ReceivedFrames().size() + 3);
    std::string t(40, 'W');
    EXPECT_EQ(md().SetTrackTitle(1, 1, t, 0), kLinkErrTimeout);
    // The timed-out write leaves the old title in the record and, since the chunks were not
    // completed, on the deck too.
    EXPECT_EQ(Kana(2), "Track 1");
    EXPECT_EQ(Deck().tracks[0].strKana, "Track 1");
    // What the deck holds now cannot be asked: the disc leaves md1.db, to be read afresh.
    EXPECT_LT(md().GetRecordNumber(), 0);
    EXPECT_FALSE(md().IsTextComplete(0));
    doc.reset();
    Start(MdLibrary(1));  // the link leaves the cut line before it goes
}

}  // namespace
