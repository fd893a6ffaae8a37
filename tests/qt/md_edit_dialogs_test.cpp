// The MD editing dialogs carried out against the simulated deck: what each sends, the record and
// md1.db following the deck afterwards, the refusals, closing on the deck's notifications, and
// the keyboard and screen-reader side of the skinned dialogs.
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app_fixture.h"
#include "md/md_unit.h"
#include "sim/sim_md_deck.h"
#include "resources/strings.h"
#include "units/title_db.h"
#include "shell/qt/quit_dialog.h"
#include "sim/sim_deck.h"
#include "views/qt/md_edit_dialogs.h"
#include "views/qt/notice_windows.h"

namespace {

// Six tracks of 3:01 to 3:06 with kana titles T1 to T6.
SimLibrary SixTracks(bool writeProtected = false) {
    // Starts from the demo library and replaces only its MD disc. Track t runs 180 + t seconds, so
    // T1 is 181 s and T6 is 186 s. The tests below rely on these times: track 3 is 183 s and track
    // 4 is 184 s.
    SimLibrary lib = DemoLibrary();
    SimMdDisc disc;
    disc.bWriteProtected = writeProtected;
    disc.strKana = "DISC";
    for (int t = 1; t <= 6; ++t) {
        SimTrack tr;
        tr.nSeconds = 180 + t;
        tr.strKana = "T" + std::to_string(t);
        disc.tracks.push_back(tr);
    }
    lib.mdDisc = disc;
    return lib;
}

// Every test starts the application on the six-track disc and drives the real dialogs against the
// simulated deck. Each result is checked twice: once in the deck's own disc (Deck) and once in the
// application's record (Md).
class MdEditDialogs : public apptest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // SetUp reads writeProtected here, so a subclass must set it before calling this SetUp. If
        // startup does not reach Running, the fatal assertion keeps the test body from running.
        ASSERT_EQ(Start(SixTracks(writeProtected)), StartupEnd::Running);
    }
    bool writeProtected = false;
    // Built afresh on each call from the application's document, hints, gate and the fixture's
    // settings. Each dialog runner gets its own context.
    CViewContext Ctx() { return {*app->Doc(), *app->Hints(), app->Gate(), *app, settings}; }
    CMdUnit& Md() { return app->Doc()->Md(); }
    // The disc as the simulated deck holds it. Comparing it with Md() shows whether the record
    // caught up with what the deck did.
    const SimMdDisc& Deck() { return *Sim().Md()->Disc(); }
    // The link timer for `ms` of the deck's time: its notifications arrive and are handled.
    void Settle(int ms = 2000) {
        // Works in 100 ms steps. Settle(2000) makes 20 link ticks, and a length that is not a
        // multiple of 100 rounds up: Settle(250) makes three. Each step advances the test clock
        // first, then lets the link handle the deck's notifications, then runs the Qt events those
        // produce.
        for (int t = 0; t < ms; t += 100) {
            clock.SleepMs(100);
            app->LinkTick();
            QCoreApplication::processEvents();
        }
    }
    void Mark(std::initializer_list<int> tracks) {
        // ORs kAttrRegistered into each track's attributes. Other bits survive, and a track marked
        // earlier stays marked. The dialogs here are called with an empty track list and act on
        // the marked tracks: marking 2 and 5 erases T2 and T5.
        for (int t : tracks) Md().SetTrackAttr(t, Md().GetTrackAttr(t, 0) | kAttrRegistered, 0);
    }
    // Runs a dialog; `drive` acts on it once it is up (modal: its rehearsal, sent before, lets
    // other events run while it waits).
    int Run(const std::function<int()>& run, const std::function<void(CMdEditDialog&)>& drive) {
        // run() blocks in the dialog's modal loop, so a zero-interval timer is the only way in. It
        // fires on each pass of that loop until a CMdEditDialog is the active modal widget, then
        // stops so drive runs once. If the dialog never comes up, driven stays false and the
        // expectation after run() fails.
        bool driven = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = dynamic_cast<CMdEditDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            poll.stop();
            driven = true;
            drive(*d);
        });
        poll.start();
        // Returns only once the dialog has closed, whether drive closed it or the deck did. r is
        // the dialog's result code.
        const int r = run();
        EXPECT_TRUE(driven);
        return r;
    }
    static void Press(QWidget& dlg, const char* button) {
        // Matches on the button's visible text and clicks the first match. When nothing matches,
        // the failure is non-fatal and the test goes on.
        for (auto* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QLatin1String(button)) return QTest::mouseClick(b, Qt::LeftButton);
        ADD_FAILURE() << "no button " << button;
    }
    // Collects the text of each prompt the fixture's prompt recorder saw, in order. An empty list
    // means no refusal was shown.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& b : prompts.Shown()) texts.push_back(b.strText);
        return texts;
    }
    // Reads set 1 at index track + 1, so the index is one past the track number it is given.
    std::string Kana(const CDiscRecord& r, int track) {
        std::string s;
        r.GetText(1, track + 1, s);
        return s;
    }
    // The record and its copy in md1.db hold the deck's tracks, times and kana titles.
    void ExpectRecordFollowsDeck() {
        // Checks the track count first, so the loop below never indexes past either side. A blank
        // disc has record number -1, so the GE assertion stops this check there.
        const auto& tracks = Deck().tracks;
        ASSERT_EQ(Md().GetTrackCount(0), static_cast<int>(tracks.size()));
        CDiscRecord onDisk;
        // The record is given its sets before the database read fills it. Kana then reads set 1
        // from it.
        onDisk.InitSets(2);
        ASSERT_GE(Md().GetRecordNumber(), 0);
        ASSERT_EQ(TitleDbReadRecord(Md().GetDbHandle(), Md().GetRecordNumber(), onDisk), 0);
        for (size_t i = 0; i < tracks.size(); ++i) {
            const int t = static_cast<int>(i) + 1;
            EXPECT_EQ(Md().GetTrackTime(0, t), tracks[i].nSeconds) << t;
            EXPECT_EQ(Kana(Md().Record(0), t), tracks[i].strKana) << t;
            EXPECT_EQ(Kana(onDisk, t), tracks[i].strKana) << t;
        }
    }
    // The expected kana titles, in deck order, after a combine. The record and md1.db must match
    // the deck as well.
    void CombinedAs(const std::vector<std::string>& titles) {
        ASSERT_EQ(Deck().tracks.size(), titles.size());
        for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(Deck().tracks[i].strKana, titles[i]) << i;
        ExpectRecordFollowsDeck();
    }
    // The deck stands paused `seconds` into `track`.
    void PauseAt(int track, int seconds) {
        // Settle(seconds * 1000) lets the deck play on the test clock. PauseAt(3, 20) makes 200
        // ticks, leaving the deck 20 s into track 3 before the transport call. The half second
        // after it lets the deck's answer arrive before the track is checked.
        app->Gate().Run([&] { Md().Play(0, track); });
        Settle(seconds * 1000);
        app->Gate().Run([&] { Md().Transport(3); });
        Settle(500);
        ASSERT_EQ(Md().GetCurrentTrack(), track);
    }
};

