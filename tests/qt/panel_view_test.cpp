// The control panel in the running program against the simulated decks on the virtual clock:
// its keys reach the decks, what the MD's recording dims, the PC drive's held search key, drops
// on the editing keys, the refresh question, the keyboard and what a screen reader reads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QPointer>
#include <QTest>

#include "app_fixture.h"
#include "link/link_codec.h"
#include "md/md_unit.h"
#include "platform/fake_audio_cd.h"
#include "sim/sim_md_deck.h"
#include "shell/main_bar_model.h"
#include "units/deck_document.h"
#include "views/qt/panel_dialogs.h"
#include "views/qt/panel_view.h"

namespace {

using namespace apptest;

class PanelView : public AppFixture {
protected:
    std::unique_ptr<FakeAudioCd> drive;  // outlives the application
    void TearDown() override {
        SetPanelDialogWatch(nullptr);
        AppFixture::TearDown();
    }
    std::unique_ptr<CPanelView> Panel(uint32_t kind, SubWindow window) {
        const CViewContext ctx{*app->Doc(), *app->Hints(), app->Gate(), *app, settings};
        auto panel = std::make_unique<CPanelView>(ctx, kind, app->Window(window));
        panel->show();
        return panel;
    }
    // Lets the simulated decks act for ms of virtual time, the link's step taking what they say.
    void Settle(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 20) {
            clock.SleepMs(20);
            app->LinkTick();
        }
    }
    int MdOperation() { return Sim().Md()->StateWord() & 0x0F00; }
    static void Click(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(PanelView, PlayAndStopReachTheMdDeckAndLightThePlayKey) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    auto panel = Panel(kKindMd, SubWindow::Md);
    EXPECT_EQ(panel->Look(kItemPlay), PanelLook::Normal);

    Click(panel->Button(kItemPlay));
    Settle(600);
    EXPECT_EQ(MdOperation(), 0x0100);
    EXPECT_EQ(panel->Look(kItemPlay), PanelLook::Lit);
    EXPECT_EQ(panel->Look(kItemRefresh), PanelLook::Dimmed);  // no refresh while playing

    Click(panel->Button(kItemStop));
    Settle(600);
    EXPECT_EQ(MdOperation(), 0x0000);
    EXPECT_EQ(panel->Look(kItemPlay), PanelLook::Normal);
}

TEST_F(PanelView, HeldSearchKeyOfTheMdLastsUntilTheKeyComesUp) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    auto panel = Panel(kKindMd, SubWindow::Md);
    // The keys sent to the MD deck from frame `from` on, as wire bytes (the MD family sends the
    // key release as 0x00).
    auto keys = [&](size_t from) {
        std::vector<int> out;
        const auto& frames = Sim().ReceivedFrames();
        for (size_t i = from; i < frames.size(); ++i)
            if (frames[i].size() > 4 && static_cast<uint8_t>(frames[i][3]) == UnitBusAddressTo(5)) {
                const uint8_t wire = static_cast<uint8_t>(frames[i][4]);
                if ((WireToCommand(LinkFamily::Md, wire) & 0xFF00) == 0x0200) out.push_back(wire);
            }
        return out;
    };
    const size_t from = FramesSent();
    QTest::mousePress(panel->Button(kItemSearchFwd), Qt::LeftButton);
    Settle(500);
    const int search = CommandToWire(LinkFamily::Md, 0x0213);
    EXPECT_EQ(keys(from), (std::vector<int>{search}));  // held: no release yet
    QTest::mouseRelease(panel->Button(kItemSearchFwd), Qt::LeftButton);
    Settle(200);
    EXPECT_EQ(keys(from), (std::vector<int>{search, 0x00}));
}

TEST_F(PanelView, APressMakesItsDeckTheActiveOne) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    app->ShowSubWindow(SubWindow::Md);
    ASSERT_EQ(app->Mode(), kModeMd);
    auto cd = Panel(kKindCd, SubWindow::Cd);
    Click(cd->Button(kItemStop));
    EXPECT_EQ(app->Mode(), kModeCd);
    EXPECT_FALSE(app->IsWindowOpen(SubWindow::Md));
}

