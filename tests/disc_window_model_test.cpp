// The sub-windows' decisions without a display: stored places and view modes, the disc view
// chosen, the halves and the height that keeps whole rows.
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "views/disc_window_model.h"

namespace {

TEST(SubWindowKinds, EachKindHasItsEntryAndDefaultPlace) {
    struct Row {
        uint32_t code;
        const char* name;
        WinRect place;
        bool md, combined;
    };
    const Row rows[] = {
        {kWinCd, "CD", {20, 40, 330, 450}, false, false},
        {kWinMd, "MD", {30, 50, 330, 450}, true, false},
        {kWinTuner, "Tuner", {40, 60, 330, 420}, false, false},
        {kWinCdMd, "CD-MD", {50, 70, 650, 470}, true, true},
        {kWinTunerMd, "Tuner-MD", {60, 80, 650, 420}, true, true},
        {kWinOtherMd, "Other-MD", {70, 90, 650, 470}, true, true},
        {kWinTimer, "Timer", {80, 100, 580, 256}, false, false},
        {kWinPcCd, "PCCD", {90, 110, 330, 450}, false, false},
        {kWinPcCdMd, "PCCD-MD", {100, 120, 650, 470}, true, true},
    };
    MemorySettings empty;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SubWindowKind* k = FindSubWindowKind(r.code | 0x00090000);  // found by the top byte
        ASSERT_NE(k, nullptr);
        EXPECT_STREQ(k->name, r.name);
        EXPECT_EQ(k->defaultPosition[0], ' ');
        EXPECT_EQ(StoredWindowPosition(empty, r.code), r.place);
        EXPECT_EQ(KindShowsMd(r.code), r.md);
        EXPECT_EQ(KindIsCombined(r.code), r.combined);
    }
    EXPECT_EQ(FindSubWindowKind(0x0A000000), nullptr);
    EXPECT_EQ(SubWindowKindOf(SubWindow::PcCd), kWinPcCd);
    EXPECT_EQ(SubWindowKindOf(SubWindow::PcCdMd), kWinPcCdMd);
    EXPECT_EQ(SubWindowKindOf(SubWindow::CdMd), kWinCdMd);
}

TEST(SubWindowViewMode, ReadBackPutsAnMdListIntoKanaMode) {
    struct Row {
        uint32_t kind, stored, expected;
    };
    const Row rows[] = {
        {kWinMd, 0x02150000, 0x02090000},    // disc list with both title bits
        {kWinMd, 0x02F60000, 0x020A0000},    // stray upper bits, single-disc view, kanji
        {kWinMd, 0, 0},                      // nothing stored
        {kWinCdMd, 0x04050001, 0x04090001},  // only the MD half's bits change
        {kWinPcCdMd, 0x09F40000, 0x09080000},
        {kWinCd, 0x01150000, 0x01150000},  // a CD word comes back as stored
        {kWinPcCd, 0x08060000, 0x08060000},
    };
    for (const Row& r : rows) EXPECT_EQ(ReadBackViewMode(r.kind, r.stored), r.expected) << std::hex << r.stored;
}

TEST(SubWindowViewMode, DiscViewFollowsTheWordAndTheDeck) {
    struct Row {
        uint32_t word;
        int discs;
        DiscViewChoice view;
    };
    const Row rows[] = {
        {0x02010000, 5, DiscViewChoice::List},   {0x02010000, 1, DiscViewChoice::Single},
        {0x02020000, 5, DiscViewChoice::Single}, {0x02030000, 5, DiscViewChoice::Single},
        {0x02000000, 5, DiscViewChoice::Single},
    };
    for (const Row& r : rows) EXPECT_EQ(ChooseDiscView(r.word, r.discs), r.view) << std::hex << r.word << " " << r.discs;
}

TEST(SubWindowViewMode, StartingWordAsksForExactlyOneDiscView) {
    struct Row {
        uint32_t kind, readBack;
        bool md;
        int discs;
        uint32_t expected;
    };
    const Row rows[] = {
        {kWinMd, 0, true, 3, 0x02090000},           // nothing stored: kana, disc list on a changer
        {kWinMd, 0, true, 1, 0x020A0000},           // ... single disc otherwise
        {kWinMd, 0x02090000, true, 1, 0x02090000},  // the list stays asked for on a one-disc deck
        {kWinMd, 0x020A0000, true, 3, 0x020A0000},
        {kWinCd, 0, false, 5, 0x01020000},          // a CD window without a word
        {kWinCd, 0x01030000, false, 5, 0x01020000},  // both bits: the single-disc view
        {kWinCd, 0x01010000, false, 5, 0x01010000},
        {kWinCdMd, 0x02090000, true, 3, 0x04090000},  // the window's kind replaces the stored one
    };
    for (const Row& r : rows)
        EXPECT_EQ(StartingViewMode(r.kind, r.readBack, r.md, r.discs), r.expected) << std::hex << r.readBack << " " << r.discs;
}

TEST(SubWindowViewMode, TitleModeAndDiscViewChangesKeepTheRest) {
    EXPECT_EQ(WithTitleMode(0x02090000, kModeKanji), 0x02050000u);
    EXPECT_EQ(WithTitleMode(0x02050000, 0x00080000 | 0x00010000), 0x02090000u);  // only the mode bits
    EXPECT_EQ(ToggledDiscView(0x02090000), 0x020A0000u);
    EXPECT_EQ(ToggledDiscView(0x020A0000), 0x02090000u);
    EXPECT_EQ(ExportTitleKind(0x02090000), 1);
    EXPECT_EQ(ExportTitleKind(0x02050000), 0);
    EXPECT_EQ(ExportTitleKind(0x020D0000), 0);
}

