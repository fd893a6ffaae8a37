// The track list without a window: geometry and scrolling, the selection in the attribute
// words, the keyboard scheme, and the paste of several lines with its cut and messages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cp932_text.h"
#include "views/track_list_model.h"

namespace {

// Rows whose attribute words live here; other bits than the selected one must survive.
class Rows final : public ITrackRows {
public:
    // One extra slot lets track numbers 1..n index the vector directly; slot 0 is never a row, and
    // RowCount reports n.
    explicit Rows(int n) : m_attr(static_cast<size_t>(n) + 1, 0) {}
    int RowCount() const override { return static_cast<int>(m_attr.size()) - 1; }
    // There is no bounds check, so CTrackSelection must keep indices within 1..RowCount.
    uint16_t Attr(int t) const override { return m_attr[static_cast<size_t>(t)]; }
    void SetAttr(int t, uint16_t v) override { m_attr[static_cast<size_t>(t)] = v; }
    std::vector<uint16_t> m_attr;
};

// Lists the selected tracks in ascending order, read from the attribute words.
std::vector<int> Sel(const Rows& rows) { return CTrackSelection::Selected(rows); }

}  // namespace

TEST(TrackGeometry, CellsAndTitleField) {
    const TrackCells c = TrackCellsFor(300);
    // On a 300 px wide row the number cell takes 0..40 and the time cell takes 255..300. The title
    // gets what lies between them, one pixel shorter at the bottom.
    EXPECT_EQ(c.number, (TrackRect{0, 1, 40, 17}));
    EXPECT_EQ(c.time, (TrackRect{255, 1, 300, 17}));
    EXPECT_EQ(c.title, (TrackRect{40, 1, 255, 16}));

    // Track 5 with the list scrolled by two rows: the field sits on the fourth visible row.
    const TrackRect f = TitleFieldRect(c, 5, 2 * kTrackRowH);
    // Track 5's row top is (5 - 1) * 17 - 34 = 34. The field is the title cell inset by 2 px at
    // each side and 1 px top and bottom: left 42, right 253, top 2 + 34 + 1 = 37, bottom 15 + 34 +
    // 1 = 50.
    EXPECT_EQ(f, (TrackRect{42, 2 + 2 * 17 + 1, 253, 15 + 2 * 17 + 1}));
}

TEST(TrackGeometry, RowsUnderThePointerAndScrolling) {
    // The row is (y + scroll) / 17 + 1, so y 16 is still row 1, y 17 is row 2, and 3 + 34 = 37 is
    // row 3.
    EXPECT_EQ(TrackRowAt(0, 0), 1);
    EXPECT_EQ(TrackRowAt(16, 0), 1);
    EXPECT_EQ(TrackRowAt(17, 0), 2);
    EXPECT_EQ(TrackRowAt(3, 34), 3);
    EXPECT_EQ(TrackRowTop(3, 17), 17);

    // A list of 20 rows in a view of 10 rows (+4 px): scrolls 10 whole rows.
    EXPECT_TRUE(TrackScrollEnabled(20, 4 + 170));
    // The view height less 4 px leaves 170 px, or 10 rows, so the maximum is 20 * 17 - 170 = 170.
    // Ten rows fit exactly and need no scrolling, and an empty list never gives a negative
    // maximum.
    EXPECT_EQ(MaxTrackScroll(20, 4 + 170), 170);
    EXPECT_FALSE(TrackScrollEnabled(10, 4 + 170));
    EXPECT_EQ(MaxTrackScroll(0, 4 + 170), 0);

    struct Case {
        int pos, max, want;
    };
    // Snapping rounds to the nearest multiple of 17, with 9 and up going up: 8 gives 0, 9 gives
    // 17, 59 gives 51 and 67 gives 68. The result is then clamped, so 169 and 300 both give 170.
    for (const Case& c : {Case{0, 170, 0}, Case{8, 170, 0}, Case{9, 170, 17}, Case{17 * 3 + 8, 170, 51},
                          Case{17 * 3 + 16, 170, 68}, Case{169, 170, 170}, Case{300, 170, 170}})
        EXPECT_EQ(SnapTrackScroll(c.pos, c.max), c.want) << c.pos;
}