// Erasing tracks 2 and 5 of six leaves T1, T3, T4, T6. Had track 2 gone first, the old track 5
// would have become track 4. Going from the highest down keeps each number pointing at the track
// that was marked.
TEST_F(MdEditDialogs, EraseTwoSelectedTracksFromTheHighestDown) {
    Mark({2, 5});
    const int r = Run([&] { return RunEraseDialog(Ctx(), {}, nullptr); },
                      [&](CMdEditDialog& d) {
                          EXPECT_EQ(static_cast<CEraseDialog&>(d).Text(), QStringLiteral("Erase selected track?"));
                          Press(d, "OK");
                      });
    EXPECT_EQ(r, QDialog::Accepted);
    // The dialog only sends the request. The deck's notifications must be handled before the
    // record can match it.
    Settle();
    ASSERT_EQ(Deck().tracks.size(), 4u);
    EXPECT_EQ(Deck().tracks[1].strKana, "T3");
    EXPECT_EQ(Deck().tracks[3].strKana, "T6");
    ExpectRecordFollowsDeck();
    EXPECT_TRUE(Shown().empty());
}

// With all six tracks marked, the dialog offers to erase the whole disc instead of the tracks. The
// first run cancels, and the deck keeps all six.
TEST_F(MdEditDialogs, EraseWithEveryTrackMarkedErasesTheDiscAndCancelErasesNothing) {
    Mark({1, 2, 3, 4, 5, 6});
    Run([&] { return RunEraseDialog(Ctx(), {}, nullptr); }, [&](CMdEditDialog& d) { Press(d, "Cancel"); });
    Settle();
    EXPECT_EQ(Deck().tracks.size(), 6u);
    Run([&] { return RunEraseDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            EXPECT_EQ(static_cast<CEraseDialog&>(d).Text(), QStringLiteral("Erase disc contents?"));
            Press(d, "OK");
        });
    Settle();
    EXPECT_TRUE(Deck().tracks.empty());
    EXPECT_EQ(Md().GetTrackCount(0), 0);
    EXPECT_EQ(Md().GetRecordNumber(), -1);  // no record of a blank disc
}

