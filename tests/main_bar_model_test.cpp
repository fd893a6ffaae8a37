// The main bar without a display: its fields per deck and state, the pop-ups, the menu texts,
// the lower row and the deck switches.
#include <gtest/gtest.h>

#include <set>

#include "deck_fixture.h"
#include "md/md_unit.h"
#include "shell/main_bar_actions.h"
#include "shell/main_bar_model.h"
#include "units/disc_record.h"

namespace {

// Builds a ready snapshot of disc 7, "Blue", whose nOpState comes from bits 8 to 11 of the state
// word. A track of 0 gives an empty track title. The default stopped time of 245 s shows as
// "004:05", and the default elapsed time of 61 s shows as "001:01".
BarDeckSnapshot Deck(uint16_t state, int track = 3, int stopped = 245, int elapsed = 61) {
    BarDeckSnapshot d;
    d.bReady = true;
    d.nDisc = 7;
    d.strDiscTitle = "Blue";
    d.nTrack = track;
    d.strTrackTitle = track ? "Song" : "";
    d.wState = state;
    // Bits above bit 11 stay only in wState. For example, 0x1000 >> 8 is 0x10, which masks to 0,
    // and 0x2180 gives 1. So the not-ready and flag bits must be judged from wState, not from
    // nOpState.
    d.nOpState = (state >> 8) & 0x0F;
    d.nStoppedTime = stopped;
    d.nElapsed = elapsed;
    return d;
}

// Gives the pop-up tests the titles "T1", "T2" and so on, so an expected text such as "01 - T1"
// shows the number format and the title separately.
std::string Title(int n) { return "T" + std::to_string(n); }

}  // namespace

// Times show as minutes padded to three digits, then seconds. For example, 245 s becomes 4:05,
// shown as "004:05", and 3725 s becomes 62:05. MD tracks are numbered with three digits and CD
// tracks with two.
TEST(MainBarFields, ShowTheDeckByModeAndState) {
    struct Case {
        const char* what;
        int mode;
        BarDeckSnapshot deck;
        const char *disc, *track, *time;
    } cases[] = {
        {"CD stopped on a track: its time", kModeCd, Deck(0x0080), "07 - Blue", "03 - Song", "004:05"},
        {"CD stopped without a track: the disc's time", kModeCd, Deck(0x0000, 0, 3725), "07 - Blue", "", "062:05"},
        {"CD playing: elapsed", kModeCd, Deck(0x0180), "07 - Blue", "03 - Song", "001:01"},
        {"CD paused: elapsed", kModePcCd, Deck(0x0280), "07 - Blue", "03 - Song", "001:01"},
        {"CD in another state", kModeCd, Deck(0x0380), "07 - Blue", "03 - Song", "---:--"},
        {"CD stopped with flags in the high byte", kModeCd, Deck(0x1000), "07 - Blue", "03 - Song", "---:--"},
        {"CD unknown time", kModeCd, Deck(0x0080, 3, -1), "07 - Blue", "03 - Song", "---:--"},
        {"MD stopped: three-digit track", kModeMd, Deck(0x0080), "07 - Blue", "003 - Song", "004:05"},
        {"MD playing", kModeMd, Deck(0x0180), "07 - Blue", "003 - Song", "001:01"},
        {"MD recording", kModeMd, Deck(0x0480), "07 - Blue", "003 - Song", "001:01"},
        {"MD recording, time unknown: zero", kModeMd, Deck(0x0480, 3, 245, -1), "07 - Blue", "003 - Song", "000:00"},
        {"MD recording pause: zero", kModeMd, Deck(0x0580), "07 - Blue", "003 - Song", "000:00"},
        {"MD no disc", kModeMd, Deck(0x0300, 0), "07 - Blue", "", "---:--"},
        {"MD not-ready bit", kModeMd, Deck(0x2180), "07 - Blue", "003 - Song", "---:--"},
        {"a long time keeps every digit", kModeCd, Deck(0x0080, 3, 6000 * 60 + 7), "07 - Blue", "03 - Song",
         "6000:07"},
    };
    // Tagging each expectation with c.what makes a failure name its row of the table.
    for (const Case& c : cases) {
        const BarFields f = MainBarFields(c.mode, c.deck);
        EXPECT_EQ(f.strDisc, c.disc) << c.what;
        EXPECT_EQ(f.strTrack, c.track) << c.what;
        EXPECT_EQ(f.strTime, c.time) << c.what;
    }
}

