// The disc list's decisions: rows of a changer, where clicks land and what they do, and the disc
// title typed in place with its "title/artist" form.
#include "deck_fixture.h"

#include "md/md_unit.h"
#include "views/disc_list_model.h"
#include "views/time_text.h"

namespace {

using namespace disclist;

TEST(DiscListLayout, ScrollHeightAndBarFollowTheCapacity) {
    struct {
        int slots;
        bool md;
        int height;
        bool bar;
    } cases[] = {{300, false, 299 * 17, true}, {200, false, 199 * 17, true}, {5, false, 68, false},
                 {6, false, 85, false},        {7, false, 102, true},         {1, false, 0, false},
                 {1, true, 85, false}};
    for (auto c : cases) {
        EXPECT_EQ(ScrollHeight(c.slots, c.md), c.height) << c.slots;
        EXPECT_EQ(ScrollBarEnabled(ScrollHeight(c.slots, c.md)), c.bar) << c.slots;
    }
}

TEST(DiscListLayout, RowsNumbersAndCells) {
    EXPECT_EQ(NumberText(7, false), "007");
    EXPECT_EQ(NumberText(300, false), "300");
    EXPECT_EQ(NumberText(1, true), "MD1");
    // The last row of a 300-slot changer answers; nothing at or beyond index 300 does.
    EXPECT_EQ(DiscAt(299 * kRowH + 16, 300), 300);
    EXPECT_EQ(DiscAt(300 * kRowH, 300), 0);
    EXPECT_EQ(DiscAt(5 * kRowH, 5), 0);
    EXPECT_EQ(DiscAt(-1, 5), 0);
    EXPECT_EQ(DiscAt(0, 5), 1);
    const std::pair<int, Cell> cells[] = {{0, Cell::Number},   {23, Cell::Number}, {24, Cell::Icon},
                                          {39, Cell::Icon},    {40, Cell::Title},  {154, Cell::Title},
                                          {155, Cell::Time},   {199, Cell::Time},  {200, Cell::None},
                                          {-1, Cell::None}};
    for (auto [x, cell] : cells) EXPECT_EQ(CellAt(x, 200), cell) << x;
}

TEST(DiscListClicks, ReleaseActions) {
    struct {
        Cell cell;
        int disc;
        bool present, trackValid, md, dubbing;
        Release want;
        bool unread = false;
    } cases[] = {
        // The current disc with a valid track: its tracks are selected (also while dubbing).
        {Cell::Number, 1, true, true, false, false, Release::SelectAllTracks},
        {Cell::Time, 1, true, true, true, true, Release::SelectAllTracks},
        // Another disc: the changer changes to it, the MD plays it; not while the MD dubs.
        {Cell::Icon, 4, true, false, false, false, Release::ChangeDisc},
        {Cell::Title, 4, true, false, false, false, Release::ChangeDisc},
        {Cell::Number, 4, true, false, false, true, Release::Nothing},
        {Cell::Number, 1, true, false, true, false, Release::PlayDisc},
        // The current disc without a valid track on a CD list still selects its tracks.
        {Cell::Number, 1, true, false, false, false, Release::SelectAllTracks},
        // An empty slot, the current disc's title cell, outside the row: nothing.
        {Cell::Number, 4, false, false, false, false, Release::Nothing},
        {Cell::Title, 1, true, true, false, false, Release::Nothing},
        {Cell::None, 4, true, false, false, false, Release::Nothing},
        // The icon of a changer's unread slot reads it; its number only picks it.
        {Cell::Icon, 4, true, false, false, false, Release::ReadDisc, true},
        {Cell::Icon, 1, true, false, false, false, Release::ReadDisc, true},
        {Cell::Number, 4, true, false, false, false, Release::ChangeDisc, true},
        {Cell::Icon, 4, true, false, false, true, Release::Nothing, true},
    };
    for (auto c : cases)
        EXPECT_EQ(OnRelease(c.cell, c.disc, 1, c.present, c.trackValid, c.md, c.dubbing, c.unread), c.want)
            << c.disc << " md " << c.md << " cell " << static_cast<int>(c.cell);
}

TEST(DiscListClicks, TitlePressAndDoubleClick) {
    EXPECT_EQ(OnTitlePress(1, 1, true, 0x0100, false, false), TitlePress::EditTitle);
    EXPECT_EQ(OnTitlePress(2, 1, true, 0x0100, false, false), TitlePress::Nothing);
    EXPECT_EQ(OnTitlePress(1, 1, false, 0, false, false), TitlePress::Nothing);  // not read yet
    // The MD without a disc: the title cell asks the deck to load one, unless it dubs.
    EXPECT_EQ(OnTitlePress(1, 1, true, 0x0300, true, false), TitlePress::NoDiscKey);
    EXPECT_EQ(OnTitlePress(1, 1, true, 0x0300, true, true), TitlePress::Nothing);
    EXPECT_EQ(OnTitlePress(1, 1, true, 0x0300, false, false), TitlePress::Nothing);

    EXPECT_TRUE(PlaysOnDoubleClick(3, false, false, false));
    EXPECT_FALSE(PlaysOnDoubleClick(3, true, false, true));
    EXPECT_FALSE(PlaysOnDoubleClick(1, false, true, false));
    EXPECT_TRUE(PlaysOnDoubleClick(1, true, true, false));
}

TEST(DiscListTitles, FailureTexts) {
    const std::tuple<int, int, const char*> cases[] = {
        {-9016, 0, "No function"},
        {-9015, 0x0500, "Cannot execute while in recording pause mode."},
        {-9015, 0x0100, "Cannot execute."},
        {-9012, 0, "No disc"},
        {-8010, 0, "No disc"},
        {-9011, 0, "No response from unit."},
        {-8502, 0, "Maximum character information size has exceeded (2000 characters)"},
        {-8052, 0, "Memory control error"},
        {-8009, 0, "Full-size characters are included. Enter half-size characters."},
        {-8007, 0, "text write error"},
        {-8006, 0, "Cannot edit this disc."},
        {-8024, 0, "Execution error ffffe0a8 -8024"},
        {-1, 0, "Execution error ffffffff -1"},
    };
    for (auto [code, state, text] : cases) EXPECT_EQ(TitleErrorText(code, state), text) << code;
}

class DiscListDeck : public DeckFixture {};

TEST_F(DiscListDeck, RowsOfA300SlotChanger) {
    Run(CdLibrary(300, {CdDisc(1, "Harbour Lights", {{245, "A"}, {212, "B"}}),
                        CdDisc(250, "Far Slot", {{600, "C"}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    ASSERT_EQ(cd.GetSlotCount(), 300);
    EXPECT_EQ(RowCount(cd.GetSlotCount()), 300);

    const DiscRow first = RowOf(cd, 1, false, false, true);
    EXPECT_EQ(first.strNumber, "001");
    EXPECT_EQ(first.strTitle, "Harbour Lights");
    EXPECT_EQ(first.strTime, DiscTimeText(cd.GetTime(1, 0), false));
    EXPECT_NE(first.strTime, "--'--\"");
    EXPECT_TRUE(first.bCurrent);
    EXPECT_TRUE(first.bPresent);
    EXPECT_EQ(first.icon, DiscIcon::CurrentSelected);
    EXPECT_EQ(RowOf(cd, 1, false, false, false).icon, DiscIcon::Current);

    // A slot above 200 holds its disc; a slot the changer has not read shows no time.
    const DiscRow far = RowOf(cd, 250, false, false, false);
    EXPECT_EQ(far.strNumber, "250");
    EXPECT_TRUE(far.bPresent);
    EXPECT_FALSE(far.bCurrent);
    EXPECT_EQ(far.icon, DiscIcon::Normal);
    const DiscRow unread = RowOf(cd, 2, false, false, false);
    EXPECT_EQ(unread.strTitle, "-Unloaded Disc-");
    EXPECT_EQ(unread.strTime, "--'--\"");
}

TEST_F(DiscListDeck, TitleAndArtistAreTypedAsOneText) {
    Run(CdLibrary(5, {CdDisc(1, "", {{245, "A"}, {212, "B"}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);

    ASSERT_EQ(WriteTitleEntry(cd, 1, false, false, "Blue Train/John Coltrane"), 0);
    EXPECT_EQ(DiscTitle(cd, 1), "Blue Train");
    std::string artist;
    cd.GetDiscArtist(0, artist, 1);
    EXPECT_EQ(artist, "John Coltrane");
    EXPECT_EQ(TitleEntryText(cd, 1, false, false), "Blue Train/John Coltrane");

    // Only the first slash splits; the artist keeps any further one.
    ASSERT_EQ(WriteTitleEntry(cd, 1, false, false, "Live/AC/DC"), 0);
    EXPECT_EQ(DiscTitle(cd, 1), "Live");
    cd.GetDiscArtist(0, artist, 1);
    EXPECT_EQ(artist, "AC/DC");

    // Without a slash the artist goes.
    ASSERT_EQ(WriteTitleEntry(cd, 1, false, false, "Kind of Blue"), 0);
    EXPECT_EQ(TitleEntryText(cd, 1, false, false), "Kind of Blue");
    cd.GetDiscArtist(0, artist, 1);
    EXPECT_EQ(artist, "");

    // A paste takes the first line only.
    ASSERT_EQ(PasteTitle(cd, false, "Giant Steps/Coltrane\r\nsecond line\n"), 0);
    EXPECT_EQ(TitleEntryText(cd, 1, false, false), "Giant Steps/Coltrane");
    EXPECT_EQ(PasteTitle(cd, false, std::string(256, 'x')), kPasteTooLong);
    EXPECT_EQ(DiscTitle(cd, 1), "Giant Steps");
}

TEST_F(DiscListDeck, AnUnchangedTitleWithItsOwnSlashIsNotCutInTwo) {
    Run(CdLibrary(5, {CdDisc(1, "", {{245, "A"}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    // A title filed with a slash and no artist (from CD text or an import).
    std::string title = "Side 1/2";
    ASSERT_EQ(cd.SetDiscTitle(0, title, 1), 0);
    ASSERT_EQ(WriteTitleEntry(cd, 1, false, false, TitleEntryText(cd, 1, false, false)), 0);
    EXPECT_EQ(DiscTitle(cd, 1), "Side 1/2");
}

}  // namespace

namespace {

TEST(DiscListDrag, TheHintOfADroppedDisc) {
    using disclist::DiscDropHint;
    struct {
        uint32_t view, kind;
        int result;
        int op, b, pos;  // op 0: no hint
    } cases[] = {
        {kViewDiscList, kKindMd, 1, kDropRegisterDisc, 1, 0},
        {kViewSingleDisc, kKindMd, 1, kDropRegisterDisc, 1, 0},
        {kViewTrackList, kKindMd, 4, kDropRegisterDisc, 0, 4},
        {kViewControlPanel, kKindCd, 3, kDropDiscOnPanel, 0, 3},
        {kViewControlPanel, kKindMd, 3, 0, 0, 0},  // another deck's panel
        {kViewDiscList, kKindCd, 7, 0, 0, 0},      // its own deck's list
        {kViewTrackList, kKindMd, 0, 0, 0, 0},     // no position
        {0, 0, 1, 0, 0, 0},                        // nothing hit
    };
    for (auto c : cases) {
        const auto h = DiscDropHint(kKindCd, 12, c.view, c.kind, c.result);
        ASSERT_EQ(h.has_value(), c.op != 0) << std::hex << c.view << " " << c.kind;
        if (!h) continue;
        EXPECT_EQ(h->nOperation, c.op);
        EXPECT_EQ(h->nOperandA, 12);
        EXPECT_EQ(h->nOperandB, c.b);
        EXPECT_EQ(h->nDropPosition, c.pos);
        EXPECT_EQ(h->dwSourceDeck, kKindCd);
        EXPECT_EQ(h->dwTargetDeck, c.kind);
    }
}

}  // namespace