// Plays track 3 so the dialog asks about the track in play. A stop arriving from the deck must
// close the dialog with Rejected and erase nothing.
TEST_F(MdEditDialogs, EraseTrackInPlayClosesWhenTheDeckStops) {
    app->Gate().Run([&] { Md().Play(0, 3); });
    Settle(1000);
    bool closed = false;
    const int r = Run([&] { return RunEraseDialog(Ctx(), {}, nullptr); },
                      [&](CMdEditDialog& d) {
                          EXPECT_EQ(static_cast<CEraseDialog&>(d).Text(), QStringLiteral("Erase track in play?"));
                          Sim().MdKey(0x0202, clock.TickMs());  // stopped on the deck
                          Settle(500);
                          // Read inside drive, while the dialog is still the one that was shown.
                          closed = d.ClosedByDeck();
                      });
    EXPECT_TRUE(closed);
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(Deck().tracks.size(), 6u);
}

// Sets the flag before the base SetUp, so the library built there has a write-protected disc.
class MdEditDialogsProtected : public MdEditDialogs {
protected:
    void SetUp() override {
        writeProtected = true;
        MdEditDialogs::SetUp();
    }
};

// One kCannotExecute prompt and an unchanged deck. The record must still match the deck after the
// refusal.
TEST_F(MdEditDialogsProtected, RefusedEraseIsShownAndLeavesRecordAndDeck) {
    Mark({4});
    Run([&] { return RunEraseDialog(Ctx(), {}, nullptr); }, [&](CMdEditDialog& d) { Press(d, "OK"); });
    Settle();
    EXPECT_EQ(Shown(), std::vector<std::string>{str::kCannotExecute});
    EXPECT_EQ(Deck().tracks.size(), 6u);
    ExpectRecordFollowsDeck();
}

// With track 2 marked, the destination opens at 3. Setting 5 and pressing Enter moves T2 to index
// 4, and T3 slides down to index 1.
TEST_F(MdEditDialogs, MoveTakesTheTypedDestination) {
    Mark({2});
    Run([&] { return RunMoveDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            auto* dest = d.findChild<QSpinBox*>(QStringLiteral("destination"));
            ASSERT_NE(dest, nullptr);
            EXPECT_EQ(dest->value(), 3);
            dest->setValue(5);
            QTest::keyClick(&d, Qt::Key_Return);  // Enter is OK
        });
    Settle();
    EXPECT_EQ(Deck().tracks[4].strKana, "T2");
    EXPECT_EQ(Deck().tracks[1].strKana, "T3");
    ExpectRecordFollowsDeck();
}