TEST(TrackGeometry, RowTexts) {
    // The flag widens the number to three digits, and a wider number is never cut. Times are
    // minutes and seconds with uncapped minutes, and both -1 and 0xFFFF show dashes.
    EXPECT_EQ(TrackNumberText(7, false), "07");
    EXPECT_EQ(TrackNumberText(7, true), "007");
    EXPECT_EQ(TrackNumberText(123, false), "123");
    EXPECT_EQ(TrackTimeText(0), "00'00\"");
    EXPECT_EQ(TrackTimeText(185), "03'05\"");
    EXPECT_EQ(TrackTimeText(100 * 60 + 1), "100'01\"");
    EXPECT_EQ(TrackTimeText(-1), "--'--\"");
    EXPECT_EQ(TrackTimeText(0xFFFF), "--'--\"");
    EXPECT_EQ(TitleSetOf(kKanjiMode), 0);
    EXPECT_EQ(TitleSetOf(kKanaMode), 1);
}

TEST(TrackSelection, PlainClickSelectsOneAndKeepsOtherBits) {
    Rows rows(5);
    rows.m_attr[2] = 0x0100;  // highlighted
    rows.m_attr[4] = kTrackSelected;
    CTrackSelection s;
    // A plain press returns every row whose attribute changed, in ascending order, and keeps bits
    // other than kTrackSelected. The release adds nothing, and a plain press leaves the anchor at
    // 0.
    const auto changed = s.Press(rows, 2, false, false);
    EXPECT_EQ(Sel(rows), std::vector<int>{2});
    EXPECT_EQ(rows.m_attr[2], 0x0100 | kTrackSelected);
    EXPECT_EQ(changed, (std::vector<int>{2, 4}));
    EXPECT_TRUE(s.Release(rows, 2, false).empty());
    EXPECT_EQ(s.Anchor(), 0);
}

TEST(TrackSelection, CtrlTogglesOnReleaseAtTheAnchor) {
    Rows rows(5);
    CTrackSelection s;
    s.Press(rows, 1, false, false);
    // Ctrl press: the anchor; nothing yet. Release elsewhere: nothing.
    EXPECT_TRUE(s.Press(rows, 3, true, false).empty());
    EXPECT_EQ(s.Anchor(), 3);
    EXPECT_TRUE(s.Release(rows, 4, true).empty());
    EXPECT_EQ(Sel(rows), std::vector<int>{1});
    // Again, released on the anchor: added.
    s.Press(rows, 3, true, false);
    EXPECT_EQ(s.Release(rows, 3, true), std::vector<int>{3});
    EXPECT_EQ(Sel(rows), (std::vector<int>{1, 3}));
    // Ctrl on a selected row takes it away.
    s.Press(rows, 1, true, false);
    s.Release(rows, 1, true);
    EXPECT_EQ(Sel(rows), std::vector<int>{3});
    // A plain press on a selected row keeps the selection (it may start a drag).
    s.Press(rows, 3, true, false);
    s.Release(rows, 3, true);
    s.Press(rows, 5, true, false);
    s.Release(rows, 5, true);
    s.Press(rows, 1, true, false);
    s.Release(rows, 1, true);
    EXPECT_TRUE(s.Press(rows, 5, false, false).empty());
    EXPECT_TRUE(s.Release(rows, 5, false).empty());
    EXPECT_EQ(Sel(rows), (std::vector<int>{1, 5}));
}

TEST(TrackSelection, ShiftExtendsFromTheLastClick) {
    Rows rows(8);
    CTrackSelection s;
    s.Press(rows, 3, false, false);
    // Shift selects the range from the last plain click, 3, to the pressed row.
    s.Press(rows, 6, false, true);
    EXPECT_EQ(Sel(rows), (std::vector<int>{3, 4, 5, 6}));
    // A second Shift press replaces the range rather than growing it, and it still starts at 3,
    // not 6.
    s.Press(rows, 2, false, true);
    EXPECT_EQ(Sel(rows), (std::vector<int>{2, 3}));
}