// A deck that is not ready shows stars in every mode, even when its state word says it is playing.
TEST(MainBarFields, ADeckThatIsNotReadyShowsStars) {
    BarDeckSnapshot d = Deck(0x0180);
    d.bReady = false;
    for (int mode : {kModeCd, kModeMd, kModePcCd}) {
        const BarFields f = MainBarFields(mode, d);
        EXPECT_EQ(f.strDisc, "** - ********");
        EXPECT_EQ(f.strTrack, "** - ********");
        EXPECT_EQ(f.strTime, "---:--");
    }
}

// The hints differ only in their code or value. A value-3 hint redraws the time alone, and only
// when it matches the deck shown and that deck plays or records unpaused and ready. A value-4 hint
// on the other code redraws everything, even for another deck.
TEST(MainBarHints, ATimeHintRedrawsOnlyTheTimeOfThePlayingDeckShown) {
    const CUpdateHint cdTime{0x01010000, 3}, mdTime{0x02010000, 3}, cdOther{0x01010000, 4}, notBar{0x01080000, 4};
    EXPECT_EQ(MainBarHintAction(cdTime, kModeCd, Deck(0x0180)), BarRedraw::Time);
    EXPECT_EQ(MainBarHintAction(cdTime, kModeCd, Deck(0x0080)), BarRedraw::None);  // stopped
    EXPECT_EQ(MainBarHintAction(cdTime, kModeMd, Deck(0x0180)), BarRedraw::None);  // another deck
    EXPECT_EQ(MainBarHintAction(mdTime, kModeMd, Deck(0x0480)), BarRedraw::Time);
    EXPECT_EQ(MainBarHintAction(mdTime, kModeMd, Deck(0x0580)), BarRedraw::None);  // recording pause
    EXPECT_EQ(MainBarHintAction(mdTime, kModeMd, Deck(0x2180)), BarRedraw::None);  // not ready
    EXPECT_EQ(MainBarHintAction(cdOther, kModeMd, Deck(0x0000)), BarRedraw::All);
    EXPECT_EQ(MainBarHintAction(notBar, kModeCd, Deck(0x0000)), BarRedraw::None);
    // A negative elapsed time shows as zero when the time alone is redrawn.
    EXPECT_EQ(MainBarTime(kModeCd, Deck(0x0180, 3, 0, -4)), "000:00");
}

// The limits are fixed per work-area width. 639 gives a larger limit than 640, so a boundary lies
// between those two widths.
TEST(MenuText, IsCutToTheWorkAreasLimitNeverThroughADoubleByteCharacterAndEscapesAmpersands) {
    EXPECT_EQ(MenuWidthLimit(640), 64);
    EXPECT_EQ(MenuWidthLimit(639), 77);
    EXPECT_EQ(MenuWidthLimit(1152), 199);
    EXPECT_EQ(MenuWidthLimit(1100), 144);

    const std::string long70(70, 'a');
    // Seventy characters are cut to the limit of 64 and get "..." added. Sixty-three characters
    // fit, so they are kept unchanged with no ellipsis.
    EXPECT_EQ(MenuText(long70, 64), std::string(64, 'a') + "...");
    EXPECT_EQ(MenuText(std::string(63, 'a'), 64), std::string(63, 'a'));
    EXPECT_EQ(MenuText("Rock & Roll", 64), "Rock && Roll");
    // 63 single bytes and then a kanji (0x88 0x9F): the cut would split it, so it keeps 63.
    const std::string split = std::string(63, 'a') + "\x88\x9F" + "zz";
    EXPECT_EQ(MenuText(split, 64), std::string(63, 'a') + "...");
    // Kanji all the way: an even cut keeps whole characters.
    std::string kanji;
    // Forty double-byte characters make 80 bytes. A cut at 64 bytes ends on a character boundary,
    // so it keeps 32 whole characters.
    for (int i = 0; i < 40; ++i) kanji += "\x88\x9F";
    EXPECT_EQ(MenuText(kanji, 64), kanji.substr(0, 64) + "...");
    // A half-width kana (0xB1) is one byte, not a lead byte.
    const std::string kana = std::string(63, '\xB1') + "\xB1\xB1";
    // The text is 65 bytes of 0xB1. None of them is taken as a lead byte, so the cut keeps exactly
    // 64.
    EXPECT_EQ(MenuText(kana, 64), std::string(64, '\xB1') + "...");
    // The escape comes after the cut: the limit counts what the user sees.
    EXPECT_EQ(MenuText(std::string(63, '&') + "xx", 64), std::string(126, '&') + "x...");
}