// From 3, Down skips 2, the track being moved, and lands on 1. A second Down wraps round to 6.
// setValue(2) gets past the arrows, so OK is refused. The prompt is shown before any Settle, from
// the dialog itself, and the deck keeps T2 in place.
TEST_F(MdEditDialogs, MoveRefusalsAndTheOneTrackDisc) {
    // The destination's arrows step over the track being moved.
    Mark({2});
    Run([&] { return RunMoveDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            auto* dest = d.findChild<QSpinBox*>(QStringLiteral("destination"));
            QTest::keyClick(dest, Qt::Key_Down);
            EXPECT_EQ(dest->value(), 1);
            QTest::keyClick(dest, Qt::Key_Down);
            EXPECT_EQ(dest->value(), 6);
            dest->setValue(2);  // onto itself
            Press(d, "OK");
        });
    EXPECT_EQ(Shown(), std::vector<std::string>{str::kTrackNotAvailable});
    Settle();
    EXPECT_EQ(Deck().tracks[1].strKana, "T2");

    // A disc of one track: nothing to move, the dialog does not stay.
    Mark({1, 3, 4, 5, 6});
    // Erases tracks 2 to 6 by an explicit list, leaving one track. RunMoveDialog is then called
    // without Run because no dialog comes up: it returns Rejected and leaves no window registered
    // for the deck's notifications.
    Run([&] { return RunEraseDialog(Ctx(), {2, 3, 4, 5, 6}, nullptr); }, [&](CMdEditDialog& d) { Press(d, "OK"); });
    Settle();
    ASSERT_EQ(Deck().tracks.size(), 1u);
    EXPECT_EQ(RunMoveDialog(Ctx(), {}, nullptr), QDialog::Rejected);
    EXPECT_EQ(CMdEditDialog::NotifyWindow(), nullptr);
}

// 5 into 2 leaves a combined track 2; swapped, 2 into 5 leaves it as track 4.
TEST_F(MdEditDialogs, CombineTrackFiveIntoTwo) {
    // Combining 5 into 2 gives result 2. T5 drops out of the titles and the combined track keeps
    // T2's name.
    Mark({2, 5});
    Run([&] { return RunCombineDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            EXPECT_EQ(static_cast<CCombineDialog&>(d).Pair().result, 2);
            Press(d, "OK");
        });
    Settle();
    CombinedAs({"T1", "T2", "T3", "T4", "T6"});
}

// After Swap, 2 goes into 5. Removing track 2 moves old track 5 down to 4, so the result is 4, and
// the title that remains is T5.
TEST_F(MdEditDialogs, CombineSwappedTrackTwoIntoFive) {
    Mark({2, 5});
    Run([&] { return RunCombineDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            Press(d, "Swap");
            EXPECT_EQ(static_cast<CCombineDialog&>(d).Pair().result, 4);
            Press(d, "OK");
        });
    Settle();
    CombinedAs({"T1", "T3", "T4", "T5", "T6"});
}

// Two swaps bring the pair back to first 2, second 5. Escape cancels: six tracks remain and no
// prompt is shown.
TEST_F(MdEditDialogs, CombineSwappedTwiceShowsTheFirstPairAndCancelLeavesTheDeck) {
    Mark({2, 5});
    Run([&] { return RunCombineDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            Press(d, "Swap");
            Press(d, "Swap");
            const auto& p = static_cast<CCombineDialog&>(d).Pair();
            EXPECT_EQ(p.first, 2);
            EXPECT_EQ(p.second, 5);
            EXPECT_EQ(d.findChildren<QLabel*>().size(), 6);
            QTest::keyClick(&d, Qt::Key_Escape);
        });
    Settle();
    EXPECT_EQ(Deck().tracks.size(), 6u);
    EXPECT_TRUE(Shown().empty());
}

