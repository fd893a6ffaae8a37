// The decks' sub-windows in the running program against the in-process simulator: where they come
// up, the view mode they keep, the disc view they choose, whole rows when resized, the close
// button's question, moving, the combined windows' halves and the skin at several scales.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QtMath>
#include <QMouseEvent>
#include <QTest>

#include "app_fixture.h"
#include "md/md_unit.h"
#include "platform/prompts.h"
#include "shell/qt/qt_skin.h"
#include "views/disc_window_model.h"
#include "views/qt/disc_window.h"
#include "views/view_hints.h"

namespace {

using namespace apptest;

class DiscWindow : public AppFixture {
protected:
    void TearDown() override {
        CMdUnit::s_pending = {};  // one for the program: never left behind for the next test
        AppFixture::TearDown();
    }
    CDiscWin& Win(SubWindow w) { return *app->Window(w); }
    // Every hint the windows broadcast from now on.
    void Listen() {
        app->Hints()->Subscribe([this](const ViewHint& h) {
            if (h.nHint == kHintUpdate && h.pUpdate) heard.push_back(*h.pUpdate);
        });
    }
    void Mouse(QWidget& w, QEvent::Type type, QPoint local, Qt::MouseButtons held = Qt::LeftButton) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    bool Heard(uint32_t code, uint32_t detail) const {
        for (const CUpdateHint& h : heard)
            if (h.dwCode == code && h.dwDetail == detail) return true;
        return false;
    }
    std::vector<CUpdateHint> heard;
};

TEST_F(DiscWindow, ComesUpAtItsStoredPlaceOrTheKindsDefault) {
    settings.SetString(kSubWindowPositionSection, "CD", "100,120,400,500");
    settings.SetString(kSubWindowPositionSection, "PCCD", "junk");
    settings.SetString(kSubWindowPositionSection, "MD", "9000,9000,330,450");  // a screen now gone
    ASSERT_EQ(Start(), StartupEnd::Running);
    EXPECT_EQ(Win(SubWindow::Cd).geometry(), QRect(100, 120, 400, 493));  // 500 is not on a row
    // Nothing stored, nothing usable or out of reach: the default, its height on whole rows.
    EXPECT_EQ(Win(SubWindow::Md).geometry(), QRect(30, 50, 330, 442));
    EXPECT_EQ(Win(SubWindow::PcCd).geometry(), QRect(90, 110, 330, 442));
    EXPECT_EQ(Win(SubWindow::CdMd).geometry(), QRect(50, 70, 650, 459));
    EXPECT_EQ(Win(SubWindow::PcCdMd).PlaceKind(), kWinPcCdMd);
}

TEST_F(DiscWindow, StoredMdWordComesBackInKanaModeAndOneDiscShowsTheSingleDiscView) {
    settings.SetInt(kSubWindowViewModeSection, "MD", 0x02150000);
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& md = Win(SubWindow::Md);
    EXPECT_EQ(md.ViewMode(), 0x02090000u);
    // The disc list was asked for, but the deck holds one disc.
    ASSERT_TRUE(md.Views());
    EXPECT_TRUE(md.Views().singleDisc->isVisibleTo(&md));
    EXPECT_FALSE(md.Views().discList->isVisibleTo(&md));
    EXPECT_TRUE(md.Views().trackList->isVisibleTo(&md));
    EXPECT_TRUE(md.Views().panel->isVisibleTo(&md));
}

TEST_F(DiscWindow, ChangerShowsTheViewItsWordAsksForAndTogglesBetweenThem) {
    settings.SetInt(kSubWindowViewModeSection, "CD", 0x01010000);
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& cd = Win(SubWindow::Cd);
    EXPECT_TRUE(cd.Views().discList->isVisibleTo(&cd));
    cd.ToggleDiscView(cd.Views().panel);
    EXPECT_EQ(cd.ViewMode(), 0x01020000u);
    EXPECT_TRUE(cd.Views().singleDisc->isVisibleTo(&cd));
    EXPECT_FALSE(cd.Views().discList->isVisibleTo(&cd));
    // Nothing stored for an MD: kana, and the single disc on a one-disc deck.
    EXPECT_EQ(Win(SubWindow::Md).ViewMode(), 0x020A0000u);
}

TEST_F(DiscWindow, ResizeSnapsToWholeRowsOfTheTrackList) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& md = Win(SubWindow::Md);
    md.show();
    for (int asked : {500, 455, 300}) {
        md.resize(360, asked);
        QCoreApplication::processEvents();
        const int expected = SnappedWindowHeight(asked);
        EXPECT_EQ(md.height(), expected) << asked;
        const QRect list = md.Views().trackList->geometry();
        if (expected > kMinWindowHeight) {
            EXPECT_EQ(list.y() + list.height() + 30, md.height());
        }
        EXPECT_EQ((list.height() - 4) % kTrackRowHeight, 0);
        EXPECT_EQ(list.x() + list.width(), 360 - 13);
    }
    EXPECT_GE(md.width(), md.minimumWidth());
    // The grip resizes by hand where the window system does not (as offscreen): rows again.
    const QPoint grip(md.width() - 4, md.height() - 4);
    Mouse(md, QEvent::MouseButtonPress, grip);
    Mouse(md, QEvent::MouseMove, grip + QPoint(40, 61));
    Mouse(md, QEvent::MouseButtonRelease, grip + QPoint(40, 61), Qt::NoButton);
    EXPECT_EQ(md.width(), 400);
    EXPECT_EQ(md.height(), SnappedWindowHeight(426 + 61));
}

