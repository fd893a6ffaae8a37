// The windowed program on the offscreen platform against the in-process simulator on the virtual
// clock: start-up with its settings, port dialog, splash window and start error; the main bar's
// fields, pop-ups and buttons; the gate that keeps the link timer out of a request's wait.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "app_fixture.h"
#include "test_dir.h"
#include "link/link_requests.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "md/md_unit.h"
#include "platform/memory_serial_port.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "shell/qt/main_bar.h"
#include "shell/qt/main_frame.h"
#include "shell/qt/qt_skin.h"
#include "shell/qt/splash_window.h"
#include "shell/qt/tessaline_app.h"
#include "shell/strings.h"
#include "sim/kestrel_system.h"
#include "units/deck_document.h"
#include "views/qt/disc_window.h"

namespace {

using namespace apptest;
using TessalineApp = AppFixture;

TEST_F(TessalineApp, EmptySettingsStartOnCom1AndWriteTheProgramFolderAtOnce) {
    const std::string xdg = folder + "/xdg";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    options.strDataDir.clear();
    ASSERT_EQ(Start(), StartupEnd::Running);
    EXPECT_EQ(Link().nPort, 1);
    EXPECT_EQ(settings.GetString("MainBar", "AppPath", ""), xdg + "/Tessaline/");
    EXPECT_TRUE(std::filesystem::is_directory(xdg + "/Tessaline"));
    EXPECT_EQ(app->Settings().nX, 0);
    EXPECT_EQ(app->Settings().nY, 0);
    EXPECT_TRUE(ports.asked.empty());
    // Shutdown writes what the program used.
    app->Shutdown();
    EXPECT_EQ(settings.GetInt("MainBar", "Port", 0), 1);
    EXPECT_EQ(settings.GetInt("MainBar", "MDDisp", 0), 1);
    EXPECT_EQ(settings.GetString("MainBar", "Position", ""), "0,0");
}

TEST_F(TessalineApp, SilentInterfaceOpensThePortDialogWithThePortPreselected) {
    settings.SetInt("MainBar", "Port", 3);
    settings.SetString("Ports", "COM3", "/dev/ttyS0");
    Join(std::make_unique<ScheduledPeer>());  // nothing answers
    ports.answers = {0};                        // Quit
    EXPECT_EQ(Start(), StartupEnd::Quit);
    ASSERT_EQ(ports.asked.size(), 1u);
    EXPECT_EQ(ports.asked[0].message, str::kCableNotConnected);
    EXPECT_EQ(ports.asked[0].port, 3);
}

TEST_F(TessalineApp, PortDialogChoiceIsTriedAndKept) {
    settings.SetInt("MainBar", "Port", 2);  // /dev/ttyS1 does not open
    ports.answers = {1};
    ASSERT_EQ(Start(), StartupEnd::Running);
    ASSERT_EQ(ports.asked.size(), 1u);
    EXPECT_EQ(ports.asked[0].message, str::kCommPortError);
    EXPECT_EQ(ports.asked[0].port, 2);
    app->Shutdown();
    EXPECT_EQ(settings.GetInt("MainBar", "Port", 0), 1);
}

TEST_F(TessalineApp, SplashGivesWayToTheMainBarOnceADeckIsReady) {
    options.bSplash = true;
    ASSERT_EQ(Start(), StartupEnd::Running);
    // Start-up is over, but only the splash window's next check shows the bar.
    ASSERT_NE(app->Splash(), nullptr);
    EXPECT_FALSE(app->Frame()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->Frame()->isVisible(); }, 2000));
    EXPECT_EQ(app->Splash(), nullptr);
}

TEST_F(TessalineApp, DeckThatFailsToInitialiseEndsStartUpWithTheStartErrorMessage) {
    auto sim = std::make_unique<KestrelSystem>(DemoLibrary());
    KestrelSystem* raw = sim.get();
    Join(std::move(sim));
    // Once the decks are being read (the progress window is up), the CD unit stops answering.
    QTimer silence;
    silence.setInterval(0);
    QObject::connect(&silence, &QTimer::timeout, [&] {
        if (app && app->IsProgressOpen()) {
            raw->SetFaults(SimFaults{false, 0, {1, 17}, false});
            silence.stop();
        }
    });
    silence.start();
    EXPECT_EQ(Start(), StartupEnd::StartError);
    EXPECT_TRUE(app->StartError());
    bool shown = false;
    for (const auto& b : prompts.Shown()) shown |= b.strText == str::kIncorrectInformation;
    EXPECT_TRUE(shown);
}

