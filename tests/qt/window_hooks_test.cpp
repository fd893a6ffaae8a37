// What the decks ask of the windows around them: a CD disc change picks the disc in the CD deck's
// disc lists, and clears the registration counters the disc windows keep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QTest>

#include "app_fixture.h"
#include "units/cd_unit.h"
#include "views/panel_model.h"
#include "views/qt/disc_list_view.h"
#include "views/qt/panel_view.h"
#include "views/qt/disc_window.h"

namespace {

using namespace apptest;

class WindowHooks : public AppFixture {
protected:
    CDisclistView& DiscList(SubWindow w, int half = 0) {
        return *static_cast<CDisclistView*>(app->Window(w)->Views(half).discList);
    }
};

TEST_F(WindowHooks, DiscChangeThatAsksForItMovesBothCdDiscListsToTheDiscInSight) {
    ASSERT_EQ(Start(CdChanger(50)), StartupEnd::Running);
    app->ShowSubWindow(SubWindow::Cd);
    QApplication::processEvents();

    app->Gate().Run([&] { app->Doc()->Cd().ChangeDisc(37, 1); });
    for (SubWindow w : {SubWindow::Cd, SubWindow::CdMd}) {
        CDisclistView& list = DiscList(w);
        EXPECT_EQ(list.FocusDisc(), 37) << static_cast<int>(w);
    }
    CDisclistView& shown = DiscList(SubWindow::Cd);
    EXPECT_TRUE(shown.viewport()->rect().contains(shown.RowRect(37))) << "the picked disc is scrolled into sight";
    // The MD half of the combined window lists the MD's discs and stays where it was.
    EXPECT_EQ(DiscList(SubWindow::CdMd, 1).FocusDisc(), 1);

    // A change that does not ask for it (next and previous disc) leaves the lists' cursor alone.
    app->Gate().Run([&] { app->Doc()->Cd().ChangeDisc(12, 0); });
    EXPECT_EQ(DiscList(SubWindow::Cd).FocusDisc(), 37);
}

TEST_F(WindowHooks, DiscChangeClearsTheRegistrationCountersOfEveryWindow) {
    ASSERT_EQ(Start(CdChanger(5)), StartupEnd::Running);
    app->SetRegistrationCount(SubWindow::Cd, 4);
    app->SetRegistrationCount(SubWindow::CdMd, 2);
    ASSERT_EQ(app->RegistrationCount(SubWindow::CdMd), 2);

    app->Gate().Run([&] { app->Doc()->Cd().ChangeDisc(1, 0); });
    for (SubWindow w : {SubWindow::Cd, SubWindow::Md, SubWindow::CdMd, SubWindow::PcCd, SubWindow::PcCdMd})
        EXPECT_EQ(app->RegistrationCount(w), 0) << static_cast<int>(w);
}

}  // namespace

namespace {

class PanelInWindow : public apptest::AppFixture {};

// The panel's keys that act on its window: the disc-view key and the label key.
TEST_F(PanelInWindow, DiscViewKeySwitchesTheWindowsDiscAreaAndOffersTheOtherView) {
    ASSERT_EQ(Start(apptest::CdChanger(5)), StartupEnd::Running);
    app->ShowSubWindow(SubWindow::Cd);
    CDiscWin& win = *app->Window(SubWindow::Cd);
    const DeckViews& v = win.Views();
    auto* panel = static_cast<CPanelView*>(v.panel);
    ASSERT_TRUE(v.singleDisc->isVisible());
    ASSERT_TRUE(panel->Button(kItemDiscList)->isVisible());

    QTest::mouseClick(panel->Button(kItemDiscList), Qt::LeftButton);
    EXPECT_TRUE(v.discList->isVisible());
    EXPECT_FALSE(v.singleDisc->isVisible());
    EXPECT_TRUE(panel->Button(kItemSingleDisc)->isVisible());
    EXPECT_FALSE(panel->Button(kItemDiscList)->isVisible());

    QTest::mouseClick(panel->Button(kItemSingleDisc), Qt::LeftButton);
    EXPECT_TRUE(v.singleDisc->isVisible());
    EXPECT_TRUE(panel->Button(kItemDiscList)->isVisible());
}

TEST_F(PanelInWindow, LabelKeyOfTheMdPanelHandsTheDiscToTheLabelExport) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    app->ShowSubWindow(SubWindow::Md);
    auto* panel = static_cast<CPanelView*>(app->Window(SubWindow::Md)->Views().panel);
    const size_t before = prompts.Shown().size();
    QTest::mouseClick(panel->Button(kItemLabel), Qt::LeftButton);
    // No label program is installed here: the export says so.
    ASSERT_GT(prompts.Shown().size(), before);
}

}  // namespace
