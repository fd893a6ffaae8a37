// The track list on the offscreen platform against the simulated system: the rows painted from
// the deck at scales 1, 1.5 and 2; titles typed in place and written to the MD; the paste of
// several lines; selection by mouse and keyboard; drags onto the MD list and their refusals;
// the list as a screen reader reads it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app_fixture.h"
#include "cp932_text.h"
#include "md/md_unit.h"
#include "sim/sim_md_deck.h"
#include "units/deck_document.h"
#include "units/title_db.h"
#include "views/qt/drag_tracker.h"
#include "views/qt/track_drawer.h"
#include "views/qt/md_edit_dialogs.h"
#include "views/qt/panel_dialogs.h"
#include "views/qt/panel_view.h"
#include "views/qt/track_view.h"
#include "views/view_hints.h"

namespace {

using namespace apptest;

// Splits a 0xRRGGBB value into a fully opaque `QRgb`, the form `QImage::pixel` returns for an
// RGB32 image. For example, 0x4A4A4A becomes `qRgb(0x4A, 0x4A, 0x4A)`.
QRgb Rgb(unsigned c) { return qRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

class TrackList : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The simulated system starts with whatever `Library()` returns, so a derived fixture can
        // change the disc.
        ASSERT_EQ(Start(Library()), StartupEnd::Running);
        // The offscreen platform does not say which window is under a point: the windows' own
        // geometry does, the topmost (last shown) first.
        m_find = CDragTracker::FindWidget();
        CDragTracker::FindWidget() = [](const QPoint& global) -> QWidget* {
            const QWidgetList tops = QApplication::topLevelWidgets();
            for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
                QWidget* top = *it;
                // Hidden windows, windows transparent to the mouse, and windows whose geometry
                // does not contain the point are skipped.
                if (!top->isVisible() || top->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                    !top->geometry().contains(global))
                    continue;
                QWidget* child = top->childAt(top->mapFromGlobal(global));
                // The lookup answers with the deepest child under the point, or the top window
                // itself where no child is.
                return child ? child : top;
            }
            return nullptr;
        };
    }
    void TearDown() override {
        CDragTracker::FindWidget() = m_find;
        AppFixture::TearDown();
    }
    std::function<QWidget*(const QPoint&)> m_find;
    virtual SimLibrary Library() { return DemoLibrary(); }
    CMdUnit& Md() { return app->Doc()->Md(); }
    // Each call builds a new context from the document, the hints, the gate, the application and
    // the settings.
    CViewContext Ctx() { return CViewContext{*app->Doc(), *app->Hints(), app->Gate(), *app, settings}; }

    // The window's list of a deck: the one the window made, or one made here.
    CTrackView* ListIn(SubWindow w, uint32_t kind, int rows = 8) {
        // Sizes the list to show exactly `rows` rows plus a 4-pixel margin. Calling it again for
        // the same kind finds the same view and only resizes it. Where several views match, the
        // last one found wins.
        CDiscWin* win = app->Window(w);
        CTrackView* view = nullptr;
        // The views have no meta-object of their own: findChild<CTrackView*> would also return
        // the window's other scroll areas (the disc lists).
        for (QWidget* w : win->findChildren<QWidget*>())
            if (auto* v = dynamic_cast<CTrackView*>(w); v && v->DeckKind() == kind) view = v;
        if (!view) view = new CTrackView(Ctx(), kind, win);
        win->show();
        view->setGeometry(20, 40, 320, 4 + kTrackRowH * rows);
        view->show();
        view->activateWindow();
        QApplication::processEvents();
        return view;
    }
    // The centre of a row's title cell, in the viewport.
    static QPoint TitleAt(CTrackView* v, int track) {
        const QRect r = v->RowRect(track);
        // The point is at half the viewport's width and 8 pixels below the row's top, inside the
        // title cell.
        return QPoint(v->viewport()->width() / 2, r.top() + 8);
    }
    // x = 20 lands in the number cell, so a click there selects without opening the title field.
    static QPoint NumberAt(CTrackView* v, int track) { return QPoint(20, v->RowRect(track).top() + 8); }
    // The simulated disc stores tracks from index 0, while tracks are counted from 1.
    std::string SimKana(int track) { return Sim().Md()->Disc()->tracks[static_cast<size_t>(track - 1)].strKana; }
    std::string FiledKana(int track) {
        CDiscRecord r;
        r.InitSets(2);
        // A disc with no record number, or a failed read, gives "<not filed>". A comparison with a
        // title then fails and shows why.
        if (Md().GetRecordNumber() < 0 || TitleDbReadRecord(Md().GetDbHandle(), Md().GetRecordNumber(), r) != 0)
            return "<not filed>";
        std::string s;
        // Reads set 1 of the filed record, passing `track + 1` as the index, as `MdKanaTitle` in
        // the import tests does.
        r.GetText(1, track + 1, s);
        return s;
    }
    // The texts of every box shown so far, used to print the first box when a test fails.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const auto& b : prompts.Shown()) out.push_back(b.strText);
        return out;
    }
    std::vector<int> MdSelected() {
        std::vector<int> out;
        for (int t = 1; t <= Md().GetTrackCount(0); ++t)
            if (Md().GetTrackAttr(t, 0) & kTrackSelected) out.push_back(t);
        return out;
    }
    // A drag with the left button from one list's viewport point to another's, as the window
    // system delivers it: the press, the moves and the release all go to the source.
    static void Drag(CTrackView* from, QPoint fromLocal, CTrackView* to, QPoint toLocal,
                     const std::function<void()>& meanwhile = {}) {
        // Every event goes to the source viewport with its global position. The local position is
        // derived from that, so it may lie outside the source. The first move, 12 pixels down,
        // starts the drag. `meanwhile` runs between the last move and the release, so a test can
        // change the deck while the button is still held.
        QWidget* src = from->viewport();
        auto send = [src](QEvent::Type type, QPoint global, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(type, src->mapFromGlobal(QPointF(global)), QPointF(global), b, held, Qt::NoModifier);
            QApplication::sendEvent(src, &e);
        };
        const QPoint g0 = src->mapToGlobal(fromLocal);
        send(QEvent::MouseButtonPress, g0, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, g0 + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(CDragTracker::IsDragging());
        const QPoint g1 = to->viewport()->mapToGlobal(toLocal);
        send(QEvent::MouseMove, g1, Qt::NoButton, Qt::LeftButton);
        if (meanwhile) meanwhile();
        send(QEvent::MouseButtonRelease, g1, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(CDragTracker::IsDragging());
    }
    // The CD window's list on the left of the screen, the MD window's on the right.
    std::pair<CTrackView*, CTrackView*> CdAndMdLists() {
        // The two windows are placed side by side without overlapping. The lookup hook can then
        // tell which list lies under a point.
        app->Window(SubWindow::Cd)->setGeometry(0, 100, 400, 300);
        app->Window(SubWindow::Md)->setGeometry(500, 100, 400, 300);
        return {ListIn(SubWindow::Cd, kKindCd), ListIn(SubWindow::Md, kKindMd)};
    }
    static void Type(QWidget* w, const char* text) { QTest::keyClicks(w, QString::fromUtf8(text)); }
};

// ---------------------------------------------------------------------------------------------
// The drawer.

TEST_F(TrackList, DrawerPaintsCellsColoursAndLinesAtScalesOneToTwo) {
    // The same checks run at each scale. `SCOPED_TRACE` shows which scale failed.
    for (const double dpr : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(dpr);
        CTrackDrawer drawer(Md());
        TrackPaintState s;
        s.nWidth = 300;
        s.nHeight = 4 + kTrackRowH * 8;
        s.nRowCount = Md().GetTrackCount(0);
        ASSERT_EQ(s.nRowCount, 6);
        s.dwMode = kKanaMode;
        s.bMd = true;
        s.nInsertAt = 4;
        s.nAnimatedRow = 1;
        Md().SetTrackAttr(2, kTrackSelected, 0);
        Md().SetTrackAttr(3, 0x0100, 0);

        // The image is sized in device pixels with the ratio set on it, so the drawer paints in
        // logical units. It is filled with magenta first so the last check can find any pixel left
        // unpainted.
        QImage img(QSize(qRound(s.nWidth * dpr), qRound(s.nHeight * dpr)), QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::magenta);
        {
            QPainter p(&img);
            drawer.PaintAll(p, s);
        }
        // Samples the centre of logical pixel (x, y). At scale 1.5, (37, 4) maps to device pixel
        // (int(56.25), int(6.75)) = (56, 6).
        auto at = [&](int x, int y) { return img.pixel(int((x + 0.5) * dpr), int((y + 0.5) * dpr)); };
        // Scans every device pixel under a logical rectangle for an exact colour match.
        // Antialiased text passes as long as at least one of its pixels has the pure colour.
        auto anyIn = [&](QRect r, unsigned colour) {
            for (int y = qRound(r.top() * dpr); y < qRound((r.bottom() + 1) * dpr); ++y)
                for (int x = qRound(r.left() * dpr); x < qRound((r.right() + 1) * dpr); ++x)
                    if (img.pixel(x, y) == Rgb(colour)) return true;
            return false;
        };
        // Plain row 1: grey number cell, black title, the title's text drawn in E7 F7 FF.
        EXPECT_EQ(at(37, 4), Rgb(0x4A4A4A));
        EXPECT_EQ(at(252, 4), Rgb(0x000000));
        EXPECT_TRUE(anyIn(QRect(48, 3, 150, 12), 0xE7F7FF));
        // Selected row 2: BD number and time cells, light title cell with black text.
        EXPECT_EQ(at(37, 17 + 4), Rgb(0xBDBDBD));
        EXPECT_EQ(at(252, 17 + 4), Rgb(0xE7F7FF));
        EXPECT_EQ(at(297, 17 + 4), Rgb(0xBDBDBD));
        EXPECT_TRUE(anyIn(QRect(48, 17 + 3, 150, 12), 0x000000));
        // Highlighted row 3: its number and time in FF 41 0F.
        EXPECT_TRUE(anyIn(QRect(256, 34 + 2, 43, 14), 0xFF410F));
        // The separator under row 1 and the drop line above row 4.
        EXPECT_EQ(at(100, 17), Rgb(0x848484));
        EXPECT_EQ(at(100, 51), Rgb(0xFF8040));
        // The grid goes on below the last track: empty rows 7 and 8, nothing written in them.
        EXPECT_EQ(at(100, 6 * 17 + 8), Rgb(0x000000));
        EXPECT_FALSE(anyIn(QRect(41, 6 * 17 + 2, 210, 13), 0xE7F7FF));
        // The play animation's triangle over row 1's icon; nothing left unpainted.
        EXPECT_TRUE(anyIn(QRect(0, 1, 16, 16), 0xE7F7FF));
        EXPECT_FALSE(anyIn(QRect(0, 0, s.nWidth, s.nHeight), 0xFF00FF));
    }
}

// The drawer is not told of the change. A repaint must still differ after track 1's title is
// written, so nothing read on the first paint may be kept for the second.
TEST_F(TrackList, TheDrawerReadsTheDeckOnEveryPaint) {
    CTrackDrawer drawer(Md());
    TrackPaintState s;
    s.nWidth = 300;
    s.nHeight = 4 + kTrackRowH * 2;
    s.nRowCount = 6;
    s.dwMode = kKanaMode;
    s.bMd = true;
    auto paint = [&] {
        QImage img(QSize(s.nWidth, s.nHeight), QImage::Format_RGB32);
        QPainter p(&img);
        drawer.PaintAll(p, s);
        p.end();
        return img;
    };
    const QImage before = paint();
    std::string title = "Q";
    ASSERT_EQ(Md().SetTrackTitle(CMdUnit::kKana, 1, title, 0), 0);
    EXPECT_NE(paint(), before);
}

// ---------------------------------------------------------------------------------------------
// Titles typed in place.

TEST_F(TrackList, ATitleTypedWithEnterReachesTheDeckAndOpensTheNextRow) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    // A click in a title cell opens the field on that track. The field shows the title held by the
    // simulated deck.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 2));
    ASSERT_EQ(v->EditTrack(), 2);
    CTitleEdit* field = v->TitleField();
    ASSERT_TRUE(field->IsOpen());
    EXPECT_EQ(field->text().toStdString(), Utf8(SimKana(2)));
    Type(field, "Night Drive");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(SimKana(2), "Night Drive");
    // The title reaches both the deck and the filed record in the title database.
    EXPECT_EQ(FiledKana(2), "Night Drive");
    // The next row is open, selected and has the keys.
    EXPECT_EQ(v->EditTrack(), 3);
    EXPECT_TRUE(field->IsOpen());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(MdSelected(), std::vector<int>{3});
    // Tab does the same.
    Type(field, "Third");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(SimKana(3), "Third");
    EXPECT_EQ(v->EditTrack(), 4);
    // Two titles were written in a row without a single box.
    EXPECT_TRUE(prompts.Shown().empty());
}