TEST(TrackSelection, ProgrammaticOperations) {
    Rows rows(4);
    CTrackSelection s;
    s.SelectAll(rows);
    EXPECT_EQ(CTrackSelection::Count(rows), 4);
    s.SelectOnly(rows, 2);
    EXPECT_EQ(Sel(rows), std::vector<int>{2});
    s.Add(rows, 4);
    EXPECT_EQ(Sel(rows), (std::vector<int>{2, 4}));
    // With true, SelectNext adds the row to the selection; with false, it leaves that row as the
    // only one selected.
    s.SelectNext(rows, 3, true);
    EXPECT_EQ(Sel(rows), (std::vector<int>{2, 3, 4}));
    s.SelectNext(rows, 3, false);
    EXPECT_EQ(Sel(rows), std::vector<int>{3});
    // Selecting row 0 clears everything, because 0 is not a row.
    s.SelectOnly(rows, 0);
    EXPECT_EQ(CTrackSelection::Count(rows), 0);
    // Rows beyond the list are never touched.
    EXPECT_TRUE(s.Add(rows, 9).empty());
}

TEST(TrackKeys, ActionsByKeyAndModifiers) {
    struct Case {
        TrackKey key;
        bool ctrl, shift, md;
        TrackKeyAction want;
    };
    using K = TrackKey;
    using A = TrackKeyAction;
    const Case cases[] = {
        {K::Up, false, false, false, A::MoveFocus},      {K::Down, false, true, true, A::MoveFocus},
        {K::Up, true, true, true, A::MoveTrackUp},        {K::Down, true, true, true, A::MoveTrackDown},
        {K::Up, true, true, false, A::None},              {K::Enter, false, false, false, A::OpenTitle},
        {K::F2, false, false, true, A::OpenTitle},        {K::A, true, false, false, A::SelectAll},
        {K::A, false, false, false, A::None},             {K::Delete, false, false, true, A::EraseTrack},
        {K::Delete, false, false, false, A::None},        {K::C, true, false, false, A::CopyTitles},
        {K::V, true, false, true, A::PasteTitles},        {K::Home, false, false, false, A::MoveFocus},
    };
    // Ctrl+Up and Ctrl+Down move a track only on MD, whatever Shift says, and Delete erases only
    // on MD. Enter and F2 open the title, and A without Ctrl does nothing.
    for (const Case& c : cases)
        EXPECT_EQ(TrackKeyActionOf(c.key, c.ctrl, c.shift, c.md), c.want)
            << static_cast<int>(c.key) << c.ctrl << c.shift << c.md;

    // Targets are clamped to 1..count: Down stops at 5, Up stays at 1, and paging moves by the
    // page size, so 2 + 3 = 5 and 5 - 3 = 2. An empty list gives 0.
    EXPECT_EQ(TrackKeyTarget(TrackKey::Down, 0, 5, 3), 1);
    EXPECT_EQ(TrackKeyTarget(TrackKey::Down, 5, 5, 3), 5);
    EXPECT_EQ(TrackKeyTarget(TrackKey::Up, 1, 5, 3), 1);
    EXPECT_EQ(TrackKeyTarget(TrackKey::PageDown, 2, 5, 3), 5);
    EXPECT_EQ(TrackKeyTarget(TrackKey::PageUp, 5, 5, 3), 2);
    EXPECT_EQ(TrackKeyTarget(TrackKey::End, 0, 5, 3), 5);
    EXPECT_EQ(TrackKeyTarget(TrackKey::Down, 3, 0, 3), 0);
}