// Counts of 1 to 4, and 60, give no pop-up, while 5 gives a flat list. 50 gives five groups of
// ten, and 51 adds a sixth group holding only disc 51. The second argument set to true refuses the
// 51 grouping.
TEST(DiscPopup, GroupsBySlotCount) {
    EXPECT_TRUE(DiscPopup(1, false, Title, 64).empty());
    EXPECT_TRUE(DiscPopup(4, false, Title, 64).empty());
    EXPECT_TRUE(DiscPopup(60, false, Title, 64).empty());

    const auto five = DiscPopup(5, false, Title, 64);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0].strText, "01 - T1");
    // Disc IDs are 9999 plus the slot number, so slot 5 has ID 10004.
    EXPECT_EQ(five[4].nId, 9999 + 5);
    EXPECT_FALSE(five[0].IsSubmenu());

    const auto fifty = DiscPopup(50, true, Title, 64);
    ASSERT_EQ(fifty.size(), 5u);
    EXPECT_EQ(fifty[4].strText, "41 - 50");
    ASSERT_EQ(fifty[4].children.size(), 10u);
    EXPECT_EQ(fifty[4].children[9].strText, "50 - T50");

    const auto fiftyOne = DiscPopup(51, false, Title, 64);
    ASSERT_EQ(fiftyOne.size(), 6u);
    EXPECT_EQ(fiftyOne[5].strText, "51");
    ASSERT_EQ(fiftyOne[5].children.size(), 1u);
    EXPECT_EQ(fiftyOne[5].children[0].nId, 9999 + 51);
    EXPECT_TRUE(DiscPopup(51, true, Title, 64).empty());  // the MD deck has no 51-slot grouping
}

// The tens are labelled within their hundred, so the last ten reads "91 - 00". Disc 143 sits at
// hundred 1, ten 4, item 2, which is 100 + 40 + 3.
TEST(DiscPopup, AThreeHundredSlotChangerHasThreeHundredsOfTenTens) {
    const auto menu = DiscPopup(300, false, Title, 64);
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].strText, "001 - 100");
    EXPECT_EQ(menu[2].strText, "201 - 300");
    std::set<int> ids;
    for (const MenuItem& hundred : menu) {
        ASSERT_EQ(hundred.children.size(), 10u);
        EXPECT_EQ(hundred.children[0].strText, "01 - 10");
        EXPECT_EQ(hundred.children[9].strText, "91 - 00");
        for (const MenuItem& ten : hundred.children) {
            ASSERT_EQ(ten.children.size(), 10u);
            for (const MenuItem& item : ten.children) ids.insert(item.nId);
        }
    }
    // Three hundred distinct IDs from 10000 to 10299 show that no two entries anywhere in the tree
    // share an ID.
    EXPECT_EQ(ids.size(), 300u);
    EXPECT_EQ(*ids.begin(), 10000);
    EXPECT_EQ(*ids.rbegin(), 10299);
    EXPECT_EQ(menu[1].children[4].children[2].strText, "143 - T143");
    EXPECT_EQ(DiscPopup(200, false, Title, 64).size(), 2u);
}