TEST_F(TrackList, EnterOnTheLastTrackWritesItAndCloses) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 6));
    Type(v->TitleField(), "Home");
    QTest::keyClick(v->TitleField(), Qt::Key_Return);
    EXPECT_EQ(SimKana(6), "Home");
    EXPECT_FALSE(v->TitleField()->IsOpen());
    // With no row after track 6, Enter writes the title and closes the field, and `EditTrack`
    // drops to 0.
    EXPECT_EQ(v->EditTrack(), 0);
}

TEST_F(TrackList, AClickBelowTheRowsWritesTheTitleStopsAndDropsTheSelection) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    std::vector<CUpdateHint> heard;
    // Collects every update hint sent while the title is written and the list is clicked below its
    // rows. It is unsubscribed before the checks, since the lambda holds `heard` by reference.
    const ViewId spy = app->Hints()->Subscribe([&](const ViewHint& h) {
        if (h.pUpdate) heard.push_back(*h.pUpdate);
    });
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 1));
    Type(v->TitleField(), "Harbour");
    // Row 7 is past the disc's six tracks, so this click falls on empty grid.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(100, v->RowRect(7).top() + 8));
    app->Hints()->Unsubscribe(spy);
    EXPECT_EQ(SimKana(1), "Harbour");
    EXPECT_FALSE(v->TitleField()->IsOpen());
    EXPECT_EQ(v->GetSelectionCount(), 0);
    bool dropSelection = false;
    // Among all the hints heard, one with this code and detail must have gone out.
    for (const CUpdateHint& h : heard) dropSelection |= h.dwCode == 0x02180000 && h.dwDetail == 11;
    EXPECT_TRUE(dropSelection);
}