TEST_F(PanelView, PressBesideTheKeysDropsTheDecksSelections) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    auto panel = Panel(kKindMd, SubWindow::Md);
    std::vector<std::pair<uint32_t, uint32_t>> heard;
    const ViewId me = app->Hints()->Subscribe([&](const ViewHint& h) {
        if (h.nHint == kHintUpdate && h.pUpdate) heard.push_back({h.pUpdate->dwCode, h.pUpdate->dwDetail});
    });
    QTest::mousePress(panel.get(), Qt::LeftButton, {}, QPoint(2, 175));  // between stop and record
    QTest::mouseRelease(panel.get(), Qt::LeftButton, {}, QPoint(2, 175));
    app->Hints()->Unsubscribe(me);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 0x021E0000u);
    EXPECT_EQ(heard[0].second, 11u);
    // A press on a key (a dimmed one included) is not a press beside them.
    heard.clear();
    const ViewId again = app->Hints()->Subscribe([&](const ViewHint& h) {
        if (h.nHint == kHintUpdate && h.pUpdate && h.pUpdate->dwDetail == 11) heard.push_back({h.pUpdate->dwCode, 11});
    });
    ASSERT_FALSE(panel->Button(kItemErase)->isEnabled());
    const PanelButton& erase = PanelRow(kItemErase);
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(erase.x + 2, erase.y + 2));
    app->Hints()->Unsubscribe(again);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PanelView, EditingKeysAreDimmedWhileTheMdRecords) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    auto md = Panel(kKindMd, SubWindow::Md);
    auto cd = Panel(kKindCd, SubWindow::Cd);
    app->Doc()->Md().SetTrackAttr(2, 0x0800, 0);  // a selected track: erase would be allowed
    app->Hints()->UpdateAllViews(kNoSender, CUpdateHint{kKindMd | kViewControlPanel, 12});
    EXPECT_TRUE(md->Button(kItemErase)->isEnabled());

    Sim().MdKey(0x0221, clock.Now());  // record: the deck waits in recording pause
    Settle(600);
    Sim().MdKey(0x0203, clock.Now());  // and records
    Settle(600);
    ASSERT_EQ(MdOperation(), 0x0400);
    EXPECT_EQ(md->Look(kItemPlay), PanelLook::Lit);
    EXPECT_EQ(md->Look(kItemRecord), PanelLook::Lit);
    for (int item = kItemMove; item <= kItemErase; ++item) {
        EXPECT_EQ(md->Look(item), PanelLook::Dimmed) << item;
        EXPECT_FALSE(md->Button(item)->isEnabled()) << item;
    }
    // The CD's refresh would read over the recording's source.
    EXPECT_EQ(cd->Look(kItemRefresh), PanelLook::Dimmed);

    // A dimmed key does nothing, not even the dialog.
    int asked = 0;
    SetPanelDialogWatch([&](int, const std::vector<int>&) { return ++asked, IDCANCEL; });
    md->PressItem(kItemErase);
    md->ReleaseItem(kItemErase);
    EXPECT_EQ(asked, 0);
}

TEST_F(PanelView, HeldSearchKeyOfThePcDriveSeeksOnTheClockUntilReleased) {
    drive = std::make_unique<FakeAudioCd>(clock);
    drive->InsertDisc({75 * 300, 75 * 240});
    cdDrive = drive.get();
    ASSERT_EQ(Start(), StartupEnd::Running);
    ASSERT_NE(app->Doc()->PcDrive(), nullptr);
    ASSERT_TRUE(app->Doc()->PcDrive()->IsOpen());
    auto pc = Panel(kKindPcCd, SubWindow::PcCd);
    QAbstractButton* fwd = pc->Button(kItemSearchFwd);
    ASSERT_NE(fwd, nullptr);
    ASSERT_TRUE(fwd->isEnabled());
    auto position = [&] {
        int track = 0, m = 0, s = 0;
        app->Doc()->PcDrive()->GetPosition(track, m, s);
        return track * 10000 + m * 60 + s;
    };
    ASSERT_EQ(position(), 10000);

    QTest::mousePress(fwd, Qt::LeftButton);
    EXPECT_EQ(position(), 10000);  // the first seek waits for its beat
    clock.SleepMs(1000);           // ten beats of the repeat
    EXPECT_TRUE(QTest::qWaitFor([&] { return position() == 10040; }, 2000)) << position();
    // The time shown followed the search (every fifth seek).
    EXPECT_EQ(app->Doc()->PcCd()->GetElapsed(), 40);

    QTest::mouseRelease(fwd, Qt::LeftButton);
    clock.SleepMs(1000);
    QTest::qWait(100);
    EXPECT_EQ(position(), 10040);
}