// TrackPageOf returns the first track of the page of twenty that holds the given track; track 45
// gives 41, and 0 falls on page 1. Track IDs are 11000 plus the track number. "Next" is 12000 and
// "Previous" is 12001. The boolean chooses three-digit numbering, as in "021".
TEST(TrackPopup, ListsPagesOfTwentyWithPreviousAndNext) {
    EXPECT_EQ(TrackPageOf(0), 1);
    EXPECT_EQ(TrackPageOf(20), 1);
    EXPECT_EQ(TrackPageOf(21), 21);
    EXPECT_EQ(TrackPageOf(45), 41);

    auto first = TrackPopup(1, 45, false, Title, 64);
    ASSERT_EQ(first.size(), 21u);
    EXPECT_EQ(first[0].strText, "01 - T1");
    EXPECT_EQ(first[0].nId, 11001);
    EXPECT_EQ(first[20].strText, "----- Next -----");
    EXPECT_EQ(first[20].nId, 12000);

    auto middle = TrackPopup(21, 45, true, Title, 64);
    ASSERT_EQ(middle.size(), 22u);
    EXPECT_EQ(middle[0].strText, "--- Previous ---");
    EXPECT_EQ(middle[0].nId, 12001);
    EXPECT_EQ(middle[1].strText, "021 - T21");

    auto last = TrackPopup(41, 45, false, Title, 64);
    ASSERT_EQ(last.size(), 6u);  // Previous and five tracks, no Next
    EXPECT_EQ(last[5].nId, 11045);

    EXPECT_EQ(TrackPopup(21, 40, false, Title, 64).back().nId, 11040);  // exactly two pages: no Next
    // With no tracks at all, the pop-up is empty.
    EXPECT_EQ(TrackPopup(1, 0, false, Title, 64).size(), 0u);
}

TEST(MainBarLayout, PlacesTheFieldsByWidthAndFindsWhatAPressHits) {
    const BarLayout l = MainBarLayout(1024, kModeCd);
    // The right edge is derived from the width. (1024 - 475) / 2 is 274 in integer division, and
    // 1024 - 274 - 372 gives 378.
    EXPECT_EQ(l.discField, (BarRect{103, 6, 1024 - (1024 - 475) / 2 - 372, 24}));
    EXPECT_EQ(l.play, (BarRect{726, 3, 753, 25}));
    // In MD mode, the MD window button has an empty rectangle. That is why a press at x 850 hits
    // nothing in that mode.
    EXPECT_EQ(MainBarLayout(1024, kModeOptical).deckSelector.right, 133);
    EXPECT_EQ(MainBarLayout(1024, kModeMd).mdWindow, BarRect{});

    // x 730 lies inside the play rectangle, which spans 726 to 753.
    EXPECT_EQ(MainBarHit(1024, kModeCd, 730, 10), BarPart::Play);
    EXPECT_EQ(BarPartKey(BarPart::Play), kKeyPlay);
    EXPECT_EQ(MainBarHit(1024, kModeCd, 850, 10), BarPart::MdWindow);
    EXPECT_EQ(MainBarHit(1024, kModeMd, 850, 10), BarPart::None);  // the bar is dragged there
    EXPECT_EQ(MainBarHit(1024, kModeCd, 1010, 5), BarPart::Quit);
    EXPECT_EQ(MainBarHit(1024, kModeCd, 50, 10), BarPart::DeckSelector);
    // y 40 is below the upper controls, whose lowest bottom edge here is 25, so the press falls on
    // the lower row.
    EXPECT_EQ(MainBarHit(1024, kModeCd, 50, 40), BarPart::LowerRow);
    EXPECT_EQ(MainBarHit(1024, kModeCd, 680, 10), BarPart::None);  // the time field
}

// A second argument of 0 allows the keys, while 1 or 2 refuses them. Optical mode is refused even
// at 0.
TEST(MainBarTransport, TheCdDecksKeysWaitWhileTheMdRecordsOrHasARegistration) {
    EXPECT_TRUE(TransportAllowed(kModeCd, 0));
    EXPECT_FALSE(TransportAllowed(kModeCd, 1));
    EXPECT_FALSE(TransportAllowed(kModePcCd, 2));
    EXPECT_FALSE(TransportAllowed(kModeOptical, 0));
}