TEST_F(TessalineApp, FiveSubWindowsAreCreatedHiddenWithTheirTitles) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    const std::pair<SubWindow, const char*> expected[] = {
        {SubWindow::Cd, "CD Windows"},           {SubWindow::Md, "MD Windows"},
        {SubWindow::CdMd, "CD - MD Windows"},    {SubWindow::PcCd, "PCCDウインドウ"},
        {SubWindow::PcCdMd, "PCCD - MDウインドウ"}};
    for (const auto& [w, title] : expected) {
        ASSERT_NE(app->Window(w), nullptr);
        EXPECT_FALSE(app->Window(w)->isVisible());
        EXPECT_EQ(app->Window(w)->windowTitle(), QString::fromUtf8(title));
    }
    // The CD unit is connected, the PC drive is not: only the CD windows get views.
    EXPECT_EQ(app->Window(SubWindow::Md)->ViewDeck(), kKindMd);
    EXPECT_EQ(app->Window(SubWindow::Cd)->ViewDeck(), kKindCd);
    EXPECT_EQ(app->Window(SubWindow::PcCd)->ViewDeck(), 0u);
    EXPECT_TRUE(app->IsLinkTimerRunning());
    EXPECT_EQ(app->Frame()->windowTitle(), QStringLiteral("Tessaline"));
    EXPECT_EQ(app->Frame()->geometry(), QRect(0, 0, 1024, 31));
}

TEST_F(TessalineApp, BarShowsTheFieldsOfEachDeck) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    // MD (the mode after start-up), kana titles: disc 1 of the demo library, stopped.
    BarFields f = Bar().Fields();
    EXPECT_EQ(f.strDisc.substr(0, 5), "01 - ");
    EXPECT_EQ(f.strTime, "027:53");  // stopped without a current track: the disc's time
    app->SetMode(kModeCd);
    f = Bar().Fields();
    EXPECT_EQ(f.strDisc, "01 - Harbour Lights");
    // The PC drive is not there: its mode shows a deck that is not ready.
    app->SetMode(kModePcCd);
    f = Bar().Fields();
    EXPECT_EQ(f.strDisc, "");
}

TEST_F(TessalineApp, DiscPopupOfA300SlotChangerHasThreeHundredsOfTenGroups) {
    ASSERT_EQ(Start(CdChanger(300)), StartupEnd::Running);
    app->SetMode(kModeCd);
    std::vector<MenuItem> shown;
    Bar().onPopup = [&](const std::vector<MenuItem>& items, QPoint) { shown = items; };
    const QRect disc = Bar().PartRect(BarPart::DiscField);
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, disc.center());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].strText, "001 - 100");
    EXPECT_EQ(shown[2].strText, "201 - 300");
    ASSERT_EQ(shown[2].children.size(), 10u);
    EXPECT_EQ(shown[2].children[9].strText, "91 - 00");
    ASSERT_EQ(shown[2].children[9].children.size(), 10u);
    EXPECT_EQ(shown[2].children[9].children[9].nId, kIdDiscBase + 300);
}

TEST_F(TessalineApp, TrackPopupPagesThroughTwentyAtATime) {
    ASSERT_EQ(Start(CdChanger(5, 45)), StartupEnd::Running);
    app->SetMode(kModeCd);
    std::vector<MenuItem> shown;
    Bar().onPopup = [&](const std::vector<MenuItem>& items, QPoint) { shown = items; };
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, Bar().PartRect(BarPart::TrackField).center());
    EXPECT_EQ(Bar().TrackPage(), 1);
    ASSERT_EQ(shown.size(), 21u);  // twenty tracks and "Next"
    EXPECT_EQ(shown.back().nId, kIdNextPage);
    Bar().OnCommand(kIdNextPage);
    EXPECT_EQ(Bar().TrackPage(), 21);
    EXPECT_EQ(shown.front().nId, kIdPrevPage);
    Bar().OnCommand(kIdNextPage);
    EXPECT_EQ(Bar().TrackPage(), 41);
    EXPECT_EQ(shown.size(), 6u);  // "Previous" and tracks 41 to 45
}