TEST_F(DiscWindow, ClosingWhileADubbingRecordsAsksAndNoKeepsTheWindowOpen) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& md = Win(SubWindow::Md);
    md.show();
    Listen();
    CMdUnit& deck = app->Doc()->Md();
    CMdUnit::s_pending.source = &app->Doc()->Cd();
    deck.m_wState = static_cast<uint16_t>((deck.m_wState & ~0x0F00) | kMdRecording);
    const QPoint close = md.rect().topRight() + QPoint(-30 + 8, 7 + 8);

    prompts.Answer(IDNO);
    QTest::mouseClick(&md, Qt::LeftButton, {}, close);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.Shown()[0].strText, "Stop recording?");
    EXPECT_EQ(prompts.Shown()[0].strCaption, "Dubbing to MD deck");
    EXPECT_TRUE(md.isVisible());
    EXPECT_TRUE(deck.HasPendingRegistration());
    EXPECT_FALSE(Heard(kHintMdWindowClosed, 11));

    prompts.Answer(IDYES);
    QTest::mouseClick(&md, Qt::LeftButton, {}, close);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.Shown().size(), 2u);
    EXPECT_FALSE(deck.HasPendingRegistration());  // the MD was told to stop
    EXPECT_FALSE(md.isVisible());
    EXPECT_TRUE(Heard(kHintMdWindowClosed, 11));
}

TEST_F(DiscWindow, CloseButtonClosesOnlyWhenReleasedOverIt) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& md = Win(SubWindow::Md);
    md.show();
    const QPoint close = md.rect().topRight() + QPoint(-30 + 8, 7 + 8);
    Mouse(md, QEvent::MouseButtonPress, close);
    Mouse(md, QEvent::MouseMove, close + QPoint(0, 40));
    Mouse(md, QEvent::MouseButtonRelease, close + QPoint(0, 40), Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(md.isVisible());
    EXPECT_TRUE(prompts.Shown().empty());  // nothing records: no question

    Mouse(md, QEvent::MouseButtonPress, close);
    Mouse(md, QEvent::MouseMove, close + QPoint(0, 40));
    Mouse(md, QEvent::MouseMove, close + QPoint(1, 1));
    Mouse(md, QEvent::MouseButtonRelease, close + QPoint(1, 1), Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(md.isVisible());
    EXPECT_FALSE(app->IsWindowOpen(SubWindow::Md));
}

TEST_F(DiscWindow, PressingElsewhereMovesTheWindowAndDropsItsDecksSelections) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& both = Win(SubWindow::CdMd);
    both.show();
    Listen();
    const QPoint from = both.pos();
    Mouse(both, QEvent::MouseButtonPress, QPoint(20, 20));
    EXPECT_TRUE(Heard(kKindCd | 0x001E0000, 11));
    EXPECT_TRUE(Heard(kKindMd | 0x001E0000, 11));
    // Offscreen there is no system move: the window follows the pointer itself.
    Mouse(both, QEvent::MouseMove, QPoint(50, 60));
    Mouse(both, QEvent::MouseButtonRelease, QPoint(50, 60), Qt::NoButton);
    EXPECT_EQ(both.pos(), from + QPoint(30, 40));
    EXPECT_EQ(both.cursor().shape(), Qt::ArrowCursor);
    Mouse(both, QEvent::MouseMove, QPoint(both.width() - 3, both.height() - 3), Qt::NoButton);
    EXPECT_EQ(both.cursor().shape(), Qt::SizeFDiagCursor);
}

