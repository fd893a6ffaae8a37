// Drops on a track list: the insertion position and line, the auto-scroll, the hint a finished
// drag sends, the refusals and the messages of a failed drop.
#include <gtest/gtest.h>

#include "views/track_drop.h"
#include "views/track_list_model.h"

TEST(TrackDrop, PositionUnderThePointer) {
    struct Case {
        int y, scrollY, rows, want;
    };
    const Case cases[] = {
        {0, 0, 5, 1},   {7, 0, 5, 1},        {8, 0, 5, 2},  {16, 0, 5, 2}, {17, 0, 5, 2},
        {25, 0, 5, 3},  {3, 34, 5, 3},       {200, 0, 5, 6}, {-5, 0, 5, 1}, {10, 0, 0, 1},
    };
    // Row height is 17 px and the position flips at each row's midpoint: y 0..7 gives 1, y 8..24
    // gives 2, y 25 gives 3. The scroll offset is added first, so (3, 34) lands at 37, which is
    // position 3. Positions are clamped to 1..rows+1: y 200 over 5 rows gives 6, a negative y
    // gives 1, and an empty list gives 1.
    for (const Case& c : cases) EXPECT_EQ(DropPositionAt(c.y, c.scrollY, c.rows), c.want) << c.y << "," << c.scrollY;
    // The line sits at the top of the row for that position, less the scroll: (3 - 1) * 17 - 17 =
    // 17.
    EXPECT_EQ(InsertionLineY(1, 0), 0);
    EXPECT_EQ(InsertionLineY(3, 17), 17);
}

TEST(TrackDrop, AutoScrollNearTheEdges) {
    // A view of 10 rows (174 px) over 20 rows: scrolls to 170.
    EXPECT_EQ(AutoScrollDirection(3, 174, 17, 170), -1);
    // A pointer near the top only scrolls up while the scroll is above 0.
    EXPECT_EQ(AutoScrollDirection(3, 174, 0, 170), 0);
    EXPECT_EQ(AutoScrollDirection(170, 174, 0, 170), 1);
    // A pointer near the bottom only scrolls down while the scroll is below its maximum, and the
    // middle of the view never scrolls.
    EXPECT_EQ(AutoScrollDirection(170, 174, 170, 170), 0);
    EXPECT_EQ(AutoScrollDirection(80, 174, 17, 170), 0);
}

TEST(TrackDrop, MoveWithinTheMd) {
    // Moving down skips the track's own slot: track 2 dropped before position 5 lands at index 4.
    // Moving up keeps the position, so track 5 dropped at 1 stays at 1. Only dropping a track on
    // its own position gives no move.
    EXPECT_EQ(MoveTargetOf(2, 5), 4);
    EXPECT_EQ(MoveTargetOf(2, 2), std::nullopt);
    EXPECT_EQ(MoveTargetOf(2, 3), 2);
    EXPECT_EQ(MoveTargetOf(5, 1), 1);
}

TEST(TrackDrop, TheHintOfAFinishedDrag) {
    CTrackDrag md{kKindMd, kViewTrackList, 1, 2, {2}, 6};
    CTrackDrag cd{kKindCd, kViewTrackList, 1, 3, {2, 3}, 10};

    // An MD drag onto its own deck's track list becomes a move of the first selected track, here
    // 2, to the drop position.
    auto h = DropHintFor(md, kViewTrackList, kKindMd, 5);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->nOperation, kDropMoveInMd);
    EXPECT_EQ(h->nSourceTrack, 2);
    EXPECT_EQ(h->nDropPosition, 5);

    // A CD drag onto the MD track list registers the tracks: it records both decks, sets operand A
    // to 0 and keeps the drop position.
    h = DropHintFor(cd, kViewTrackList, kKindMd, 2);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->nOperation, kDropRegisterTracks);
    EXPECT_EQ(h->dwSourceDeck, kKindCd);
    EXPECT_EQ(h->dwTargetDeck, kKindMd);
    EXPECT_EQ(h->nOperandA, 0);
    EXPECT_EQ(h->nDropPosition, 2);

    // On the disc list the hovered item travels in operand B and the position is 0.
    h = DropHintFor(cd, kViewDiscList, kKindMd, 4);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->nOperation, kDropRegisterTracks);
    EXPECT_EQ(h->nOperandB, 4);
    EXPECT_EQ(h->nDropPosition, 0);

    EXPECT_FALSE(DropHintFor(cd, kViewDiscList, kKindCd, 4));   // same deck
    EXPECT_FALSE(DropHintFor(cd, kViewSingleDisc, kKindMd, 0));  // the disc view refused it
    // Position 0 on a track list is refused, although the same drag at position 2 is accepted.
    EXPECT_FALSE(DropHintFor(cd, kViewTrackList, kKindMd, 0));
    EXPECT_FALSE(DropHintFor(cd, 0, 0, 3));                      // dropped on nothing

    // A drop on the control panel is kept only for an MD drag onto the MD panel, and it carries
    // the panel item as its position.
    h = DropHintFor(md, kViewControlPanel, kKindMd, 14);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->nOperation, kDropTracksOnPanel);
    EXPECT_EQ(h->nDropPosition, 14);
    EXPECT_FALSE(DropHintFor(md, kViewControlPanel, kKindCd, 14));
    EXPECT_FALSE(DropHintFor(cd, kViewControlPanel, kKindCd, 14));
}