TEST_F(TrackList, AClickOnAnotherRowWritesTheTitleAndStops) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 1));
    Type(v->TitleField(), "Pier");
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 4));
    EXPECT_EQ(SimKana(1), "Pier");
    EXPECT_FALSE(v->TitleField()->IsOpen());
}

TEST_F(TrackList, EscapeClosesTheFieldWithoutWriting) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    const std::string before = SimKana(1);
    const size_t frames = FramesSent();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 1));
    Type(v->TitleField(), "Zzz");
    QTest::keyClick(v->TitleField(), Qt::Key_Escape);
    EXPECT_FALSE(v->TitleField()->IsOpen());
    EXPECT_EQ(SimKana(1), before);
    // No frame goes to the deck link when the field is closed with Escape.
    EXPECT_EQ(FramesSent(), frames);
}

TEST_F(TrackList, FivePastedLinesTitleFiveTracks) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 1));
    // Six lines with mixed endings, one of them empty. Only the five non-empty lines become
    // titles, on tracks 1 to 5 in order.
    QGuiApplication::clipboard()->setText(QStringLiteral("Alpha\r\nBravo\r\nCharlie\nDelta\n\nEcho\n"));
    QTest::keyClick(v->TitleField(), Qt::Key_V, Qt::ControlModifier);
    const char* want[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(SimKana(t), want[t - 1]) << t;
    EXPECT_TRUE(prompts.Shown().empty());
    // The field keeps the first line, still on its row.
    EXPECT_EQ(v->EditTrack(), 1);
    EXPECT_EQ(v->TitleField()->text(), QStringLiteral("Alpha"));
}