// Paused 20 s into track 3, which runs 183 s. Ten Right presses and one PageUp make the 20 s
// offset the deck confirms. That offset counts from the pause point, so the cut falls at 40 s, and
// the new track 4 is 183 - 40 = 143 s. The slider has focus from the start, so the keys reach it
// with no click.
TEST_F(MdEditDialogs, DivideWhereTheSliderPutsThePoint) {
    PauseAt(3, 20);
    Run([&] { return RunDivideDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            CPositionSlider* s = static_cast<CDivideDialog&>(d).Slider();
            EXPECT_EQ(d.focusWidget(), s);
            for (int i = 0; i < 10; ++i) QTest::keyClick(s, Qt::Key_Right);
            QTest::keyClick(s, Qt::Key_PageUp);
            Settle(300);
            EXPECT_EQ(s->value(), 20);  // the position the deck answered
            QTest::keyClick(&d, Qt::Key_Return);
        });
    Settle();
    ASSERT_EQ(Deck().tracks.size(), 7u);
    EXPECT_EQ(Deck().tracks[2].nSeconds, 40);  // 20 s in, then 20 s further
    EXPECT_EQ(Deck().tracks[3].nSeconds, 183 - 40);
    EXPECT_EQ(Deck().tracks[4].strKana, "T4");
    ExpectRecordFollowsDeck();
}

// Stopped at no track, the refusal appears while the dialog is still up and Cancel closes it. Each
// notification is followed by processEvents, since it reaches the dialog through the event queue.
// Only the second one closes it.
TEST_F(MdEditDialogs, DivideRefusedWithoutATrackAndClosedByADiscChange) {
    Run([&] { return RunDivideDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            EXPECT_EQ(Shown(), std::vector<std::string>{str::kCannotExecute});  // stopped at no track
            Press(d, "Cancel");
        });
    EXPECT_EQ(Deck().tracks.size(), 6u);

    PauseAt(2, 10);
    bool closed = false;
    Run([&] { return RunDivideDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            CopyToEditingDialog(UserMessage{0x1001, 0x0494});  // the CD changer's: no matter
            QCoreApplication::processEvents();
            EXPECT_FALSE(d.ClosedByDeck());
            CopyToEditingDialog(UserMessage{0x1005, 0x0494});
            QCoreApplication::processEvents();
            closed = d.ClosedByDeck();
        });
    EXPECT_TRUE(closed);
}

// Paused 30 s into track 4, which runs 184 s. At step 0 only the upper slider and no search key
// work. PageDown sets A 10 s back, at 20 s. OK fixes A (step 1) and enables searching. OK again
// (step 2) enables the lower slider. Two PageUps set B 20 s past the deck's 30 s, at 50 s. The
// final OK erases 30 s, leaving 154 s.
TEST_F(MdEditDialogs, AbEraseStepsFromPointAToPointB) {
    PauseAt(4, 30);
    Run([&] { return RunAbEraseDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            auto& ab = static_cast<CABEraseDialog&>(d);
            EXPECT_TRUE(ab.Upper()->isEnabled());
            EXPECT_FALSE(ab.Lower()->isEnabled());
            // The search keys do nothing before point A is fixed.
            auto keys = d.findChildren<QPushButton*>();
            QPushButton* forward = nullptr;
            for (auto* b : keys)
                if (b->accessibleName() == QLatin1String("Search forward")) forward = b;
            ASSERT_NE(forward, nullptr);
            EXPECT_FALSE(forward->isEnabled());
            QTest::keyClick(ab.Upper(), Qt::Key_PageDown);  // point A 10 s back: 20 s in
            Settle(300);
            EXPECT_EQ(ab.Upper()->value(), -10);
            Press(d, "OK");
            EXPECT_EQ(ab.Step(), 1);
            EXPECT_TRUE(forward->isEnabled());
            Press(d, "OK");
            EXPECT_EQ(ab.Step(), 2);
            EXPECT_TRUE(ab.Lower()->isEnabled());
            // Point B from where the deck stands (30 s in): 20 s on, 50 s in.
            QTest::keyClick(ab.Lower(), Qt::Key_PageUp);
            QTest::keyClick(ab.Lower(), Qt::Key_PageUp);
            Settle(300);
            Press(d, "OK");
        });
    Settle();
    EXPECT_EQ(Deck().tracks[3].nSeconds, 184 - 30);  // from 20 s to 50 s
    ExpectRecordFollowsDeck();
}