TEST(SubWindowViewMode, CombinedWindowKeepsBothHalvesInOneValue) {
    const uint32_t packed = PackCombinedViewMode(0x04090000, 0x04060000);
    EXPECT_EQ(packed, 0x04090406u);
    const CombinedViewMode back = UnpackCombinedViewMode(packed);
    EXPECT_EQ(back.md, 0x04090000u);
    EXPECT_EQ(back.source, 0x04060000u);
}

TEST(SubWindowSettings, StoredStateComesBackAsTheWindowLeftIt) {
    MemorySettings s;
    SubWindowState md{{31, 52, 400, 493}, {0x02060000, 0}};
    SaveSubWindowState(s, kWinMd, md);
    EXPECT_EQ(s.GetString(kSubWindowPositionSection, "MD", ""), "31,52,400,493");
    EXPECT_EQ(s.GetInt(kSubWindowViewModeSection, "MD", 0), 0x02060000);
    const SubWindowState mdBack = LoadSubWindowState(s, kWinMd);
    EXPECT_EQ(mdBack.place, md.place);
    EXPECT_EQ(mdBack.words[0], 0x020A0000u);  // the MD list comes back in kana mode

    SubWindowState both{{5, 6, 700, 476}, {0x04050000, 0x04060000}};
    SaveSubWindowState(s, kWinCdMd, both);
    EXPECT_EQ(s.GetInt(kSubWindowViewModeSection, "CD-MD", 0), 0x04060405);
    const SubWindowState bothBack = LoadSubWindowState(s, kWinCdMd);
    EXPECT_EQ(bothBack.words[0], 0x04050000u);
    EXPECT_EQ(bothBack.words[1], 0x040A0000u);

    const SubWindowState none = LoadSubWindowState(s, kWinPcCd);
    EXPECT_EQ(none.words[0], 0u);
    EXPECT_EQ(none.place, (WinRect{90, 110, 330, 450}));
}

TEST(SubWindowSettings, UnusablePositionGivesTheDefault) {
    const char* bad[] = {"", "1,2,3", "1,2,3,4,5", "a,b,c,d", "10,10,0,450", "10,10,330,-5", "10,10,330,450x",
                         "10,10,99999,450"};
    for (const char* text : bad) {
        MemorySettings s;
        s.SetString(kSubWindowPositionSection, "CD", text);
        EXPECT_EQ(StoredWindowPosition(s, kWinCd), (WinRect{20, 40, 330, 450})) << text;
    }
    WinRect r;
    EXPECT_TRUE(ParseWindowPosition(" -20,40,330,450", r));
    EXPECT_EQ(r, (WinRect{-20, 40, 330, 450}));
    EXPECT_EQ(FormatWindowPosition(r), "-20,40,330,450");
}

TEST(SubWindowSettings, PlaceOffEveryScreenIsOutOfReach) {
    const std::vector<WinRect> screens = {{0, 0, 1280, 800}, {1280, 0, 1920, 1080}};
    struct Row {
        WinRect place;
        bool reachable;
    };
    const Row rows[] = {
        {{30, 50, 330, 450}, true},
        {{3000, 900, 330, 450}, true},      // on the second screen
        {{3300, 50, 330, 450}, false},      // right of both
        {{-300, 50, 330, 450}, false},      // 30 px left on screen: too little to take
        {{-290, 50, 330, 450}, true},       // 40 px
        {{100, 770, 330, 450}, true},       // its top 30 px on the first
        {{100, 780, 330, 450}, false},      // 20 px
        {{1200, 1000, 330, 450}, true},     // on the second, below the first
    };
    for (const Row& r : rows) EXPECT_EQ(PlaceIsReachable(r.place, screens), r.reachable) << r.place.x << "," << r.place.y;
}

TEST(SubWindowGeometry, HalvesSplitAtHalfTheWidthRoundedDown) {
    const WindowHalves one = SplitHalves({0, 0, 330, 442}, false);
    EXPECT_EQ(one.left, (WinRect{0, 0, 330, 442}));
    EXPECT_EQ(one.right.width, 0);
    const WindowHalves two = SplitHalves({0, 0, 651, 476}, true);
    EXPECT_EQ(two.left, (WinRect{0, 0, 325, 476}));
    EXPECT_EQ(two.right, (WinRect{325, 0, 326, 476}));
    // Each half's views are measured from the half's own left edge.
    EXPECT_EQ(PanelRect(two.right), (WinRect{325, 0, 58, 476}));
    EXPECT_EQ(TrackListRect(two.right).x, 325 + 58);
    EXPECT_EQ(TrackListRect(two.right).Right(), 651 - 13);
}

TEST(SubWindowGeometry, HeightSnapsSoTheListShowsWholeRows) {
    struct Row {
        int asked, snapped;
    };
    // The list starts 153 down; its bottom is 157 + 17 n; the window ends 30 below it, so a height
    // snaps to the nearest such end, up by at most 4 or down by at most 12.
    const Row rows[] = {{426, 426}, {300, 426}, {442, 442}, {450, 442}, {454, 442}, {455, 459},
                        {459, 459}, {476, 476}, {500, 493}, {1000, 1003}};
    for (const Row& r : rows) {
        EXPECT_EQ(SnappedWindowHeight(r.asked), r.snapped) << r.asked;
        EXPECT_EQ(SnappedWindowHeight(r.snapped), r.snapped) << "snapping is stable at " << r.snapped;
    }
    EXPECT_EQ(MinWindowWidth(kWinMd), 283);
    EXPECT_EQ(MinWindowWidth(kWinOtherMd), 380);
    EXPECT_EQ(CloseButtonRect(330), (WinRect{300, 7, 16, 16}));
}

}  // namespace