TEST_F(TrackList, APastePastTheLastTrackStopsThere) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    const size_t tracks = Sim().Md()->Disc()->tracks.size();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 5));
    // Pasted from track 5, only tracks 5 and 6 get titles. "Seven" and "Eight" are dropped without
    // adding tracks or showing a box.
    QGuiApplication::clipboard()->setText(QStringLiteral("Five\nSix\nSeven\nEight"));
    QTest::keyClick(v->TitleField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(SimKana(5), "Five");
    EXPECT_EQ(SimKana(6), "Six");
    EXPECT_EQ(Sim().Md()->Disc()->tracks.size(), tracks);
    EXPECT_EQ(Md().GetTrackCount(0), 6);
    EXPECT_TRUE(prompts.Shown().empty());
}

// ---------------------------------------------------------------------------------------------
// Selection.

TEST_F(TrackList, CtrlClicksToggleAtTheAnchorAndThePanelIsTold) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    int panelTold = 0;
    const ViewId spy = app->Hints()->Subscribe([&](const ViewHint& h) {
        // Counts hints sent to the MD control panel with detail 12. The checks below expect at
        // least six across the clicks.
        if (h.pUpdate && h.pUpdate->dwCode == (kViewControlPanel | kKindMd) && h.pUpdate->dwDetail == 12) ++panelTold;
    });
    auto selected = [&] { return MdSelected(); };
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, NumberAt(v, 1));
    EXPECT_EQ(selected(), std::vector<int>{1});
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::ControlModifier, NumberAt(v, 3));
    // A Ctrl press alone changes nothing. The toggle happens on release, and only if the release
    // lands on the same row.
    EXPECT_EQ(selected(), std::vector<int>{1});  // the release decides
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::ControlModifier, NumberAt(v, 3));
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, NumberAt(v, 1));
    EXPECT_EQ(selected(), std::vector<int>{3});
    // Pressed with Ctrl on 5 but released on 4: nothing toggles.
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::ControlModifier, NumberAt(v, 5));
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::ControlModifier, NumberAt(v, 4));
    EXPECT_EQ(selected(), std::vector<int>{3});
    // A plain click makes 3 the anchor, so Shift+click on 5 selects 3 to 5.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, NumberAt(v, 3));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier, NumberAt(v, 5));
    EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5}));
    app->Hints()->Unsubscribe(spy);
    EXPECT_GE(panelTold, 6);
    // Another view of the deck sees the same selection.
    CTrackView other(Ctx(), kKindMd, nullptr);
    EXPECT_EQ(other.GetSelectionCount(), 3);
}