TEST(TrackPaste, LinesAndTheCut) {
    // CR, LF and CRLF all end a line, empty lines are dropped, and splitting stops at a NUL byte.
    // TitleLines ends every title with LF.
    EXPECT_EQ(SplitPasteLines("a\r\nb\n\n\rc\r"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SplitPasteLines("\r\n\n").empty());
    EXPECT_EQ(SplitPasteLines(std::string("a\nb\0c", 5)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(TitleLines({"one", "two"}), "one\ntwo\n");

    // 254 ASCII bytes then a double-byte character: byte 255 would split it, so it goes whole.
    const std::string kanji = Sjis("秋");
    std::string t = std::string(254, 'x') + kanji;
    EXPECT_TRUE(CutTitle(t));
    EXPECT_EQ(t.size(), 254u);
    // A trail byte in the lead bytes' range does not fool the walk: 127 kanji + "A" fit 255.
    std::string k;
    for (int i = 0; i < 130; ++i) k += Sjis("日");  // 0x93 0xFA
    // The insert at byte 254 puts "A" right after 127 two-byte characters, so a walk that pairs
    // bytes from the start keeps 255 bytes ending in "A".
    k.insert(254, "A");
    EXPECT_TRUE(CutTitle(k));
    EXPECT_EQ(k.size(), 255u);
    EXPECT_EQ(k.back(), 'A');
    std::string fits(255, 'y');
    // Exactly 255 bytes needs no cut, so CutTitle reports false and leaves the text as it is.
    EXPECT_FALSE(CutTitle(fits));
}

TEST(TrackPaste, WritesConsecutiveTracksAndStopsAtTheLast) {
    std::map<int, std::string> wrote;
    std::vector<std::string> said;
    PasteCalls calls;
    calls.write = [&](int track, std::string& title) {
        wrote[track] = title;
        return 0;
    };
    calls.say = [&](const std::string& s) { said.push_back(s); };
    // Line i goes to track first + i. Writing stops after the last track, 10, and the spare lines
    // are dropped without a message.
    EXPECT_EQ(PasteTitleLines("one\ntwo\nthree\nfour\n", 9, 10, calls), 0);
    EXPECT_EQ(wrote, (std::map<int, std::string>{{9, "one"}, {10, "two"}}));
    EXPECT_TRUE(said.empty());

    wrote.clear();
    // A 300-byte line is cut to 255 with a message naming its track, and the paste goes on with
    // track 4.
    EXPECT_EQ(PasteTitleLines(std::string(300, 'z') + "\nnext", 3, 10, calls), 0);
    EXPECT_EQ(said, std::vector<std::string>{"Maximum number of input characters has exceeded 255 by track title 3"});
    EXPECT_EQ(wrote[3].size(), 255u);
    EXPECT_EQ(wrote[4], "next");
}

TEST(TrackPaste, AFailureEndsThePasteWithItsMessage) {
    struct Case {
        int failAt, code, want;
        const char* said;
    };
    // A failure on the first track, 2, returns the unit's code itself, while a failure on a later
    // track returns kPasteLaterTrackFailed. Codes -8008 and -8502 name the track and -9015 and
    // -9011 do not. Any other code, here -1, gives the generic input message.
    const Case cases[] = {
        {2, -8008, -8008, "text write error by track title 2"},
        {3, -8502, kPasteLaterTrackFailed,
         "Maximum character information size has exceeded (2000 characters) by track title 3"},
        {2, -9015, -9015, "Cannot execute."},
        {3, -9011, kPasteLaterTrackFailed, "No response from unit."},
        {2, -1, -1, "Character information input error"},
    };
    for (const Case& c : cases) {
        std::vector<int> wrote;
        std::vector<std::string> said;
        PasteCalls calls;
        calls.write = [&](int track, std::string&) {
            if (track == c.failAt) return c.code;
            wrote.push_back(track);
            return 0;
        };
        calls.say = [&](const std::string& s) { said.push_back(s); };
        EXPECT_EQ(PasteTitleLines("a\nb\nc\nd", 2, 10, calls), c.want) << c.code;
        EXPECT_EQ(said, std::vector<std::string>{c.said});
        // No track after the failing one is written.
        EXPECT_EQ(wrote.size(), static_cast<size_t>(c.failAt - 2));
    }
}

TEST(TrackTitleErrors, MessagesOfATypedTitle) {
    struct Case {
        int code;
        uint16_t state;
        const char* want;
    };
    // Only -9015 depends on the state: 0x0500 gives the recording-pause text and 0x0100 the plain
    // one. Both -9012 and -8010 read as "No disc".
    const Case cases[] = {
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
        {-4, 0, "Character information input error"},
    };
    for (const Case& c : cases) EXPECT_EQ(TitleWriteErrorText(c.code, c.state), c.want) << c.code;
}

TEST(TrackTitleEdit, WhenATitleMayBeOpened) {
    // md, recording, full, cdList, slots, playMode
    EXPECT_TRUE(TitleEditAllowed(true, false, true, false, 1, 0x80));
    // On MD, recording with the flag that follows it set refuses the edit, and recording with it
    // clear allows it. When not recording, the play mode decides: 0x80 allows the edit and 0x00
    // refuses it. A CD list needs more than one slot.
    EXPECT_FALSE(TitleEditAllowed(true, true, true, false, 1, 0x80));
    EXPECT_TRUE(TitleEditAllowed(true, true, false, false, 1, 0x80));
    EXPECT_FALSE(TitleEditAllowed(true, false, false, false, 1, 0x00));
    EXPECT_TRUE(TitleEditAllowed(false, false, false, true, 5, 0x00));
    EXPECT_FALSE(TitleEditAllowed(false, false, false, true, 1, 0x00));
}