// The dialog still returns Accepted on a protected disc. Both the rehearsal and the combine are
// refused, so two prompts appear and the deck and record stay as they were.
TEST_F(MdEditDialogsProtected, RefusedCombineIsShownForTheRehearsalAndTheCombine) {
    Mark({2, 5});
    const int r = Run([&] { return RunCombineDialog(Ctx(), {}, nullptr); }, [&](CMdEditDialog& d) { Press(d, "OK"); });
    EXPECT_EQ(r, QDialog::Accepted);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{str::kCannotExecute, str::kCannotExecute}));
    EXPECT_EQ(Deck().tracks.size(), 6u);
    ExpectRecordFollowsDeck();
}

// At step 0, OK is refused, so the step does not advance and point A is never fixed. Cancel then
// leaves track 4 at its full 184 s.
TEST_F(MdEditDialogsProtected, AbEraseRefusalKeepsTheStep) {
    PauseAt(4, 30);
    Run([&] { return RunAbEraseDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            auto& ab = static_cast<CABEraseDialog&>(d);
            Press(d, "OK");
            EXPECT_EQ(ab.Step(), 0);  // refused: it stays
            Press(d, "Cancel");
        });
    // The rehearsal and the fix were both refused.
    EXPECT_EQ(Shown(), (std::vector<std::string>{str::kCannotExecute, str::kCannotExecute}));
    EXPECT_EQ(Deck().tracks[3].nSeconds, 184);
}

// In step 1 the search key acts only while held. The position taken during the press is past 30 s,
// and a second of settling after release leaves it where it was.
TEST_F(MdEditDialogs, AbEraseSearchKeyMovesTheDeckWhileHeldInStepOne) {
    PauseAt(4, 30);
    int during = 0, after = 0;
    Run([&] { return RunAbEraseDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            QPushButton* forward = nullptr;
            for (auto* b : d.findChildren<QPushButton*>())
                if (b->accessibleName() == QLatin1String("Search forward")) forward = b;
            ASSERT_NE(forward, nullptr);
            Press(d, "OK");  // point A fixed: step 1
            QTest::mousePress(forward, Qt::LeftButton);
            Settle(1000);
            during = Sim().Md()->ElapsedSeconds();
            QTest::mouseRelease(forward, Qt::LeftButton);
            Settle(1000);
            after = Sim().Md()->ElapsedSeconds();
            d.reject();
        });
    EXPECT_GT(during, 30);
    EXPECT_EQ(after, during);  // released: the search stopped
}

// The dialog's accessible name and its children's names come through QAccessible. The instruction
// text counts among the children. Tab order runs slider, OK, Cancel. If Space on Cancel did not
// close the dialog, reject() does, so Run can return. Once closed, no notify window is left.
TEST_F(MdEditDialogs, DialogsNameThemselvesAndTabWalksTheirParts) {
    PauseAt(2, 10);
    Run([&] { return RunDivideDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&d);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Divide track"));
            QStringList names;
            for (int i = 0; i < a->childCount(); ++i) names << a->child(i)->text(QAccessible::Name);
            EXPECT_TRUE(names.contains(QStringLiteral("Divide position")));
            EXPECT_TRUE(names.contains(QStringLiteral("OK")));
            EXPECT_TRUE(names.contains(QStringLiteral("Cancel")));
            EXPECT_TRUE(names.contains(QStringLiteral("Adjust DIVIDE position.")));
            // Slider, OK, Cancel, round again.
            CPositionSlider* s = static_cast<CDivideDialog&>(d).Slider();
            QTest::keyClick(s, Qt::Key_Tab);
            ASSERT_NE(d.focusWidget(), nullptr);
            EXPECT_EQ(d.focusWidget()->accessibleName(), QStringLiteral("OK"));
            QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(d.focusWidget()->accessibleName(), QStringLiteral("Cancel"));
            QTest::keyClick(d.focusWidget(), Qt::Key_Space);  // Cancel pressed from the keyboard
            if (d.isVisible()) d.reject();
        });
    EXPECT_EQ(CMdEditDialog::NotifyWindow(), nullptr);
}