TEST_F(TrackList, TheKeyboardAlone) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    v->setFocus();
    auto selected = [&] { return MdSelected(); };
    // With nothing selected, Down selects track 1. Down again moves to 2, and Shift+Down extends
    // the selection to 3.
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_EQ(selected(), std::vector<int>{1});
    QTest::keyClick(v, Qt::Key_Down);
    QTest::keyClick(v, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3}));
    QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v->GetSelectionCount(), 6);
    QTest::keyClick(v, Qt::Key_Home);
    EXPECT_EQ(selected(), std::vector<int>{1});
    QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
    // Copy puts the selected titles on the clipboard as UTF-8, each line ending in a newline.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Utf8(SimKana(1)) + "\n");
    // Ctrl+Shift+Down moves the MD track down one place, and the selection with it.
    const std::string first = SimKana(1), second = SimKana(2);
    QTest::keyClick(v, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(SimKana(2), first);
    EXPECT_EQ(SimKana(1), second);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // F2 opens the title; typing and Enter write it and go on.
    QTest::keyClick(v, Qt::Key_F2);
    ASSERT_EQ(v->EditTrack(), 2);
    Type(v->TitleField(), "Keys");
    QTest::keyClick(v->TitleField(), Qt::Key_Return);
    EXPECT_EQ(SimKana(2), "Keys");
    EXPECT_EQ(v->EditTrack(), 3);
    QTest::keyClick(v->TitleField(), Qt::Key_Escape);
    EXPECT_TRUE(v->hasFocus());
    // Delete opens the erase dialog for the selected track; Cancel keeps the track.
    bool asked = false;
    // A zero-delay timer fires inside the event loop of the modal dialog that Delete opens.
    // Rejecting the dialog there lets `keyClick` return.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<CMdEditDialog*>(QApplication::activeModalWidget());
        asked = d != nullptr;
        if (d) d->reject();
    });
    QTest::keyClick(v, Qt::Key_Delete);
    EXPECT_TRUE(asked) << "Delete did not open the erase dialog";
    EXPECT_EQ(Sim().Md()->Disc()->tracks.size(), 6u);
}