// WindowButtonAt returns -1 where no button lies. NeedsBuild compares the current connection
// counts with the previous ones held by the caller.
TEST(WindowButtons, AreEnabledByTheDecksThereAndRebuiltWhenTheConnectionsChange) {
    const auto row = WindowButtons(false, true, true);
    EXPECT_FALSE(row[0].bEnabled);
    EXPECT_TRUE(row[1].bEnabled);
    EXPECT_TRUE(row[2].bEnabled);
    EXPECT_FALSE(row[3].bEnabled);
    EXPECT_TRUE(row[4].bEnabled);
    EXPECT_FALSE(row[5].window.has_value());
    EXPECT_EQ(WindowButtonAt(300, 40), 4);
    EXPECT_EQ(WindowButtonAt(400, 40), -1);

    CWindowButtonRow bar;
    int cdPrev = 0, mdPrev = 0;
    EXPECT_TRUE(bar.NeedsBuild(0, cdPrev, 1, mdPrev));  // the first paint
    // Build writes the new counts back into cdPrev and mdPrev. That is why the next NeedsBuild
    // with unchanged counts returns false.
    bar.Build(0, cdPrev, 1, mdPrev, false);
    EXPECT_EQ(mdPrev, 1);
    EXPECT_FALSE(bar.NeedsBuild(0, cdPrev, 1, mdPrev));
    EXPECT_TRUE(bar.NeedsBuild(1, cdPrev, 1, mdPrev));  // a CD unit came
    EXPECT_TRUE(bar.Build(1, cdPrev, 1, mdPrev, false)[3].bEnabled);
    EXPECT_EQ(cdPrev, 1);
}

TEST(WindowButtons, ASwitchShowsOneWindowHidesTheOthersAndAsksBeforeLeavingTheMd) {
    const auto row = WindowButtons(true, true, false);
    std::set<SubWindow> shown = {SubWindow::Md};
    // The lambda captures shown by reference, so reassigning shown later changes what the switch
    // sees.
    auto isShown = [&](SubWindow w) { return shown.count(w) != 0; };

    EXPECT_FALSE(WindowButtonSwitch(row[1], isShown));  // MD is already the only one
    EXPECT_FALSE(WindowButtonSwitch(row[2], isShown));  // the PC drive is closed
    // Leaving the MD as the only window shown hides the four other windows and asks before
    // stopping a recording. When the CD window is also shown, no question is asked.
    auto toCd = WindowButtonSwitch(row[0], isShown);
    ASSERT_TRUE(toCd);
    EXPECT_EQ(toCd->show, SubWindow::Cd);
    EXPECT_EQ(toCd->nMode, kModeCd);
    EXPECT_EQ(toCd->hide.size(), 4u);
    EXPECT_TRUE(toCd->bAskStopRecording);

    shown = {SubWindow::Cd, SubWindow::Md};
    auto toMd = WindowButtonSwitch(row[1], isShown);
    ASSERT_TRUE(toMd);
    EXPECT_FALSE(toMd->bAskStopRecording);
}

TEST(DeckSelector, LeavingADeckHidesItsWindowsAndAsksWhenTheMdWouldBeLeft) {
    std::set<SubWindow> shown = {SubWindow::Md, SubWindow::PcCd};
    auto isShown = [&](SubWindow w) { return shown.count(w) != 0; };
    // The windows of the deck being left are hidden. The question is asked when the switch would
    // leave the shown MD window behind.
    DeckSwitch s = DeckSelectorSwitch(kModePcCd, kModeCd, isShown);
    EXPECT_TRUE(s.bAskStopRecording);
    EXPECT_EQ(s.hide, (std::vector<SubWindow>{SubWindow::PcCd, SubWindow::PcCdMd}));
    EXPECT_EQ(s.nMode, kModeCd);

    s = DeckSelectorSwitch(kModeCd, kModeMd, isShown);
    EXPECT_FALSE(s.bAskStopRecording);
    EXPECT_EQ(s.hide, std::vector<SubWindow>{SubWindow::Cd});

    shown = {SubWindow::Cd, SubWindow::Md};
    s = DeckSelectorSwitch(kModeMd, kModePcCd, isShown);
    EXPECT_TRUE(s.bAskStopRecording);
    EXPECT_EQ(s.hide, std::vector<SubWindow>{SubWindow::CdMd});

    // Selecting the current deck again hides nothing.
    EXPECT_TRUE(DeckSelectorSwitch(kModeCd, kModeCd, isShown).hide.empty());
}