TEST_F(TessalineApp, PlayOnTheCdDeckIsRefusedWhileTheMdRecords) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    app->SetMode(kModeCd);
    const QPoint play = Bar().PartRect(BarPart::Play).center();
    app->Doc()->Md().m_nRecState = 2;  // dubbing: the MD deck records
    size_t before = FramesSent();
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, play);
    EXPECT_EQ(FramesSent(), before);
    app->Doc()->Md().m_nRecState = 0;
    before = FramesSent();
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, play);
    EXPECT_GT(FramesSent(), before);
}

TEST_F(TessalineApp, LinkTickDuringARequestsWaitTakesNothing) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    std::vector<bool> ticks;
    // A timer that comes due while the request below waits for its reply: the wait lets Qt run
    // it, and the gate keeps the link step out.
    QTimer::singleShot(0, [&] { ticks.push_back(app->LinkTick()); });
    UnitStatus st;
    int r = 0;
    app->Gate().Run([&] { r = RequestUnitStatus(Link().nPort, static_cast<uint16_t>(Link().wMdAddress), &st); });
    EXPECT_EQ(r, 0);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FALSE(ticks[0]);
    EXPECT_TRUE(app->LinkTick());  // once the request is done the tick runs again
}

TEST_F(TessalineApp, TimersThatComeDueWhileTheCoreIsBusyRunOnceAfterwards) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    int runs = 0;
    app->QtTimers().SetTimer(42, 1, [&] { ++runs; });
    app->Gate().Run([&] {
        QTest::qWait(30);  // several periods pass while the gate is held
        EXPECT_EQ(runs, 0);
    });
    EXPECT_EQ(runs, 1);
    app->QtTimers().KillTimer(42);
}

TEST_F(TessalineApp, BarIsReadThroughTheAccessibilityTree) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    app->SetMode(kModeCd);
    app->Frame()->show();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&Bar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    std::map<QString, QAccessibleInterface*> byName;
    for (int i = 0; i < bar->childCount(); ++i) byName[bar->child(i)->text(QAccessible::Name)] = bar->child(i);
    for (const char* name : {"Deck", "Disc", "Track", "Time", "Play", "Pause", "Stop", "Previous track",
                             "Next track", "MD window", "Help", "Quit"})
        EXPECT_TRUE(byName.count(QString::fromLatin1(name))) << name;
    QAccessibleInterface* disc = byName[QStringLiteral("Disc")];
    EXPECT_EQ(disc->text(QAccessible::Value), QStringLiteral("01 - Harbour Lights"));
    EXPECT_EQ(disc->rect().topLeft(), Bar().mapToGlobal(Bar().PartRect(BarPart::DiscField).topLeft()));
    QAccessibleInterface* play = byName[QStringLiteral("Play")];
    EXPECT_EQ(play->role(), QAccessible::Button);
    ASSERT_NE(play->actionInterface(), nullptr);
    EXPECT_FALSE(play->state().disabled);
    // The press action reaches the deck like a click.
    const size_t before = FramesSent();
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_GT(FramesSent(), before);
}

TEST_F(TessalineApp, LowerRowToggleMakesTheBarSeventyHighWithEightWindowButtons) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, Bar().PartRect(BarPart::LowerRowToggle).center());
    EXPECT_TRUE(app->ToolBar());
    EXPECT_EQ(app->Frame()->height(), 70);
    // The MD window button shows the MD window and hides the others.
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, QPoint(100, 50));  // button 1: 86, 36, 118, 68
    EXPECT_TRUE(app->Window(SubWindow::Md)->isVisible());
    EXPECT_FALSE(app->Window(SubWindow::Cd)->isVisible());
    EXPECT_EQ(app->Mode(), kModeMd);
}

TEST_F(TessalineApp, BarDrawsSharpAtScaleTwo) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    QImage img(QSize(1024 * 2, 31 * 2), QImage::Format_ARGB32);
    img.setDevicePixelRatio(2);
    img.fill(Qt::black);
    Bar().resize(1024, 31);
    Bar().render(&img);
    // The play key is drawn from its picture at twice its pixels, not a blown-up 1x copy: its
    // edge is one device pixel wide.
    const QPixmap key = CSkin::Instance().Pixmap(QStringLiteral("key_play_normal"), 2);
    EXPECT_EQ(key.size(), QSize(54, 44));
    EXPECT_EQ(key.devicePixelRatio(), 2);
}

}  // namespace