TEST_F(TrackList, WheelAndScrollBarMoveByWholeRows) {
    // Three visible rows out of six tracks give a scroll range of three whole rows.
    CTrackView* v = ListIn(SubWindow::Md, kKindMd, 3);
    QScrollBar* bar = v->verticalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), 3 * kTrackRowH);
    bar->setSliderDown(true);
    bar->setValue(kTrackRowH + 9);
    bar->setSliderDown(false);  // released past half a row: on to the next row
    // The released value `kTrackRowH + 9` snaps to `2 * kTrackRowH`.
    EXPECT_EQ(v->ScrollY(), 2 * kTrackRowH);

    // Resized to eight rows, the same view shows all six tracks. The bar is disabled and a wheel
    // turn leaves it at 0.
    CTrackView* all = ListIn(SubWindow::Md, kKindMd, 8);
    EXPECT_FALSE(all->verticalScrollBar()->isEnabled());
    QWheelEvent wheel(QPointF(50, 20), all->viewport()->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(all->viewport(), &wheel);
    EXPECT_EQ(all->ScrollY(), 0);
}

// ---------------------------------------------------------------------------------------------
// Dragging onto the MD list.

TEST_F(TrackList, CdTracksTwoAndThreeDroppedOnMdPositionTwoAreRegistered) {
    auto [cd, md] = CdAndMdLists();
    QTest::mouseClick(cd->viewport(), Qt::LeftButton, {}, NumberAt(cd, 2));
    QTest::mouseClick(cd->viewport(), Qt::LeftButton, Qt::ControlModifier, NumberAt(cd, 3));
    ASSERT_EQ(cd->GetSelectionCount(), 2);
    // The drop point lies in the upper part of MD row 2. A dubbing program of two steps is
    // registered, and the two CD tracks appear as MD tracks 7 and 8 with their CD titles.
    Drag(cd, NumberAt(cd, 2), md, QPoint(100, kTrackRowH + 3));
    EXPECT_TRUE(prompts.Shown().empty()) << Shown().front();
    EXPECT_EQ(Md().GetRecState(), 1);  // a dubbing is registered
    ASSERT_NE(Md().Program(0), nullptr);
    EXPECT_EQ(Md().Program(0)->m_nSteps, 2);
    EXPECT_EQ(Md().GetTrackCount(0), 8);
    std::string a, b;
    Md().GetTrackTitle(CMdUnit::kKana, 7, a, 0);
    Md().GetTrackTitle(CMdUnit::kKana, 8, b, 0);
    EXPECT_EQ(Utf8(a) + "|" + Utf8(b), "Northern Pier|Low Tide Waltz");
    EXPECT_EQ(md->RowCount(), 8);
}

TEST_F(TrackList, AnMdTrackDraggedDownTheListIsMoved) {
    ListIn(SubWindow::Md, kKindMd);
    auto [cd, md] = CdAndMdLists();
    const std::string second = SimKana(2), fourth = SimKana(4);
    QTest::mouseClick(md->viewport(), Qt::LeftButton, {}, NumberAt(md, 2));
    // Into the upper half of row 5: insert before track 5, so track 2 becomes track 4.
    Drag(md, NumberAt(md, 2), md, QPoint(100, 4 * kTrackRowH + 3));
    EXPECT_TRUE(prompts.Shown().empty()) << Shown().front();
    EXPECT_EQ(SimKana(4), second);
    EXPECT_EQ(SimKana(3), fourth);
    EXPECT_EQ(MdSelected(), std::vector<int>{4});
}

