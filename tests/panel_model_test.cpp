// The control panel's decisions: the buttons of each deck's panel in each transport state, what
// the MD's recording, dubbing and editing dim, what a press does, which drops are taken, and the
// held search key's repeat.
#include <gtest/gtest.h>

#include <string>

#include "units/deck_host.h"
#include "views/panel_model.h"
#include "views/view_hints.h"

namespace {

// One character per item 0 to 17: '.' hidden, 'n' normal, 'd' dimmed, 'L' lit.
std::string Looks(const PanelState& s) {
    std::string out;
    for (int i = 0; i < kPanelItems; ++i) {
        switch (PanelItemLook(s, i)) {
        case PanelLook::Hidden: out += '.'; break;
        case PanelLook::Normal: out += 'n'; break;
        case PanelLook::Dimmed: out += 'd'; break;
        case PanelLook::Lit: out += 'L'; break;
        }
    }
    return out;
}

PanelState Md(int play, int tracks, int selected) {
    PanelState s;
    s.deckKind = kKindMd;
    s.nPlayState = play;
    s.nMdPlayState = play;
    s.bDiscRead = play != 0x0300;
    s.nTracks = tracks;
    s.nSelected = selected;
    return s;
}

PanelState Cd(uint32_t kind, int slots, int play, int mdPlay = 0, bool dubbing = false) {
    PanelState s;
    s.deckKind = kind;
    s.nSlots = slots;
    s.nPlayState = play;
    s.nMdPlayState = mdPlay;
    s.bMdDubbing = dubbing;
    s.bDiscRead = true;
    return s;
}

TEST(PanelModel, RowsOfEachDecksPanel) {
    EXPECT_EQ(PanelItems(kKindMd).size(), 18u);
    EXPECT_EQ(PanelItems(kKindPcCd).size(), 11u);
    const auto cd = PanelItems(kKindCd);
    EXPECT_EQ(cd.size(), 10u);
    EXPECT_FALSE(PanelHasItem(kKindCd, kItemEject));
    EXPECT_TRUE(PanelHasItem(kKindPcCd, kItemEject));
    EXPECT_FALSE(PanelHasItem(kKindPcCd, kItemRecord));
    // Every button lies inside the 58-pixel strip, and the ones shown together do not overlap.
    for (int i : PanelItems(kKindMd)) {
        const PanelButton& a = PanelRow(i);
        EXPECT_LE(a.x + a.w, kPanelWidth) << i;
        for (int j : PanelItems(kKindMd)) {
            const PanelButton& b = PanelRow(j);
            if (j <= i || (i <= 1 && j <= 1)) continue;
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

TEST(PanelModel, ColumnOfEachTransportState) {
    const std::pair<int, int> cases[] = {{0x0000, 0}, {0x0080, 0}, {0x0100, 1}, {0x0600, 1}, {0x0200, 2},
                                         {0x0400, 3}, {0x0500, 4}, {0x0300, 5}, {0x20C0, 0}};
    for (const auto& [state, column] : cases) EXPECT_EQ(PanelColumn(state), column) << std::hex << state;
}

struct LookCase {
    const char* what;
    PanelState state;
    const char* looks;
};

TEST(PanelModel, MdPanelInEachState) {
    PanelState refused = Md(0x0500, 5, 1);
    refused.bMdDubbing = true;
    refused.bMdEraseRefused = true;
    PanelState registered = refused;
    registered.bMdEraseRefused = false;
    PanelState editing = Md(0x0000, 5, 0);
    editing.bEditDimmed = true;
    PanelState blink = Md(0x0400, 5, 1);
    blink.bBlink = true;
    const LookCase cases[] = {
        {"stopped, nothing selected", Md(0x0000, 5, 0), "..nnnnnnnnnnndnddn"},
        {"stopped, one selected", Md(0x0000, 5, 1), "..nnnnnnnnnnndndnn"},
        {"stopped, three selected", Md(0x0000, 5, 3), "..nnnnnnnnnnddddnn"},
        {"stopped, one track", Md(0x0000, 1, 0), "..nnnnnnnnnndddddn"},
        {"playing", Md(0x0100, 5, 1), "..dnnnnnLnndnnnnnn"},
        {"paused", Md(0x0200, 5, 1), "..nnnnnnLLndnnnnnn"},
        {"recording", Md(0x0400, 5, 1), "..ddddddLnnLdddddn"},
        {"recording, blink phase", blink, "..ddddddLnnndddddn"},
        {"registered for dubbing", registered, "..ddddddLLnnddddnn"},
        {"record-paused, recorded track selected", refused, "..ddddddLLnndddddn"},
        {"no disc", Md(0x0300, 0, 0), "..nnnnnnnnnndddddn"},
        {"while a dialog edits", editing, "..nnnnnnnnnddddddn"},
    };
    for (const LookCase& c : cases) EXPECT_EQ(Looks(c.state), c.looks) << c.what;
}

TEST(PanelModel, CdAndPcPanelsInEachState) {
    PanelState list = Cd(kKindCd, 5, 0x0100);
    list.bDiscListShown = true;
    PanelState otherDisc = Cd(kKindCd, 5, 0x0000, 0x0000, true);
    otherDisc.bSameDisc = false;
    const LookCase cases[] = {
        {"single player stopped", Cd(kKindCd, 1, 0x0000), "..n.ddnnnnn......."},
        {"changer with its disc list, playing", list, ".nd.nnnnLnn......."},
        {"changer playing the source of a dubbing", Cd(kKindCd, 5, 0x0100, 0x0400, true), "n.d.ddddLdd......."},
        {"changer showing another disc while the MD dubs", otherDisc, "n.d.ddddddd......."},
        {"stopped while the MD records on its own", Cd(kKindCd, 1, 0x0000, 0x0400), "..d.ddnnnnn......."},
        {"PC drive stopped", Cd(kKindPcCd, 1, 0x0000), "..nnddnnnnn......."},
        {"PC drive paused", Cd(kKindPcCd, 1, 0x0200), "..nnnnnnLLn......."},
        {"PC drive playing while the MD records its track", Cd(kKindPcCd, 1, 0x0100, 0x0400, true), "..ddddddLdd......."},
    };
    for (const LookCase& c : cases) EXPECT_EQ(Looks(c.state), c.looks) << c.what;
}

TEST(PanelModel, WhatAPressDoes) {
    PanelState cdRead = Cd(kKindCd, 5, 0);
    PanelState cdUnread = cdRead;
    cdUnread.bDiscRead = false;
    PanelState refused = Md(0x0500, 5, 1);
    refused.bMdEraseRefused = true;
    struct Case {
        const char* what;
        PanelState state;
        int item;
        PanelAction action;
        int key;
        bool activate;
    };
    const Case cases[] = {
        {"MD refresh", Md(0, 5, 0), kItemRefresh, PanelAction::Refresh, 0, true},
        {"single CD refresh asks", Cd(kKindCd, 1, 0), kItemRefresh, PanelAction::AskThenRefresh, 0, true},
        {"changer, unread disc", cdUnread, kItemRefresh, PanelAction::Refresh, 0, true},
        {"changer, read disc asks", cdRead, kItemRefresh, PanelAction::AskThenRefresh, 0, true},
        {"PC drive refresh asks", Cd(kKindPcCd, 1, 0), kItemRefresh, PanelAction::AskThenRefresh, 0, true},
        {"changer view toggle", cdRead, kItemDiscList, PanelAction::ToggleDiscView, 0, true},
        {"play", Cd(kKindCd, 1, 0), kItemPlay, PanelAction::Transport, 1, true},
        {"search forward", Cd(kKindPcCd, 1, 0x0100), kItemSearchFwd, PanelAction::Transport, 0x13, true},
        {"eject", Md(0, 5, 0), kItemEject, PanelAction::Transport, 0x40, true},
        {"record does not activate", Md(0, 5, 0), kItemRecord, PanelAction::Transport, 0x21, false},
        {"stop while the deck records", Md(0x0400, 5, 0), kItemStop, PanelAction::Transport, 2, false},
        {"CD keys while the MD dubs", Cd(kKindCd, 1, 0x0100, 0x0400, true), kItemStop, PanelAction::None, 0, true},
        {"MD keys while it dubs", [] { PanelState s = Md(0x0400, 5, 0); s.bMdDubbing = true; return s; }(),
         kItemStop, PanelAction::Transport, 2, false},
        {"erase", Md(0, 5, 1), kItemErase, PanelAction::OpenDialog, 0, true},
        {"erase of recorded tracks in record pause", refused, kItemErase, PanelAction::CantDeleteRecorded, 0, false},
        {"label", Md(0, 5, 0), kItemLabel, PanelAction::PrintLabel, 0, true},
        {"no eject key on the CD panel", Cd(kKindCd, 1, 0), kItemEject, PanelAction::None, 0, false},
    };
    for (const Case& c : cases) {
        const PanelPress p = PanelPressItem(c.state, c.item);
        EXPECT_EQ(p.action, c.action) << c.what;
        if (c.action == PanelAction::Transport) {
            EXPECT_EQ(p.nKey, c.key) << c.what;
        }
        if (c.action != PanelAction::None || c.activate) {
            EXPECT_EQ(p.bActivate, c.activate) << c.what;
        }
    }
    EXPECT_EQ(PanelActivateCode(kKindCd), 2);
    EXPECT_EQ(PanelActivateCode(kKindPcCd), 3);
    EXPECT_EQ(PanelActivateCode(kKindMd), 4);
}

TEST(PanelModel, DropsEachButtonTakes) {
    struct Case {
        const char* what;
        PanelState state;
        uint32_t sourceKind, sourceView;
        int item;
        bool taken;
    };
    const Case cases[] = {
        {"MD tracks on erase", Md(0, 5, 2), kKindMd, kViewTrackList, kItemErase, true},
        {"MD tracks on move", Md(0, 5, 1), kKindMd, kViewTrackList, kItemMove, true},
        {"three MD tracks on combine", Md(0, 5, 3), kKindMd, kViewTrackList, kItemCombine, false},
        {"MD tracks on eject", Md(0, 5, 1), kKindMd, kViewTrackList, kItemEject, false},
        {"MD disc on eject", Md(0, 5, 0), kKindMd, kViewDiscList, kItemEject, true},
        {"MD disc on erase", Md(0, 5, 1), kKindMd, kViewSingleDisc, kItemErase, true},
        {"MD disc on erase, nothing selected", Md(0, 5, 0), kKindMd, kViewSingleDisc, kItemErase, false},
        {"CD tracks on the MD panel", Md(0, 5, 1), kKindCd, kViewTrackList, kItemErase, false},
        {"PC disc on its eject", Cd(kKindPcCd, 1, 0), kKindPcCd, kViewSingleDisc, kItemEject, true},
        {"CD disc: no eject key", Cd(kKindCd, 5, 0), kKindCd, kViewDiscList, kItemEject, false},
        {"PC tracks on its eject", Cd(kKindPcCd, 1, 0), kKindPcCd, kViewTrackList, kItemEject, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelDropAccepted(c.state, c.sourceKind, c.sourceView, c.item), c.taken) << c.what;

    EXPECT_EQ(PanelDropOutcome(kDropTracksOnPanel, kKindMd, kItemDivide).action, PanelDropAction::OpenDialog);
    EXPECT_EQ(PanelDropOutcome(kDropTracksOnPanel, kKindMd, kItemDivide).nItem, kItemDivide);
    EXPECT_EQ(PanelDropOutcome(kDropTracksOnPanel, kKindMd, kItemEject).action, PanelDropAction::None);
    EXPECT_EQ(PanelDropOutcome(kDropDiscOnPanel, kKindMd, kItemEject).action, PanelDropAction::EjectKey);
    EXPECT_EQ(PanelDropOutcome(kDropDiscOnPanel, kKindPcCd, kItemEject).action, PanelDropAction::EjectKey);
    EXPECT_EQ(PanelDropOutcome(kDropDiscOnPanel, kKindCd, kItemEject).action, PanelDropAction::SelectRecordDisc);
    EXPECT_EQ(PanelDropOutcome(kDropDiscOnPanel, kKindMd, kItemErase).nItem, kItemErase);
}

TEST(PanelModel, HeldKeyRepeatsOnTheClockWithoutABurstAfterAStall) {
    CHeldRepeat r;
    EXPECT_EQ(r.Take(5000), 0);  // not started
    r.Start(1000);
    EXPECT_EQ(r.Take(1050), 0);
    EXPECT_EQ(r.Take(1100), 1);
    EXPECT_EQ(r.Take(1350), 2);
    EXPECT_EQ(r.Take(1399), 0);
    // A request held the program for ten seconds: a few seeks, then the beat goes on from there.
    EXPECT_EQ(r.Take(11399), 10);
    EXPECT_EQ(r.Take(11499), 1);
    r.Stop();
    EXPECT_EQ(r.Take(20000), 0);
    // Across the wrap of the 32-bit tick.
    r.Start(0xFFFFFFF0u);
    EXPECT_EQ(r.Take(0x000000D4u), 2);
}

}  // namespace
