// The CD deck against the simulated CD player and changer.
#include "deck_fixture.h"

#include "link/link_dispatch.h"
#include "md/md_unit.h"
#include "resources/strings.h"
#include "sim/sim_cd_unit.h"
#include "units/title_db.h"

namespace {

// The records in use in the deck's database file.
int LiveRecords(int handle) {
    // Counts only records 0 to 63 whose read returns 0; a record numbered 64 or above is never
    // seen. For example, with records 0 and 2 filed the result is 2.
    int n = 0;
    for (int r = 0; r < 64; ++r) {
        // Declared inside the loop, so each read starts from a freshly initialised record and a
        // failed read cannot leave the previous record's data behind.
        CDiscRecord rec;
        rec.InitSets(1);
        if (TitleDbReadRecord(handle, r, rec) == 0) ++n;
    }
    return n;
}

// The disc title of the record the database file assigns to `slot` ("(none)" when none).
std::string FiledDiscTitle(int handle, int slot) {
    // Any non-zero result from the slot read, such as a slot with no record assigned, gives
    // "(none)", which no test disc uses as a title.
    CDiscRecord rec;
    rec.InitSets(1);
    if (TitleDbReadSlot(handle, slot, rec) != 0) return "(none)";
    std::string title;
    rec.GetText(0, 0, title);
    return title;
}

// The tests below rely on Titled's numbers: three tracks of 245, 212 and 317 seconds, so the disc
// totals 774 seconds.
class CdDeck : public DeckFixture {
protected:
    SimCdDisc Titled(int slot) {
        return CdDisc(slot, "Harbour Lights",
                      {{245, "Harbour Lights"}, {212, "Northern Pier"}, {317, "Low Tide Waltz"}});
    }
};

// CCdUnit::DbFileName picks the database file from the slot count alone: each count listed with
// its own name (1, 5, 50, 51, 200, 300) gets "cd<count>.db", while 7 and 0 both fall back to the
// shared "cd.db".
TEST(CdDeckFile, TheDatabaseFollowsTheSlotCount) {
    const std::pair<int, const char*> cases[] = {{1, "cd1.db"},   {5, "cd5.db"},     {50, "cd50.db"},
                                                 {51, "cd51.db"}, {200, "cd200.db"}, {300, "cd300.db"},
                                                 {7, "cd.db"},    {0, "cd.db"}};
    // The slot count streamed after the check is printed with any failure, so a wrong case can be
    // told apart from the others in the loop.
    for (auto [slots, name] : cases) EXPECT_STREQ(CCdUnit::DbFileName(slots), name) << slots;
}

// The second Run resets the document, closing its database, and then opens the same folder again,
// so the file written by the first run is what identifies the disc on restart.
TEST_F(CdDeck, ASinglePlayerFilesAnUnknownDiscAndKnowsItAfterARestart) {
    Run(CdLibrary(1, {Titled(1)}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    EXPECT_EQ(DiscTitle(cd), "Harbour Lights");
    EXPECT_EQ(TrackTitle(cd, 3), "Low Tide Waltz");
    EXPECT_EQ(cd.GetTrackTime(0, 2), 212);
    EXPECT_EQ(cd.GetDbPath(), folder + "/cd1.db");
    // Kept so that the restart can be checked to land on the same record rather than filing a new
    // one.
    const int record = cd.GetRecordNumber();
    ASSERT_GE(record, 0);
    EXPECT_TRUE(host.Sent(0x011F0000, 1));

    // A title typed here is kept with the disc.
    std::string title = "Harbour Lights (live)";
    // The title is passed by reference and may be rewritten (see the bracket test below). This one
    // has nothing to rewrite, so it comes back unchanged.
    ASSERT_EQ(cd.SetTrackTitle(0, 2, title, 0), 0);
    EXPECT_EQ(title, "Harbour Lights (live)");

    Run(CdLibrary(1, {Titled(1)}));
    // Frames are counted from here, so Sent sees only what the second Initialise wrote.
    const size_t from = sim->ReceivedFrames().size();
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    EXPECT_EQ(doc->Cd().GetRecordNumber(), record);
    EXPECT_EQ(TrackTitle(doc->Cd(), 2), "Harbour Lights (live)");
    EXPECT_EQ(Sent(from, 0x48), 0);  // no disc title request
    EXPECT_EQ(Sent(from, 0x4A), 0);  // no track title request
}

TEST_F(CdDeck, ATrackTimeTheUnitDoesNotGiveIsUnknownNotZero) {
    // The request index of the last time request for track 2: the read of the texts and times
    // that files the disc (the look-up asks for the times before it).
    Run(CdLibrary(1, {Titled(1)}));
    size_t from = sim->ReceivedFrames().size();
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    size_t lastTimeOf2 = 0;
    const auto& frames = sim->ReceivedFrames();
    // Byte 4 holds the wire command, as in Sent. The size check guards the read of byte 6, which
    // is compared with the track number 2. Later matches overwrite earlier ones, so the last
    // request wins.
    for (size_t i = from; i < frames.size(); ++i)
        if (frames[i].size() > 6 && static_cast<uint8_t>(frames[i][4]) == 0x45 && frames[i][6] == 2)
            lastTimeOf2 = i - from;
    // Zero would mean no such request was found, and then the drop below would hit the wrong
    // reply.
    ASSERT_GT(lastTimeOf2, 0u);

    // The document is destroyed first so its database is closed before the file is removed.
    doc.reset();
    // Without the file the disc is unknown again, so the second run repeats the same request
    // sequence and the relative index still points at the time request for track 2.
    std::filesystem::remove(folder + "/cd1.db");
    RunLossy(CdLibrary(1, {Titled(1)}));
    from = sim->ReceivedFrames().size();
    // DropReplyTo takes an absolute frame index, so the relative index is added back onto the new
    // starting count.
    line->DropReplyTo(from + lastTimeOf2);
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    // Confirms a reply was really lost. Otherwise the 0xFFFF check below would prove nothing.
    ASSERT_TRUE(line->Dropped());
    EXPECT_EQ(cd.GetTrackTime(0, 1), 245);
    EXPECT_EQ(cd.GetTrackTime(0, 2), 0xFFFF);
    EXPECT_EQ(cd.GetTrackTime(0, 3), 317);
    cd.m_nTrack = 2;
    cd.m_nElapsed = 0;
    // A track whose length is the 0xFFFF marker yields -1 for the time left, rather than a wrong
    // count from 0xFFFF.
    EXPECT_EQ(cd.GetTime(0, 4), -1);  // no remaining time for a track of unknown length
}

TEST_F(CdDeck, ADiscWithTrackTitlesOnlyKeepsThem) {
    Run(CdLibrary(1, {CdDisc(1, "", {{100, "Alpha"}, {200, "Beta"}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    // Without a disc title the deck names the disc "disc1", yet it keeps the unit's track titles.
    EXPECT_EQ(DiscTitle(cd), "disc1");
    EXPECT_EQ(TrackTitle(cd, 2), "Beta");
}

TEST_F(CdDeck, ADiscWithoutTextIsNamedDiscAndTrack) {
    Run(CdLibrary(1, {CdDisc(1, "", {{100, ""}, {200, ""}, {300, ""}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    // Empty texts fall back to "disc<slot>" and "track<n>", while the times the unit gave are
    // still kept.
    EXPECT_EQ(DiscTitle(cd), "disc1");
    EXPECT_EQ(TrackTitle(cd, 1), "track1");
    EXPECT_EQ(TrackTitle(cd, 3), "track3");
    EXPECT_EQ(cd.GetTrackTime(0, 3), 300);
}

TEST_F(CdDeck, AChangerShowsEverySlotFromTheDatabaseAndFindsAMovedDisc) {
    // The changer's current slot is 1, so slot 2's disc is present but never read. It shows the
    // unloaded text and has no titles loaded.
    Run(CdLibrary(5, {Titled(1), CdDisc(2, "Other", {{60, "One"}})}, 1));
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    EXPECT_EQ(doc->Cd().GetDbPath(), folder + "/cd5.db");
    EXPECT_EQ(DiscTitle(doc->Cd(), 1), "Harbour Lights");
    EXPECT_EQ(doc->Cd().GetDiscState(2), kSlotUnloaded);
    EXPECT_EQ(DiscTitle(doc->Cd(), 2), str::kUnloadedDisc);
    EXPECT_FALSE(doc->Cd().IsTitlesLoaded(2));

    // The same disc now sits in slot 3 and is the one in the drive.
    Run(CdLibrary(5, {CdDisc(2, "Other", {{60, "One"}}), Titled(3)}, 3));
    const size_t from = sim->ReceivedFrames().size();
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    EXPECT_EQ(DiscTitle(doc->Cd(), 3), "Harbour Lights");
    EXPECT_EQ(Sent(from, 0x48), 0);
    const int h = doc->Cd().GetDbHandle();
    EXPECT_EQ(TitleDbRecordOfSlot(h, 3), doc->Cd().GetRecordNumber());
    // Reassigning the record to slot 3 clears slot 1, so one record never belongs to two slots.
    EXPECT_EQ(TitleDbRecordOfSlot(h, 1), -1);  // it left slot 1
}

TEST_F(CdDeck, PlayAndKeysAreRefusedForASlotOtherThanTheReportedOne) {
    Run(CdLibrary(5, {Titled(1), Titled(2)}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    const size_t from = sim->ReceivedFrames().size();
    // The unit reports slot 1, so playing slot 2 only shows the not-ready box and writes no play
    // frame.
    cd.Play(2, 1);
    EXPECT_TRUE(host.Showed(str::kDiscNotReady));
    EXPECT_EQ(Sent(from, 0x50), 0);  // no play command went out
    // Setting m_nDisc directly imitates the list selection. Transport still returns 0 but refuses
    // with the same box.
    cd.m_nDisc = 2;                  // the user moved on in the disc list
    // The boxes are cleared so Showed can only find the box raised by this Transport call.
    host.boxes.clear();
    EXPECT_EQ(cd.Transport(1), 0);
    EXPECT_TRUE(host.Showed(str::kDiscNotReady));
    cd.m_nDisc = 1;
    cd.Play(0, 2);
    // Exactly one play frame since `from`: the two refused attempts above wrote none.
    EXPECT_EQ(Sent(from, 0x50), 1);
}

// The eject key opens the tray and, pressed again while it is open (the disc then unread),
// closes it; the unit reads the disc again and the deck shows its titles.
TEST_F(CdDeck, TheSecondEjectClosesTheTrayAndTheDiscIsReadAgain) {
    // The same eject sequence is run for a single player and for a 5-slot changer. SCOPED_TRACE
    // tags any failure with the slot count.
    for (int slots : {1, 5}) {
        SCOPED_TRACE(slots);
        Run(CdLibrary(slots, {Titled(1)}, 1));
        CCdUnit& cd = doc->Cd();
        ASSERT_EQ(cd.Initialise(), 0);
        cd.Transport(0x40);
        doc->RunLink(messages, 1000);
        ASSERT_TRUE(sim->Cd()->TrayOpen());
        // While the tray is open the disc is no longer counted as read.
        EXPECT_NE(cd.GetDiscState(0), kSlotRead);

        cd.Transport(0x40);
        // A longer run budget than the opening one, because closing is followed by the whole read
        // of the disc.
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
    // Not a single frame goes out at the last slot, not even a status request.
    EXPECT_EQ(sim->ReceivedFrames().size(), from);
}

TEST_F(CdDeck, SlotBeingLoadedIsIgnoredWhileTheUnitIsNotReady) {
    Run(CdLibrary(5, {Titled(1)}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    host.hints.clear();
    // The loading slot is planted in the link state before the notification that reports it.
    Link().nLoadingDisc = 4;
    // While the not-ready flag is set the same notification raises no hint and leaves the changer
    // info at 0.
    cd.m_wState |= kStateNotReady;
    cd.OnNotify(0x1001, 0x0494);
    EXPECT_TRUE(host.hints.empty());
    EXPECT_EQ(cd.GetChangerInfo(0), 0);
    // The cast is needed because ~ promotes the flag to int. Clearing only that bit leaves the
    // rest of m_wState as it was.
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
    // After this message nCdConnected drops to 0, nCdPrevious keeps 0x1001, and the shown CD
    // window is hidden exactly once. After the next message the unit is back at the same address.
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
    // Brackets become spaces and braces become asterisks: "Ab[c]{d}" comes back as "Ab c *d*" both
    // in the string and in the stored title.
    std::string t = "Ab[c]{d}";
    ASSERT_EQ(cd.SetDiscTitle(0, t, 1), 0);
    EXPECT_EQ(t, "Ab c *d*");
    EXPECT_EQ(DiscTitle(cd, 1), "Ab c *d*");
    std::string u = "Unread";
    // For a slot whose disc was not read, the call still returns 0, but it empties the string and
    // stores nothing.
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
    // Picking slot 3 only selects it in the list. The changer has not loaded it, so it stays
    // unloaded.
    cd.ChangeDisc(3, 1);  // the user picks slot 3 in the disc list: not loaded yet
    EXPECT_EQ(cd.GetDiscState(3), kSlotUnloaded);
    ASSERT_EQ(host.selectedDiscs, std::vector<int>{3});
    host.hints.clear();
    // m_bLoadPending marks that the read is waiting for the changer. The link run below clears it
    // once the disc-ready notification has been handled.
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
    // Slot 3's disc was filed with a title typed here; a refresh reads the unit's text again.
    const SimLibrary lib = CdLibrary(5, {Titled(1), CdDisc(3, "Cafe", {{161, "Prelude"}})}, 3);
    Run(lib);
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    std::string typed = "Typed";
    ASSERT_EQ(doc->Cd().SetDiscTitle(0, typed, 0), 0);
    Run(CdLibrary(5, {Titled(1), CdDisc(3, "Cafe", {{161, "Prelude"}})}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    const int records = LiveRecords(cd.GetDbHandle());
    cd.ChangeDisc(3, 0);
    ASSERT_EQ(DiscTitle(cd, 3), "Typed");
    // Refresh marks a re-read as pending and shows the slot as unloaded until the changer's next
    // disc ready brings the unit's text back.
    cd.Refresh();  // the changer still has to load slot 3
    EXPECT_EQ(cd.m_bRereadPending, 1);
    EXPECT_EQ(DiscTitle(cd, 3), str::kUnloadedDisc);
    doc->RunLink(messages, 8000);
    EXPECT_EQ(cd.m_bRereadPending, 0);
    EXPECT_EQ(DiscTitle(cd, 3), "Cafe");
    EXPECT_EQ(cd.GetDiscState(3), kSlotRead);
    // The record count is unchanged, so the re-read replaced slot 3's record rather than adding
    // one.
    EXPECT_EQ(LiveRecords(cd.GetDbHandle()), records);
}

}  // namespace

namespace {

// A second disc with two tracks of 60 and 75 seconds, distinct from Titled's.
SimCdDisc Other(int slot) { return CdDisc(slot, "Other", {{60, "One"}, {75, "Two"}}); }

TEST_F(CdDeck, AChangerStandingAboveSlot200IsFoundAtStartUp) {
    Run(CdLibrary(300, {Titled(250)}, 250));
    // The unit is already connected at 0x1001 after Run, before Initialise, even with the current
    // slot at 250.
    EXPECT_EQ(Link().nCdConnected, 0x1001);
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    EXPECT_EQ(cd.GetSlotCount(), 300);
    EXPECT_EQ(cd.GetCurrentDisc(), 250);
    EXPECT_EQ(DiscTitle(cd, 250), "Harbour Lights");
}

TEST_F(CdDeck, ATitleTypedForAnotherSlotIsKeptWithThatSlotsDisc) {
    Run(CdLibrary(5, {Titled(1), Other(2)}, 2));
    ASSERT_EQ(doc->Cd().Initialise(), 0);  // files the disc of slot 2
    Run(CdLibrary(5, {Titled(1), Other(2)}, 1));
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    ASSERT_EQ(doc->Cd().GetDiscState(2), kSlotRead);
    std::string t = "Second side";
    // The last argument names slot 2, so the title goes into slot 2's record and not into the
    // current disc's record.
    ASSERT_EQ(doc->Cd().SetTrackTitle(0, 2, t, 2), 0);
    Run(CdLibrary(5, {Titled(1), Other(2)}, 1));
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    EXPECT_EQ(TrackTitle(doc->Cd(), 2, 2), "Second side");
    EXPECT_EQ(TrackTitle(doc->Cd(), 2, 1), "Northern Pier");  // the current disc kept its own
}

TEST_F(CdDeck, RefreshReplacesTheDiscsRecordInsteadOfAddingOne) {
    for (int slots : {5, 1}) {
        SCOPED_TRACE(slots);
        Run(CdLibrary(slots, {Titled(1)}, 1));
        CCdUnit& cd = doc->Cd();
        ASSERT_EQ(cd.Initialise(), 0);
        const int h = cd.GetDbHandle();
        const int before = LiveRecords(h);
        // Two refreshes in a row, each followed by a link run, must both reuse the existing
        // record.
        for (int i = 0; i < 2; ++i) {
            cd.Refresh();
            doc->RunLink(messages, 2000);
        }
        EXPECT_EQ(LiveRecords(h), before);
        EXPECT_EQ(DiscTitle(cd), "Harbour Lights");
        // Only the changer case checks the slot-to-record link.
        if (slots == 5) {
            EXPECT_EQ(TitleDbRecordOfSlot(h, 1), cd.GetRecordNumber());
        }
    }
}

TEST_F(CdDeck, ReadingASlotThatIsNotInTheDriveReadsThatSlotsDisc) {
    Run(CdLibrary(5, {Titled(1), Other(2)}, 2));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    const int h = cd.GetDbHandle();
    // Deleting the record leaves slot 2 with no database entry, so its disc has to be read from
    // the unit.
    ASSERT_EQ(TitleDbDeleteRecord(h, TitleDbRecordOfSlot(h, 2)), 0);  // as if never filed
    cd.ChangeDisc(1, 0);
    cd.ReadDisc(1);  // the changer loads slot 1; slot 2 stays known to it
    doc->RunLink(messages, 8000);
    ASSERT_EQ(cd.GetStatusDisc(), 1);
    ASSERT_EQ(DiscTitle(cd, 1), "Harbour Lights");

    cd.ReadDisc(2);
    doc->RunLink(messages, 8000);
    EXPECT_EQ(cd.GetDiscState(2), kSlotRead);
    EXPECT_EQ(DiscTitle(cd, 2), "Other");
    EXPECT_EQ(TrackTitle(cd, 2, 2), "Two");
    EXPECT_EQ(FiledDiscTitle(h, 2), "Other");
    // Reading slot 2 files its disc under slot 2 only; slot 1's record keeps its own title.
    EXPECT_EQ(FiledDiscTitle(h, 1), "Harbour Lights");
}

TEST_F(CdDeck, ADiscNotKnownInASlotReplacesTheSlotsOldRecord) {
    Run(CdLibrary(5, {Titled(1)}, 1));
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    const int old = doc->Cd().GetRecordNumber();
    Run(CdLibrary(5, {Other(1)}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    EXPECT_EQ(DiscTitle(cd, 1), "Other");
    // A disc the database does not know in slot 1 gets a new record, and the old record is left
    // with no slot.
    EXPECT_NE(cd.GetRecordNumber(), old);
    EXPECT_EQ(TitleDbRecordOfSlot(cd.GetDbHandle(), 1), cd.GetRecordNumber());
    EXPECT_EQ(TitleDbSlotOfRecord(cd.GetDbHandle(), old), -1);
}

TEST_F(CdDeck, NoDiscNotificationUnloadsOnlyASinglePlayersDisc) {
    for (int slots : {1, 5}) {
        SCOPED_TRACE(slots);
        Run(CdLibrary(slots, {Titled(1)}, 1));
        CCdUnit& cd = doc->Cd();
        ASSERT_EQ(cd.Initialise(), 0);
        // m_nUnloadDisc names the slot the following notification unloads.
        cd.m_nUnloadDisc = 1;
        cd.OnNotify(0x1001, 0x0480);
        // Only the single player drops the disc's titles; the 5-slot changer keeps them.
        const bool kept = slots >= 5;
        EXPECT_EQ(DiscTitle(cd, 1), kept ? "Harbour Lights" : str::kUnloadedDisc);
        EXPECT_EQ(cd.IsTitlesLoaded(1), kept);
    }
}

TEST_F(CdDeck, NextDiscReachesTheLastSlotAndNoFurther) {
    Run(CdLibrary(5, {Titled(1), Titled(4), Titled(5)}, 4));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    cd.NextDisc();
    EXPECT_EQ(cd.GetCurrentDisc(), 5);
    cd.NextDisc();
    EXPECT_EQ(cd.GetCurrentDisc(), 5);
    cd.PrevDisc();
    EXPECT_EQ(cd.GetCurrentDisc(), 4);
}

TEST_F(CdDeck, TheTrackTimesOfTheCurrentTrack) {
    Run(CdLibrary(1, {Titled(1)}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    // Track 2 is 212 seconds. GetTime(0, 0) is the disc total 245 + 212 + 317 = 774, (0, 3) is the
    // elapsed time, and (0, 4) is the time left: 212 - 30 = 182.
    cd.m_nTrack = 2;  // 3:32
    cd.m_nElapsed = 30;
    EXPECT_EQ(cd.GetTime(0, 0), 245 + 212 + 317);
    EXPECT_EQ(cd.GetTime(0, 3), 30);
    EXPECT_EQ(cd.GetTime(0, 4), 212 - 30);
    cd.m_nElapsed = 212;
    EXPECT_EQ(cd.GetTime(0, 4), 0);
    // One second past the end there is no time left to report, so the result is -1, not a negative
    // count.
    cd.m_nElapsed = 213;
    EXPECT_EQ(cd.GetTime(0, 4), -1);
    // The record at index 1 is the one GetTime reads here: marking its track 2 unknown turns the
    // time left into -1.
    cd.m_records[1].SetTime(2, 0xFFFF);  // a length the unit never reported
    cd.m_nElapsed = 30;
    EXPECT_EQ(cd.GetTime(0, 4), -1);
}

TEST_F(CdDeck, ADiscReadyWhoseDiscInformationFailsFilesNothing) {
    Run(CdLibrary(5, {Titled(1), CdDisc(3, "Cafe", {{161, "Prelude"}})}, 1));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    cd.ChangeDisc(3, 0);
    cd.ReadDisc(3);
    // A disc-ready report while the changer is still loading: the slot's information is not
    // there yet, so nothing may be looked up or filed under it.
    cd.OnNotify(0x1001, 0x0482);
    EXPECT_NE(cd.GetDiscState(3), kSlotRead);
    EXPECT_EQ(TitleDbRecordOfSlot(cd.GetDbHandle(), 3), -1);
    doc->RunLink(messages, 8000);
    EXPECT_EQ(cd.GetDiscState(3), kSlotRead);
    EXPECT_EQ(DiscTitle(cd, 3), "Cafe");
    EXPECT_GE(TitleDbRecordOfSlot(cd.GetDbHandle(), 3), 0);
}

TEST_F(CdDeck, ReadingAKnownDiscInAnotherSlotMovesItsRecordThereWithoutText) {
    Run(CdLibrary(5, {Titled(1), Other(2)}, 2));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    const int h = cd.GetDbHandle();
    // The record number of slot 2's disc as filed by Initialise, to check it comes back to slot 2.
    const int other = TitleDbRecordOfSlot(h, 2);
    cd.ChangeDisc(1, 0);
    cd.ReadDisc(1);
    doc->RunLink(messages, 8000);
    const int current = cd.GetRecordNumber();
    ASSERT_EQ(DiscTitle(cd, 1), "Harbour Lights");
    ASSERT_EQ(TitleDbUnassignSlot(h, 2), 0);  // the disc's record is in no slot now
    // Set directly so that ReadDisc treats slot 2 as unread.
    cd.m_discState[2] = kSlotUnloaded;

    const size_t from = sim->ReceivedFrames().size();
    cd.ReadDisc(2);
    // The disc is matched to its unassigned record without any text requests, and the record
    // returns to slot 2.
    EXPECT_EQ(Sent(from, 0x48) + Sent(from, 0x4A), 0);
    EXPECT_EQ(DiscTitle(cd, 2), "Other");
    EXPECT_EQ(TitleDbRecordOfSlot(h, 2), other);
    EXPECT_EQ(cd.GetCurrentDisc(), 1);
    // A title of the current disc still goes to the current disc's record.
    EXPECT_EQ(cd.GetRecordNumber(), current);
    std::string t = "Renamed";
    ASSERT_EQ(cd.SetDiscTitle(0, t, 0), 0);
    // The rename goes to the current disc's record, so slot 2's filed title stays "Other".
    EXPECT_EQ(FiledDiscTitle(h, 2), "Other");
}

TEST_F(CdDeck, ADiscPutBackIntoASinglePlayerComesBackFromTheDatabase) {
    Run(CdLibrary(1, {Titled(1)}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    cd.m_nUnloadDisc = 1;
    // After this notification the single player's titles are dropped, as in the unload test above.
    cd.OnNotify(0x1001, 0x0480);
    ASSERT_FALSE(cd.IsTitlesLoaded(1));
    const size_t from = sim->ReceivedFrames().size();
    // The disc-ready notification restores the titles from the database alone, with no disc or
    // track title request.
    cd.OnNotify(0x1001, 0x0482);
    EXPECT_TRUE(cd.IsTitlesLoaded(1));
    EXPECT_EQ(cd.GetDiscState(1), kSlotRead);
    EXPECT_EQ(DiscTitle(cd), "Harbour Lights");
    EXPECT_EQ(Sent(from, 0x48) + Sent(from, 0x4A), 0);
}

TEST_F(CdDeck, ThePlayKeyIsIgnoredWhileTheMdRecordsFromThePlayingCd) {
    Run(CdLibrary(1, {Titled(1)}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    // Only the 0x0F00 bits are replaced. The rest of m_wState stays as Initialise left it.
    cd.m_wState = static_cast<uint16_t>((cd.m_wState & ~0x0F00) | 0x0100);  // playing
    for (uint16_t md : {0x0400, 0x0000}) {
        SCOPED_TRACE(md);
        doc->Md().m_wState = md;
        const size_t from = sim->ReceivedFrames().size();
        EXPECT_EQ(cd.Transport(1), 0);
        // With the MD state 0x0400 the play key writes no frame. With the MD state 0 it writes at
        // least one.
        EXPECT_EQ(sim->ReceivedFrames().size() > from, md != 0x0400);
    }
}

TEST_F(CdDeck, PlayTimeReportsGiveTheElapsedSecondsOfThisUnitOnly) {
    Run(CdLibrary(1, {Titled(1)}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    host.hints.clear();
    const uint8_t minSec[2] = {3, 5};
    // A report from another address leaves the elapsed time at 0.
    cd.OnTimeNotify(0x1005, minSec);
    EXPECT_EQ(cd.GetElapsed(), 0);
    cd.OnTimeNotify(0x1001, minSec);
    // 3 minutes 5 seconds gives 3 * 60 + 5 = 185 seconds.
    EXPECT_EQ(cd.GetElapsed(), 185);
    EXPECT_TRUE(host.Sent(0x01030000, 3));
}

TEST_F(CdDeck, EachCdUnitAddressConnects) {
    for (int address : {0x1001, 0x1002, 0x1003}) {
        SCOPED_TRACE(address);
        Run(CdLibrary(5, {Titled(1)}, 1));
        ASSERT_EQ(doc->Cd().Initialise(), 0);
        // For each address, the message with 0x0103 disconnects it and the message with 0x0102
        // connects it again.
        doc->OnUserMessage({static_cast<uint32_t>(address), 0x0103});
        EXPECT_EQ(Link().nCdConnected, 0);
        doc->OnUserMessage({static_cast<uint32_t>(address), 0x0102});
        EXPECT_EQ(Link().nCdConnected, address);
    }
}

TEST_F(CdDeck, KanjiTypedForACdTitleBecomeMarksNeverLetters) {
    Run(CdLibrary(1, {Titled(1)}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    std::string t = "\x8F\x48\x82\xCC\x89\xCC";  // 秋の歌: the first trail byte is an "H"
    ASSERT_EQ(cd.SetTrackTitle(0, 1, t, 0), 0);
    // Each of the six bytes becomes an asterisk, including the trail byte that would otherwise
    // read as a letter.
    EXPECT_EQ(t, "******");
    EXPECT_EQ(TrackTitle(cd, 1), "******");
}

}  // namespace