TEST(TrackDrop, PanelItemsBySource) {
    struct Case {
        uint32_t view, kind;
        int item;
        bool want;
    };
    const Case cases[] = {
        {kViewTrackList, kKindMd, 12, true},    {kViewTrackList, kKindMd, 16, true},
        {kViewTrackList, kKindMd, 11, false},   {kViewTrackList, kKindCd, 12, false},
        {kViewDiscList, kKindMd, 3, true},      {kViewSingleDisc, kKindMd, 16, true},
        {kViewDiscList, kKindCd, 3, true},      {kViewDiscList, kKindPcCd, 16, false},
        {kViewControlPanel, kKindMd, 3, false},
    };
    // From the track list, MD items 12 and 16 are accepted but 11 is not, and a CD source is
    // refused. Disc views accept item 3 from MD and CD, and a PC CD source is refused item 16. A
    // drag from the control panel itself is never accepted.
    for (const Case& c : cases) EXPECT_EQ(PanelAcceptsItem(c.view, c.kind, c.item), c.want) << c.view << " " << c.item;
}

TEST(TrackDrop, Refusals) {
    const char* recording = "Cannot execute while in MD recording mode or MD recording pause mode.";
    // Both state words that carry 0x0400 refuse a move, and 0x0100 lets it through.
    EXPECT_STREQ(MoveRefusal(0x0400), recording);
    EXPECT_STREQ(MoveRefusal(0x0580), recording);
    EXPECT_EQ(MoveRefusal(0x0100), nullptr);

    struct Case {
        uint16_t src, md;
        const char* want;
    };
    // The source state is checked before the MD state: a CD source at 0x0280 gives the CD message
    // even while the MD plays.
    const Case cases[] = {
        {0x0100, 0, "Cannot execute while playing a CD."},
        {0x0280, 0x0100, "Cannot execute while playing a CD."},
        {0, 0x0100, "Cannot execute while playing a MD."},
        {0, 0x0280, "Cannot execute while playing a MD."},
        {0, 0x0400, recording},
        {0, 0x0500, nullptr},  // a registration continues in recording pause
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = RegisterRefusal(c.src, c.md);
        if (c.want) EXPECT_STREQ(got, c.want) << c.src << " " << c.md;
        else EXPECT_EQ(got, nullptr) << c.src << " " << c.md;
    }
}

TEST(TrackDrop, MessagesOfAFailedDrop) {
    struct Case {
        int code;
        const char* want;
    };
    const Case cases[] = {
        {-9016, "No function"},
        {-9015, "Cannot execute."},
        {-8010, "No disc"},
        {-9011, "No response from unit."},
        {-8023, "CD is not ready."},
        {-8022, "Now reading disc information. Please wait."},
        {-8021, "Now changing discs"},
        {-8018, "Cannot register an unread disc. Click the disc icon."},
        {-8017, "Cannot operate when a track is registered with disc icon drag & drop procedure."},
        {-8016, "Maximum program steps exceeded."},
        {-8015, "Cannot execute while dubbing."},
        {-8014, "Cannot register while dubbing."},
        {-8013, "Insufficient free recording space"},
        {-8012, "Number of tracks has exceeded 255."},
        {-8011, "Cannot confirm digital input signal. Check cable connections."},
        {-8006, "Cannot record to this disc."},
        {-8002, "Cannot execute while in MD recording mode or MD recording pause mode."},
        {-12345, "Cannot execute."},
    };
    // Any code outside the table, such as -12345, falls back to the same text as -9015.
    for (const Case& c : cases) EXPECT_EQ(DropErrorText(c.code), c.want) << c.code;
}

TEST(TrackDrop, ASourceThatChangedDuringTheDrag) {
    const CTrackDrag d{kKindCd, kViewTrackList, 1, 2, {2, 3}, 10};
    // Only the third and last values of the drag are compared with the current state; a change in
    // either one refuses the drop.
    EXPECT_TRUE(DragSourceUnchanged(d, 1, 10));
    EXPECT_FALSE(DragSourceUnchanged(d, 1, 9));
    EXPECT_FALSE(DragSourceUnchanged(d, 2, 10));
}