TEST_F(DiscWindow, CombinedWindowHasTheSourceOnTheLeftAndTheMdOnTheRight) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& both = Win(SubWindow::CdMd);
    both.show();
    both.resize(651, 476);
    ASSERT_TRUE(both.Views(0));
    ASSERT_TRUE(both.Views(1));
    EXPECT_EQ(both.ViewDeck(), kKindCd);
    EXPECT_EQ(both.Views(0).panel->geometry(), QRect(0, 0, 58, 476));
    EXPECT_EQ(both.Views(1).panel->geometry(), QRect(325, 0, 58, 476));
    EXPECT_EQ(both.Views(0).trackList->geometry().x(), 58);
    EXPECT_EQ(both.Views(1).trackList->geometry().x(), 325 + 58);
    EXPECT_EQ(both.Views(1).trackList->geometry().right() + 1, 651 - 13);
    // Each half's own mode: a change in the MD half leaves the CD half alone.
    const uint32_t cdWord = both.ViewMode(0);
    both.ViewModeChanged(both.Views(1).trackList, kModeKanji);
    EXPECT_EQ(both.ViewMode(1) & kModeTitleMask, kModeKanji);
    EXPECT_EQ(both.ViewMode(0), cdWord);
    both.ToggleDiscView(both.Views(0).panel);
    EXPECT_NE(both.ViewMode(0) & kModeDiscViewMask, cdWord & kModeDiscViewMask);
}

TEST_F(DiscWindow, PlacesAndModesSurviveARestart) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    Win(SubWindow::Md).setGeometry(200, 210, 360, 476);
    Win(SubWindow::Cd).ToggleDiscView();  // single disc -> disc list
    CDiscWin& both = Win(SubWindow::CdMd);
    both.ViewModeChanged(both.Views(1).trackList, kModeKanji);
    both.ToggleDiscView(both.Views(0).singleDisc);
    const uint32_t cdWord = Win(SubWindow::Cd).ViewMode();
    const uint32_t leftWord = both.ViewMode(0);
    const uint32_t rightWord = both.ViewMode(1);
    app.reset();
    LinkShutdown();
    EXPECT_EQ(settings.GetString(kSubWindowPositionSection, "MD", ""), "200,210,360,476");

    Join(std::make_unique<KestrelSystem>(DemoLibrary()));
    ASSERT_EQ(Start(), StartupEnd::Running);
    EXPECT_EQ(Win(SubWindow::Md).geometry(), QRect(200, 210, 360, 476));
    EXPECT_EQ(Win(SubWindow::Cd).ViewMode(), cdWord);
    EXPECT_TRUE(Win(SubWindow::Cd).Views().discList->isVisibleTo(&Win(SubWindow::Cd)));
    EXPECT_EQ(Win(SubWindow::CdMd).ViewMode(0), leftWord);
    // The MD half comes back as it was, but in kana mode, as the MD's lists always start.
    EXPECT_EQ(Win(SubWindow::CdMd).ViewMode(1), WithTitleMode(rightWord, kModeKana));
}

TEST_F(DiscWindow, SkinIsDrawnAtTheDevicesPixelsAtEachScale) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDiscWin& md = Win(SubWindow::Md);
    md.resize(330, 442);
    for (qreal dpr : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage img(QSize(qRound(330 * dpr), qRound(442 * dpr)), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::magenta);
        md.render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        // The track frame's outer edge at (56, 140): the separator grey in its first device pixel,
        // the panel just outside it, nothing blended between.
        const int x = qRound(56 * dpr), y = qRound(200 * dpr);
        EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, 0x848484u);
        EXPECT_EQ(img.pixel(x - 1, y) & 0xFFFFFF, 0x4A4A4Au);
        // The mode label's fill, left of the close button.
        EXPECT_EQ(img.pixel(qRound((330 - 30 - 6 - 36 + 1) * dpr), qRound(8 * dpr)) & 0xFFFFFF, 0x343434u);
        // The title area is the picture drawn for this scale pixel for pixel, not a smaller one
        // scaled up (its left part below the window's edge: the mode label and the close button lie
        // over the rest).
        const QImage title = CSkin::Instance().Pixmap(QStringLiteral("discwin_176"), dpr).toImage().convertToFormat(img.format());
        const int left = qRound((330 - 120) * dpr);
        int differing = 0;
        for (int ty = qCeil(dpr); ty < title.height(); ++ty)
            for (int tx = 0; tx < qRound(40 * dpr); ++tx) differing += img.pixel(left + tx, ty) != title.pixel(tx, ty);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