// Each case writes its value into bits 0x0F00 of the CD and MD states and keeps the other bits. It
// then broadcasts a drop hint directly, with no mouse involved, and restores both states before
// any assertion. Each case must show exactly its own text under the dubbing caption, register
// nothing and leave track 1's title unchanged.
TEST_F(TrackList, EachRefusalOfADropSaysWhy) {
    CTrackView* md = ListIn(SubWindow::Md, kKindMd);
    (void)md;
    const char* recording = "Cannot execute while in MD recording mode or MD recording pause mode.";
    struct Case {
        int op;
        uint16_t cdState, mdState;
        const char* text;
    };
    const Case cases[] = {
        {kDropRegisterTracks, 0x0100, 0, "Cannot execute while playing a CD."},
        {kDropRegisterTracks, 0x0200, 0, "Cannot execute while playing a CD."},
        {kDropRegisterDisc, 0, 0x0100, "Cannot execute while playing a MD."},
        {kDropRegisterTracks, 0, 0x0200, "Cannot execute while playing a MD."},
        {kDropRegisterTracks, 0, 0x0400, recording},
        {kDropMoveInMd, 0, 0x0400, recording},
        {kDropMoveInMd, 0, 0x0500, recording},
    };
    const std::string first = SimKana(1);
    for (const Case& c : cases) {
        const uint16_t cdWas = app->Doc()->Cd().m_wState, mdWas = Md().m_wState;
        app->Doc()->Cd().m_wState = static_cast<uint16_t>((cdWas & ~0x0F00) | c.cdState);
        Md().m_wState = static_cast<uint16_t>((mdWas & ~0x0F00) | c.mdState);
        app->Doc()->Cd().SetTrackAttr(2, kTrackSelected, 0);
        CDropHint h;
        h.dwSourceDeck = c.op == kDropMoveInMd ? kKindMd : kKindCd;
        h.dwTargetDeck = kKindMd;
        h.nOperation = c.op;
        h.nSourceTrack = 1;
        h.nDropPosition = 3;
        const size_t before = prompts.Shown().size();
        app->Hints()->UpdateAllViews(kNoSender, h);
        app->Doc()->Cd().m_wState = cdWas;
        Md().m_wState = mdWas;
        ASSERT_EQ(prompts.Shown().size(), before + 1) << c.text;
        EXPECT_EQ(prompts.Shown().back().strText, c.text);
        EXPECT_EQ(prompts.Shown().back().strCaption, "Dubbing to MD deck");
        EXPECT_EQ(Md().GetRecState(), 0) << c.text;
        EXPECT_EQ(SimKana(1), first) << c.text;
    }
}

TEST_F(TrackList, ADragWhoseSourceListChangedMeanwhileDropsNothing) {
    auto [cd, md] = CdAndMdLists();
    QTest::mouseClick(cd->viewport(), Qt::LeftButton, {}, NumberAt(cd, 2));
    // The changer moves to disc 2 (ten tracks) while the button is held.
    Drag(cd, NumberAt(cd, 2), md, QPoint(100, 3), [&] { app->Doc()->Cd().m_nDisc = 2; });
    app->Doc()->Cd().m_nDisc = 1;
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.Shown()[0].strText, "The track list changed during the drag. Drag the tracks again.");
    EXPECT_EQ(Md().GetRecState(), 0);
    // The refused drop registers no dubbing and leaves the MD at six tracks.
    EXPECT_EQ(Md().GetTrackCount(0), 6);
}

// ---------------------------------------------------------------------------------------------
// What a screen reader reads.

TEST_F(TrackList, TheRowsAreReadThroughTheAccessibilityTree) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(v);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("MD tracks"));
    ASSERT_EQ(list->childCount(), 6);
    QAccessibleInterface* row2 = list->child(1);
    ASSERT_NE(row2, nullptr);
    EXPECT_EQ(row2->role(), QAccessible::ListItem);
    // A row's name joins its number, title and time.
    EXPECT_EQ(row2->text(QAccessible::Name).toStdString(), "002 Sunset Boulevard 05'02\"");
    // A row's rectangle is its full-width band in the viewport, in global coordinates.
    EXPECT_EQ(row2->rect(), QRect(v->viewport()->mapToGlobal(QPoint(0, kTrackRowH)), QSize(v->viewport()->width(), kTrackRowH)));
    EXPECT_EQ(list->childAt(row2->rect().center().x(), row2->rect().center().y()), row2);
    EXPECT_EQ(list->indexOfChild(row2), 1);
    EXPECT_FALSE(row2->state().selected);

    // Selected by the keyboard: the row's state and the list's focus child follow. (The focus
    // events themselves reach only a real accessibility bridge, which the offscreen platform
    // lacks.)
    v->setFocus();
    // The first Down selects track 1 and the second moves to track 2, as in `TheKeyboardAlone`.
    QTest::keyClick(v, Qt::Key_Down);
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_TRUE(row2->state().selected);
    EXPECT_TRUE(row2->state().focused);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_EQ(list->focusChild(), row2);
    // A row scrolled out of sight says so.
    CTrackView* small = ListIn(SubWindow::Md, kKindMd, 2);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(small)->child(5)->state().offscreen);
}