// The quit dialog is not a CMdEditDialog, so it is found with its own timer rather than through
// Run. Focus starts on exit, and Escape sends no frame.
TEST_F(MdEditDialogs, QuitDialogPowerOffFromTheKeyboardSwitchesTheSystemOff) {
    ASSERT_TRUE(Sim().Md()->PoweredOn());
    // Escape is Cancel: nothing is sent and the program stays.
    const size_t before = FramesSent();
    bool asked = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<CQuitDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        poll.stop();
        asked = true;
        auto* question = d->findChild<QLabel*>(QStringLiteral("question"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), QStringLiteral("How do you quit Tessaline ?"));
        EXPECT_EQ(d->focusWidget()->objectName(), QStringLiteral("exit"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    poll.start();
    // Blocks in the quit dialog's modal loop; the timer's handler closes it.
    app->Quit();
    EXPECT_TRUE(asked);
    EXPECT_EQ(FramesSent(), before);

    // From Exit back to Power OFF with Shift+Tab, then Enter.
    QObject::disconnect(&poll, nullptr, nullptr, nullptr);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<CQuitDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        poll.stop();
        QTest::keyClick(d->focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(d->focusWidget()->objectName(), QStringLiteral("powerOff"));
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        if (d->isVisible()) d->reject();
    });
    poll.start();
    app->Quit();
    Settle(500);
    EXPECT_FALSE(Sim().Md()->PoweredOn());
}

TEST_F(MdEditDialogs, NoticeWindowsOpenOnceAndCloseOnOkOrByTheirOwner) {
    CNoticeWindows& n = app->Notices();
    // Text processing: reading or writing, no button; its operation closes it.
    app->ShowTextProcessing(2);
    ASSERT_NE(n.TextProcessing(), nullptr);
    EXPECT_EQ(n.TextProcessing()->windowTitle(), QStringLiteral("Now processing TEXT information"));
    EXPECT_EQ(n.TextProcessing()->Text(), QString::fromLatin1(str::kNowWritingText));
    EXPECT_TRUE(n.TextProcessing()->findChildren<QPushButton*>().isEmpty());
    app->ShowTextProcessing(1);
    EXPECT_EQ(n.TextProcessing()->Text(), QString::fromLatin1(str::kNowReadingText));
    app->ShowTextProcessing(0);
    EXPECT_EQ(n.TextProcessing(), nullptr);

    // Text full: one window per title kind, not stacked while it is open.
    app->ShowTextFullWindow(0, str::kTextFull);
    // A second show of kind 0 returns the same window while it is open. Kind 1 gets a window of
    // its own. Clicking OK closes kind 0, and CloseTextFullWindows clears kind 1.
    CTextFullDialog* kanji = n.TextFull(0);
    ASSERT_NE(kanji, nullptr);
    app->ShowTextFullWindow(0, str::kTextFull);
    EXPECT_EQ(n.TextFull(0), kanji);
    app->ShowTextFullWindow(1, str::kTextFull);
    ASSERT_NE(n.TextFull(1), nullptr);
    EXPECT_NE(n.TextFull(1), kanji);
    EXPECT_EQ(kanji->windowTitle(), QStringLiteral("Execution error"));
    QTest::mouseClick(kanji->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_FALSE(kanji->IsOpen());
    app->CloseTextFullWindows();
    EXPECT_EQ(n.TextFull(1), nullptr);
    app->ShowTextFullWindow(0, str::kTextFull);  // OK closed it: it may come again
    EXPECT_NE(n.TextFull(0), nullptr);

    app->ShowStopRecording();
    ASSERT_NE(n.StopRecording(), nullptr);
    EXPECT_EQ(n.StopRecording()->Text(), QStringLiteral("MD stopped automatically"));
    EXPECT_EQ(n.StopRecording()->windowTitle(), QStringLiteral("Stop Recording"));
}

TEST_F(MdEditDialogs, InputConfirmationShowsTheWholeTextAtEachMixerResult) {
    struct Case {
        int mixer;
        QSize least;
    } const cases[] = {{0, {250, 120}}, {1, {250, 160}}, {2, {245, 160}}, {3, {245, 170}}, {-1, {250, 120}}};
    for (const Case& c : cases) {
        // A mixer value above 0 appends the mixer text. 0 and -1 show the input text alone and
        // share the smallest floor, 250 by 120. The geometry checks keep the label inside the
        // window's width and above the OK button.
        const std::string text = std::string(str::kInputOptical1) + (c.mixer > 0 ? str::kMixerBoth : "");
        app->ShowInputConfirmation(text, c.mixer);
        CInputConfirmDialog* w = app->Notices().InputConfirmation();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Input confirmation dialog box"));
        EXPECT_EQ(w->Text().toStdString(), text);
        EXPECT_GE(w->width(), c.least.width()) << c.mixer;
        EXPECT_GE(w->height(), c.least.height()) << c.mixer;
        // The text is not cut by the window or the button.
        auto* label = w->findChild<QLabel*>(QStringLiteral("text"));
        auto* ok = w->findChild<QPushButton*>();
        EXPECT_LE(label->geometry().right(), w->width()) << c.mixer;
        EXPECT_LT(label->geometry().bottom(), ok->geometry().top()) << c.mixer;
    }
    // The QPointer goes null only once the deferred deletes have run. That shows closing deleted
    // the window and did not merely hide it.
    QPointer<CInputConfirmDialog> last = app->Notices().InputConfirmation();
    app->CloseInputConfirmation();
    EXPECT_EQ(app->Notices().InputConfirmation(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
}

TEST_F(MdEditDialogs, SliderMouseGesturesReachTheDeckAndTheSurfaceMovesTheDialog) {
    PauseAt(3, 20);
    Run([&] { return RunDivideDialog(Ctx(), {}, nullptr); },
        [&](CMdEditDialog& d) {
            CPositionSlider* s = static_cast<CDivideDialog&>(d).Slider();
            // A press halfway across the arrow just right of the track raises the value to 1 at
            // once. A click on the track right of the knob adds ten more, for 11, and the deck
            // leaves it there after settling, with no prompt.
            const QRect track = s->TrackRect();
            const QPoint up(track.right() + 1 + CPositionSlider::kArrowWidth / 2, track.center().y());
            QTest::mousePress(s, Qt::LeftButton, {}, up);
            EXPECT_EQ(s->value(), 1);
            QTest::mouseRelease(s, Qt::LeftButton, {}, up);
            // A press on the track right of the knob: ten more, at once.
            QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(track.right() - 20, track.center().y()));
            EXPECT_EQ(s->value(), 11);
            Settle(300);
            EXPECT_EQ(s->value(), 11);  // where the deck put the point
            EXPECT_TRUE(Shown().empty());

            // Anywhere off the controls the surface is a caption.
            const QPoint at = d.pos();
            // A press at (6, 150), off every control, then a drag to (46, 170), moves the dialog
            // by (40, 20). Escape then cancels, so the deck still holds six tracks.
            QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(6, 150));
            QTest::mouseMove(&d, QPoint(46, 170));
            QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(46, 170));
            EXPECT_EQ(d.pos(), at + QPoint(40, 20));  // no system move here: moved by hand
            QTest::keyClick(&d, Qt::Key_Escape);
        });
    Settle();
    EXPECT_EQ(Deck().tracks.size(), 6u);  // cancelled: nothing divided
}

}  // namespace