// ActivateDeck returns an empty result for 5. For 8, it selects optical mode and hides five
// windows.
TEST(DeckActivation, HidesTheOtherDecksWindowsAndSwitchesTheMode) {
    EXPECT_EQ(ActivateDeck(2)->nMode, kModeCd);
    EXPECT_EQ(ActivateDeck(2)->hide, (std::vector<SubWindow>{SubWindow::Md, SubWindow::PcCd}));
    EXPECT_EQ(ActivateDeck(3)->nMode, kModePcCd);
    EXPECT_EQ(ActivateDeck(4)->hide, (std::vector<SubWindow>{SubWindow::Cd, SubWindow::PcCd}));
    EXPECT_EQ(ActivateDeck(8)->hide.size(), 5u);
    EXPECT_EQ(ActivateDeck(8)->nMode, kModeOptical);
    EXPECT_FALSE(ActivateDeck(5));
    EXPECT_STREQ(DeckModeName(kModeOptical), "OPTICAL");
}

class MainBarOnDecks : public DeckFixture {};

TEST_F(MainBarOnDecks, TheFieldsComeFromTheDecksAsTheyAreRead) {
    Run(DemoLibrary());
    // Before Initialise, the read snapshot is not ready, so the fields show stars.
    const BarFields before = MainBarFields(kModeMd, ReadBarDeck(doc->Md(), kModeMd, 0));
    EXPECT_EQ(before.strDisc, "** - ********");  // not read yet

    ASSERT_EQ(doc->Md().Initialise(), 0);
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    for (auto [mode, deck] : {std::pair<int, CDeckUnit*>{kModeMd, &doc->Md()}, {kModeCd, &doc->Cd()}}) {
        const BarDeckSnapshot snap = ReadBarDeck(*deck, mode, 0);
        const BarFields f = MainBarFields(mode, snap);
        // Twenty-four bytes hold "%02d - " for any int, which needs at most 11 digits, 3
        // characters and the terminator.
        char disc[24];
        std::snprintf(disc, sizeof disc, "%02d - ", deck->GetCurrentDisc());
        EXPECT_EQ(f.strDisc, disc + DiscTitle(*deck)) << mode;
        EXPECT_NE(f.strTime, "---:--") << mode;  // stopped on a read disc: a time is known
        EXPECT_GT(snap.nStoppedTime, 0) << mode;
    }
}

TEST_F(MainBarOnDecks, PlayOnTheCdDeckIsRefusedWhileTheMdHasARegistration) {
    // Registering CD track 1 for the MD puts the MD's recording state at 1. The CD's transport is
    // refused in that state.
    SimLibrary lib = CdLibrary(1, {CdDisc(1, "Harbour Lights", {{245, "Harbour Lights"}, {212, "Northern Pier"}})});
    lib.mdDisc = SimMdDisc{};
    lib.mdDisc->tracks.push_back(SimTrack{200, "", "Old"});
    Run(lib);
    ASSERT_EQ(doc->Cd().Initialise(), 0);
    ASSERT_EQ(doc->Md().Initialise(), 0);
    doc->Cd().SetTrackAttr(1, kAttrRegistered, 0);
    ASSERT_EQ(doc->Md().RegisterTracks(doc->Cd(), 0, 0, 0), 0);
    ASSERT_EQ(doc->MdRecState(), 1);

    // The count of frames the units received serves as a baseline. An unchanged count later proves
    // that nothing was sent.
    const size_t before = sim->ReceivedFrames().size();
    EXPECT_FALSE(MainBarPressTransport(*doc, kModeCd, kKeyPlay));
    MainBarChooseTrack(*doc, kModeOptical, 2);  // no deck in that mode
    EXPECT_EQ(sim->ReceivedFrames().size(), before);  // nothing went to the units

    // Choosing the MD's disc in the pop-up gives the registration up and plays it; after that
    // the CD deck's keys go out again.
    MainBarChooseDisc(*doc, kModeMd, 1);
    // The registration is given up, so the state leaves 1. Zero or any negative value passes.
    EXPECT_LE(doc->MdRecState(), 0);
    const size_t after = sim->ReceivedFrames().size();
    EXPECT_GT(after, before);
    // With the registration gone, the same key now reaches the units, which the frame count shows.
    MainBarPressTransport(*doc, kModeCd, kKeyPlay);
    EXPECT_GT(sim->ReceivedFrames().size(), after);
}