TEST_F(PanelView, MdTracksDroppedOnTheEraseKeyOpenTheEraseDialogForThem) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    auto md = Panel(kKindMd, SubWindow::Md);
    CMdUnit& deck = app->Doc()->Md();
    deck.SetTrackAttr(2, 0x0800, 0);
    deck.SetTrackAttr(3, 0x0800, 0);
    // As the track list tells the panel of its selection.
    app->Hints()->UpdateAllViews(kNoSender, CUpdateHint{kKindMd | kViewControlPanel, 12});
    struct Asked {
        int dialog;
        std::vector<int> tracks;
        bool windowEnabled;
    };
    std::vector<Asked> asked;
    CDiscWin* win = app->Window(SubWindow::Md);
    SetPanelDialogWatch([&](int dialog, const std::vector<int>& tracks) {
        asked.push_back({dialog, tracks, win->isEnabled()});
        return IDOK;
    });

    // Over the keys during the drag: the one that takes it lights, the others show normal.
    EXPECT_EQ(md->DrawnLook(kItemDivide), PanelLook::Dimmed);
    md->DragFeedback(kKindMd, kViewTrackList, kItemErase);
    EXPECT_EQ(md->DrawnLook(kItemErase), PanelLook::Lit);
    EXPECT_EQ(md->DrawnLook(kItemDivide), PanelLook::Normal);
    md->DragFeedback(kKindMd, kViewTrackList, kItemMove);  // two tracks cannot be moved
    EXPECT_EQ(md->DrawnLook(kItemMove), PanelLook::Normal);
    md->DragFeedback(kKindMd, kViewTrackList, -1);
    EXPECT_EQ(md->DrawnLook(kItemDivide), PanelLook::Dimmed);

    EXPECT_TRUE(md->DropOnItem(kKindMd, kViewTrackList, 0, {2, 3}, kItemErase));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].dialog, kDialogErase);
    EXPECT_EQ(asked[0].tracks, (std::vector<int>{2, 3}));
    EXPECT_FALSE(asked[0].windowEnabled);  // the window waits for its dialog
    EXPECT_TRUE(win->isEnabled());

    // Refused: two selected tracks cannot be moved, CD tracks are not the MD's.
    EXPECT_FALSE(md->DropOnItem(kKindMd, kViewTrackList, 0, {2, 3}, kItemMove));
    EXPECT_FALSE(md->DropOnItem(kKindCd, kViewTrackList, 1, {2}, kItemErase));
    EXPECT_EQ(asked.size(), 1u);

    // The key itself opens the same dialog.
    Click(md->Button(kItemErase));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].dialog, kDialogErase);
}

TEST_F(PanelView, RefreshOfASingleCdAsksFirstAndNoKeepsTheTypedTitles) {
    ASSERT_EQ(Start(CdChanger(1)), StartupEnd::Running);
    CCdUnit& cd = app->Doc()->Cd();
    std::string title = "MY TYPED TITLE";
    ASSERT_EQ(cd.SetDiscTitle(0, title, 0), 0);
    auto panel = Panel(kKindCd, SubWindow::Cd);
    const size_t shown = prompts.Shown().size();
    const size_t frames = FramesSent();
    prompts.Answer(IDNO);
    Click(panel->Button(kItemRefresh));
    ASSERT_EQ(prompts.Shown().size(), shown + 1);
    const MessageBoxRequest& box = prompts.Shown().back();
    EXPECT_EQ(box.strText, "All input text information will be cleared. Continue processing?");
    EXPECT_EQ(box.strCaption, "Update text information.");
    EXPECT_EQ(box.buttons, MbButtons::YesNo);
    EXPECT_EQ(FramesSent(), frames);
    std::string now;
    cd.GetDiscTitle(0, now, 0);
    EXPECT_EQ(now, "MY TYPED TITLE");
}