TEST_F(TrackList, ADoubleClickPlaysTheRowUnlessTheMdRecords) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    size_t before = FramesSent();
    // A double click on a row sends frames to the deck.
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, NumberAt(v, 3));
    EXPECT_GT(FramesSent(), before);
    // With the record state set to 2, the same double click sends nothing. The state is reset
    // afterwards.
    Md().m_nRecState = 2;  // dubbing
    before = FramesSent();
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, NumberAt(v, 4));
    EXPECT_EQ(FramesSent(), before);
    Md().m_nRecState = 0;
}

// An MD whose kana text memory is nearly full.
class TrackListFullText : public TrackList {
protected:
    SimLibrary Library() override {
        SimLibrary lib = DemoLibrary();
        // Shrinks the simulated disc's kana text capacity so a long title no longer fits.
        lib.mdDisc->nKanaTextCapacity = 70;
        return lib;
    }
};

TEST_F(TrackListFullText, ATitleTheDeckRefusesIsSaidAndTheFieldClosesWithoutMovingOn) {
    CTrackView* v = ListIn(SubWindow::Md, kKindMd);
    const std::string before = SimKana(2);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, TitleAt(v, 2));
    Type(v->TitleField(), "A title far too long for what is left of the disc's text memory");
    // The deck refuses the title. The box reports a text write error, the old title stays, and the
    // field closes instead of moving to track 3.
    QTest::keyClick(v->TitleField(), Qt::Key_Return);
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.Shown()[0].strText, "text write error");
    EXPECT_EQ(SimKana(2), before);
    EXPECT_FALSE(v->TitleField()->IsOpen());
    EXPECT_EQ(v->EditTrack(), 0);
}

}  // namespace

namespace {

TEST_F(TrackList, MdTracksDraggedOntoTheirPanelsEraseKeyOpenTheEraseDialogForThem) {
    CTrackView* md = ListIn(SubWindow::Md, kKindMd);
    // The taller window leaves the panel's erase key visible.
    app->Window(SubWindow::Md)->setGeometry(500, 100, 400, 460);
    CPanelView* panel = nullptr;
    for (QWidget* w : app->Window(SubWindow::Md)->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<CPanelView*>(w)) panel = p;
    ASSERT_NE(panel, nullptr);
    std::vector<std::pair<int, std::vector<int>>> asked;
    // Intercepts every panel dialog, records which dialog was asked for and with which tracks, and
    // answers Cancel.
    SetPanelDialogWatch([&](int dialog, const std::vector<int>& tracks) {
        asked.push_back({dialog, tracks});
        return IDCANCEL;
    });
    QTest::mouseClick(md->viewport(), Qt::LeftButton, {}, NumberAt(md, 2));
    QAbstractButton* erase = panel->Button(kItemErase);
    ASSERT_TRUE(erase && erase->isVisible());
    const QPoint onErase = md->viewport()->mapFromGlobal(erase->mapToGlobal(erase->rect().center()));

    // The drag is built by hand because its target is a panel key, not a track list, so `Drag`
    // cannot be used.
    QWidget* src = md->viewport();
    auto send = [src](QEvent::Type type, QPoint global, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, src->mapFromGlobal(QPointF(global)), QPointF(global), b, held, Qt::NoModifier);
        QApplication::sendEvent(src, &e);
    };
    const QPoint g0 = src->mapToGlobal(NumberAt(md, 2));
    send(QEvent::MouseButtonPress, g0, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, g0 + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
    const QPoint g1 = src->mapToGlobal(onErase);
    send(QEvent::MouseMove, g1, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, g1, Qt::LeftButton, Qt::NoButton);
    // The short wait lets the panel carry out the drop once the broadcast is over. The hook is
    // cleared afterwards.
    QTest::qWait(20);  // the panel carries the drop out once the broadcast is over
    SetPanelDialogWatch({});

    ASSERT_EQ(asked.size(), 1u) << "the drop on the erase key reached no dialog";
    EXPECT_EQ(asked[0].first, kDialogErase);
    EXPECT_EQ(asked[0].second, std::vector<int>{2});
    // The erase dialog was asked for track 2 only, and the Cancel answer keeps all six tracks.
    EXPECT_EQ(Sim().Md()->Disc()->tracks.size(), 6u);
}

}  // namespace