TEST_F(PanelView, KeyboardMovesBetweenKeysAndPressesThem) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    app->ShowSubWindow(SubWindow::Md);
    auto panel = Panel(kKindMd, SubWindow::Md);
    CDiscWin* win = app->Window(SubWindow::Md);
    // One key takes Tab: the first that can be pressed.
    int tabStops = 0;
    for (int item = 0; item < kPanelItems; ++item)
        if (QAbstractButton* b = panel->Button(item); b && (b->focusPolicy() & Qt::TabFocus)) ++tabStops;
    EXPECT_EQ(tabStops, 1);
    EXPECT_TRUE(panel->Button(kItemRefresh)->focusPolicy() & Qt::TabFocus);

    panel->Button(kItemRefresh)->setFocus();
    QTest::keyClick(win->focusWidget(), Qt::Key_Down);
    EXPECT_EQ(win->focusWidget(), panel->Button(kItemEject));
    QTest::keyClick(win->focusWidget(), Qt::Key_Up);
    QTest::keyClick(win->focusWidget(), Qt::Key_Up);  // past the first key to the last
    EXPECT_EQ(win->focusWidget(), panel->Button(kItemLabel));
    EXPECT_TRUE(panel->Button(kItemLabel)->focusPolicy() & Qt::TabFocus);  // Tab comes back here

    panel->Button(kItemPlay)->setFocus();
    QTest::keyClick(panel->Button(kItemPlay), Qt::Key_Return);
    Settle(600);
    EXPECT_EQ(MdOperation(), 0x0100);
    QTest::keyClick(panel->Button(kItemStop), Qt::Key_Space);
    Settle(600);
    EXPECT_EQ(MdOperation(), 0x0000);
}

TEST_F(PanelView, ScreenReaderReadsAToolBarOfNamedButtons) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    app->ShowSubWindow(SubWindow::Md);
    auto panel = Panel(kKindMd, SubWindow::Md);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(panel.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Control panel"));
    QStringList names;
    bool eraseDisabled = false;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* c = bar->child(i);
        if (c->state().invisible) continue;
        EXPECT_EQ(c->role(), QAccessible::Button);
        names << c->text(QAccessible::Name);
        if (c->text(QAccessible::Name) == QStringLiteral("Erase")) eraseDisabled = c->state().disabled;
    }
    EXPECT_EQ(names, (QStringList{"Update text information", "Eject", "Previous track", "Next track",
                                  "Search forward", "Search back", "Play", "Pause", "Stop", "Record",
                                  "Move track", "Divide track", "Combine tracks", "A-B erase", "Erase",
                                  "Print label"}));
    EXPECT_TRUE(eraseDisabled);  // nothing selected

    // A lit key reads as pressed, and the press action presses it.
    auto playKey = [&] {
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->text(QAccessible::Name) == QStringLiteral("Play")) return bar->child(i);
        return static_cast<QAccessibleInterface*>(nullptr);
    };
    ASSERT_NE(playKey(), nullptr);
    EXPECT_FALSE(playKey()->state().pressed);
    ASSERT_NE(playKey()->actionInterface(), nullptr);
    playKey()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Settle(600);
    EXPECT_EQ(MdOperation(), 0x0100);
    EXPECT_TRUE(playKey()->state().pressed);
}

TEST_F(PanelView, PanelsInTheWindowsAreGoneBeforeTheDocumentAtShutdown) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    const CViewContext ctx{*app->Doc(), *app->Hints(), app->Gate(), *app, settings};
    QPointer<CPanelView> panel = new CPanelView(ctx, kKindMd, app->Window(SubWindow::Md));
    // The panel leaves the broadcast as it goes: by the time the document and the hints go, it
    // must be gone, or it would leave a broadcast that no longer exists.
    app->Shutdown();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(app->Window(SubWindow::Md), nullptr);
}

}  // namespace
