// Start-up from the port loop to the views, the PC drive's retries, the splash window's check,
// the application settings and shutdown, against the in-process simulated system.
#include <gtest/gtest.h>

#include <deque>

#include "deck_fixture.h"
#include "md/md_unit.h"
#include "platform/audio_cd.h"
#include "platform/fake_audio_cd.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "units/pc_cd_drive.h"

namespace {

// The port dialog: records what it was opened with and answers from a script (no answer: Quit).
class ScriptedPortChooser final : public IPortChooser {
public:
    struct Shown {
        std::string message;
        int port;
    };
    std::vector<Shown> shown;
    std::deque<int> answers;                // the port chosen; 0 for Quit
    std::function<void(int)> onChoose;      // what the dialog changes before OK (device paths)

    bool ChoosePort(const std::string& message, const std::string&, int& port) override {
        shown.push_back({message, port});
        if (answers.empty() || answers.front() == 0) return false;
        port = answers.front();
        answers.pop_front();
        if (onChoose) onChoose(port);
        return true;
    }
};

// The windows, recorded as a list of what happened in turn.
class RecordingWindows final : public IStartupWindows {
public:
    std::vector<std::string> log;
    void CreateSubWindows() override { log.push_back("subwindows"); }
    void StartLinkTimer() override { log.push_back("timer"); }
    void RunProgressWindow(const std::function<void()>& work) override {
        log.push_back("progress open");
        work();
        log.push_back("progress closed");
    }
    void SetProgress(int position) override { log.push_back("progress " + std::to_string(position)); }
    void CreateViews(SubWindow window, uint32_t kind) override {
        log.push_back("views " + std::to_string(static_cast<int>(window)) + " " + std::to_string(kind >> 24));
    }
};

}  // namespace

class Startup : public DeckFixture {
protected:
    MemorySettings settings;
    ScriptedPortChooser ports;
    RecordingWindows windows;
    std::unique_ptr<FakeAudioCd> drive;

    StartupServices Services() {
        StartupServices s;
        s.pSettings = &settings;
        s.pPorts = &ports;
        s.pWindows = &windows;
        s.box = [this](const MessageBoxRequest& b) { return host.MessageBox(b); };
        s.pClock = &clock;
        return s;
    }
    // The document as the program makes it before the link is open.
    void MakeDocument(bool withDrive) {
        if (withDrive) {
            drive = std::make_unique<FakeAudioCd>(clock);
            drive->InsertDisc({75 * 200, 75 * 180});
        }
        doc = std::make_unique<CDeckDocument>(host, folder, drive.get(), exportServices);
        Link().plat.units = doc.get();
    }
};

TEST_F(Startup, RunsEveryStepInOrderAndMakesTheViewsOfTheDecksThatAreThere) {
    settings.SetString("Ports", "COM1", "/dev/ttyS0");
    MakeDocument(false);
    CStartup startup(Services());
    int port = 1;
    EXPECT_EQ(startup.Run(*doc, port), StartupEnd::Running);
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(ports.shown.empty());
    EXPECT_FALSE(startup.StartError());
    EXPECT_NE(startup.PcCdError(), 0);  // no drive: the PC windows get no views
    const std::vector<std::string> expected = {
        "subwindows", "timer", "progress open", "progress 10", "progress 40", "progress 100", "progress closed",
        "views 1 2",  // the MD window
        "views 0 1", "views 2 1",  // the CD and CD-MD windows, for the CD deck
    };
    EXPECT_EQ(windows.log, expected);
    EXPECT_EQ(doc->Md().m_bReady, 1);
    EXPECT_EQ(doc->Cd().m_bReady, 1);
}

TEST_F(Startup, WithoutACdUnitOnlyTheMdWindowGetsViewsAndAnOpenDriveGivesThePcWindowsTheirs) {
    SimLibrary lib = DemoLibrary();
    lib.nCdSlots = 0;
    lib.cdDiscs.clear();
    Start(lib);
    MakeDocument(true);
    CStartup startup(Services());
    int port = 1;
    ASSERT_EQ(startup.Run(*doc, port), StartupEnd::Running);
    EXPECT_EQ(startup.PcCdError(), 0);
    std::vector<std::string> views;
    for (const auto& l : windows.log)
        if (l.rfind("views", 0) == 0) views.push_back(l);
    EXPECT_EQ(views, (std::vector<std::string>{"views 1 2", "views 3 8", "views 4 8"}));
}

TEST_F(Startup, APortThatFailsOpensThePortDialogWithThatPortUntilOneWorks) {
    // COM3 leads nowhere; the dialog maps COM2 to the line and the user picks it.
    settings.SetString("Ports", "COM3", "/dev/nothing");
    ports.answers = {2};
    ports.onChoose = [this](int p) { settings.SetString("Ports", "COM" + std::to_string(p), "/dev/ttyS0"); };
    MakeDocument(false);
    CStartup startup(Services());
    int port = 3;
    EXPECT_EQ(startup.Run(*doc, port), StartupEnd::Running);
    ASSERT_EQ(ports.shown.size(), 1u);
    EXPECT_EQ(ports.shown[0].message, "Communication port error");
    EXPECT_EQ(ports.shown[0].port, 3);
    EXPECT_EQ(port, 2);  // the port last used, written back at exit
}

TEST_F(Startup, ACommandLineDeviceStandsForThePortOnEveryTryUntilTheDialogGivesThePortAnother) {
    // The settings' device leads nowhere; the option's device is the line and is not written.
    settings.SetString("Ports", "COM1", "/dev/nothing");
    CPortDevices devices(&settings);
    devices.Override(1, "/dev/ttyS0");
    MakeDocument(false);
    StartupServices s = Services();
    s.pDevices = &devices;
    int port = 1;
    EXPECT_EQ(CStartup(s).OpenLink(port), 0);
    EXPECT_TRUE(ports.shown.empty());
    EXPECT_EQ(SerialDevicePath(settings, 1), "/dev/nothing");
    LinkClose();

    // An option's device that fails: OK on the same port tries it again; a device the user
    // types for that port replaces it and is kept.
    CPortDevices wrong(&settings);
    wrong.Override(1, "/dev/missing");
    ports.answers = {1, 1};
    int tries = 0;
    ports.onChoose = [&](int p) {
        if (++tries == 2) wrong.Set(p, "/dev/ttyS0");
    };
    s.pDevices = &wrong;
    port = 1;
    EXPECT_EQ(CStartup(s).OpenLink(port), 0);
    EXPECT_EQ(ports.shown.size(), 2u);  // after the first try and after the retry of the option's device
    EXPECT_EQ(wrong.Path(1), "/dev/ttyS0");
    EXPECT_EQ(SerialDevicePath(settings, 1), "/dev/ttyS0");
}

TEST_F(Startup, NoAnswerFromTheInterfaceSaysTheCableIsNotConnectedAndQuitEndsStartUp) {
    settings.SetString("Ports", "COM1", "/dev/ttyS0");
    sim->SetFaults({.bCablePulled = true});
    MakeDocument(false);
    CStartup startup(Services());
    int port = 1;
    EXPECT_EQ(startup.Run(*doc, port), StartupEnd::Quit);
    ASSERT_EQ(ports.shown.size(), 1u);
    EXPECT_EQ(ports.shown[0].message, "KESTREL cable is not connected.");
    EXPECT_EQ(ports.shown[0].port, 1);
    EXPECT_TRUE(windows.log.empty());
}

TEST_F(Startup, ADeckThatFailsToInitialiseShowsTheStartErrorAndEndsStartUp) {
    settings.SetString("Ports", "COM1", "/dev/ttyS0");
    MakeDocument(false);
    // The link comes up; then the CD unit stops answering while the decks are read.
    struct SilenceCd final : IStartupWindows {
        IStartupWindows& inner;
        KestrelSystem& sim;
        SilenceCd(IStartupWindows& i, KestrelSystem& s) : inner(i), sim(s) {}
        void CreateSubWindows() override { inner.CreateSubWindows(); }
        void StartLinkTimer() override { sim.SetFaults({.silentUnits = {1, 17}}); }
        void RunProgressWindow(const std::function<void()>& work) override { inner.RunProgressWindow(work); }
        void SetProgress(int p) override { inner.SetProgress(p); }
        void CreateViews(SubWindow w, uint32_t k) override { inner.CreateViews(w, k); }
    } silence(windows, *sim);
    StartupServices s = Services();
    s.pWindows = &silence;
    CStartup failing(s);
    int port = 1;
    EXPECT_EQ(failing.Run(*doc, port), StartupEnd::StartError);
    EXPECT_TRUE(failing.StartError());
    ASSERT_FALSE(host.boxes.empty());
    const MessageBoxRequest& box = host.boxes.back();
    EXPECT_EQ(box.strText, "Information from MD or CD deck is incorrect.\n\nSubsequent operations can't be "
                           "guaranteed.\n\nRestart Tessaline.\n");
    EXPECT_EQ(box.strCaption, "Execution error");
    EXPECT_EQ(box.icon, MbIcon::Stop);
    // The MD deck was still read (progress 40 and 100 came), but no views were made.
    EXPECT_NE(std::find(windows.log.begin(), windows.log.end(), "progress 100"), windows.log.end());
    for (const auto& l : windows.log) EXPECT_NE(l.rfind("views", 0), 0u) << l;
}

TEST(SplashCheck, GivesWayOnceADeckIsReadyAndClosesAfterAFailedStart) {
    struct Case {
        bool doc, cd, md, error;
        SplashStep step;
    } cases[] = {
        {false, true, true, true, SplashStep::Wait},
        {true, false, false, false, SplashStep::Wait},
        {true, false, true, false, SplashStep::ShowMainBar},
        {true, true, false, true, SplashStep::ShowMainBar},
        {true, false, false, true, SplashStep::ShowMainBarAndClose},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashCheck(c.doc, c.cd, c.md, c.error), c.step) << c.doc << c.cd << c.md << c.error;
}

// A drive whose Open answers from a script; nothing else is asked of it here.
class ScriptedOpenCd final : public IAudioCd {
public:
    std::deque<int> results;  // each Open's result; empty: 0
    int nOpens = 0;
    int Open(const std::string&) override {
        ++nOpens;
        if (results.empty()) return 0;
        const int r = results.front();
        results.pop_front();
        return r;
    }
    void Close() override {}
    bool IsOpen() const override { return false; }
    std::string Device() const override { return "/dev/sr0"; }
    std::string Reason() const override { return "the drive went away"; }
    int ReadToc(AudioCdToc&) override { return kCdErrNotReady; }
    int GetStatus(AudioCdStatus&) override { return kCdErrNotReady; }
    int Play(int) override { return kCdErrNotReady; }
    int Pause() override { return kCdErrNotReady; }
    int Stop() override { return kCdErrNotReady; }
    int Seek(int) override { return kCdErrNotReady; }
    int OpenTray() override { return kCdErrNotReady; }
    int CloseTray() override { return kCdErrNotReady; }
    bool TakePlayEnded(PlayEnd*) override { return false; }
};

class PcDriveAtStartup : public ::testing::Test {
protected:
    VirtualClock clock;
    ScriptedOpenCd cd;
    RecordingDeckHost host;
    ScriptedPrompts prompts;
    int Open() {
        CPcCdDrive drive(cd, host);
        return OpenPcCdDrive(drive, [this](const MessageBoxRequest& b) { return prompts.MessageBox(b); }, clock);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> v;
        for (const auto& b : prompts.Shown()) v.push_back(b.strText);
        return v;
    }
};

TEST_F(PcDriveAtStartup, ADriveInUseIsTriedAgainOnRetryUntilItOpens) {
    cd.results = {kCdErrInUse, kCdErrInUse, 0};
    prompts.Answer(IDRETRY);
    prompts.Answer(IDRETRY);
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(cd.nOpens, 3);
    ASSERT_EQ(prompts.Shown().size(), 2u);
    EXPECT_EQ(prompts.Shown()[0].strText, str::kPcCdInUse);
    EXPECT_EQ(prompts.Shown()[0].strCaption, "CD-ROM Drive Connection Error");
    EXPECT_EQ(prompts.Shown()[0].buttons, MbButtons::RetryCancel);
    EXPECT_EQ(prompts.Shown()[0].modality, MbModality::Task);
    EXPECT_EQ(prompts.Shown()[1].strText, str::kPcCdStillInUse);
}

TEST_F(PcDriveAtStartup, CancelOrAMissingDriveEndTheTriesAtOnce) {
    cd.results = {kCdErrInUse};
    prompts.Answer(IDCANCEL);
    EXPECT_EQ(Open(), kCdErrInUse);
    EXPECT_EQ(cd.nOpens, 1);

    cd.nOpens = 0;
    cd.results = {kCdErrCannotOpen};
    EXPECT_EQ(Open(), kCdErrCannotOpen);
    EXPECT_EQ(cd.nOpens, 1);
    EXPECT_EQ(Texts().back(), str::kPcCdCannotRead);
    EXPECT_EQ(prompts.Shown().back().buttons, MbButtons::Ok);
}

TEST_F(PcDriveAtStartup, AnotherFailureAfterRetryIsRepeatedSilentlyOnlyAFewTimes) {
    // In use, Retry, then the drive keeps failing for another reason: a few quiet tries, then
    // that failure's message, and start-up goes on without the drive.
    cd.results = {kCdErrInUse, kCdErrHardware, kCdErrHardware, kCdErrHardware, kCdErrHardware, kCdErrHardware};
    prompts.Answer(IDRETRY);
    EXPECT_EQ(Open(), kCdErrHardware);
    EXPECT_EQ(cd.nOpens, 1 + 1 + kPcCdSilentRetries);
    EXPECT_EQ(Texts(), (std::vector<std::string>{str::kPcCdInUse, "error 262: the drive went away"}));
    EXPECT_EQ(clock.Now(), (1u + kPcCdSilentRetries) * kPcCdRetryPauseMs);
}

TEST(AppSettingsTable, AnEmptyStoreStartsOnCom1AtTheOriginAndWritesAppPathAtOnce) {
    MemorySettings s;
    const AppSettings app = LoadAppSettings(s, "/home/u/.local/share/Tessaline");
    EXPECT_EQ(app.nPort, 1);
    EXPECT_EQ(app.bToolBar, 0);
    EXPECT_EQ(app.nMdDisp, 1);
    EXPECT_EQ(app.nX, 0);
    EXPECT_EQ(app.nY, 0);
    EXPECT_EQ(app.strAppPath, "/home/u/.local/share/Tessaline/");
    EXPECT_EQ(s.GetString("MainBar", "AppPath", ""), "/home/u/.local/share/Tessaline/");
    // Nothing else is written before exit.
    EXPECT_EQ(s.GetString("MainBar", "Port", "unset"), "unset");
}

TEST(AppSettingsTable, ValuesAreReadAndWrittenBackUnderMainBar) {
    MemorySettings s;
    s.SetInt("MainBar", "Port", 3);
    s.SetInt("MainBar", "ToolBar", 1);
    s.SetInt("MainBar", "MDDisp", 0);  // never read: the bar starts on set 1
    s.SetString("MainBar", "Position", "100,200");
    s.SetString("MainBar", "AppPath", "/data/");
    AppSettings app = LoadAppSettings(s, "/elsewhere/");
    EXPECT_EQ(app.nPort, 3);
    EXPECT_EQ(app.bToolBar, 1);
    EXPECT_EQ(app.nMdDisp, 1);
    EXPECT_EQ(app.nX, 100);
    EXPECT_EQ(app.nY, 200);
    EXPECT_EQ(app.strAppPath, "/data/");

    app.nPort = 2;
    app.nY = -5;
    app.strAppPath = "/changed/";
    SaveAppSettings(s, app);
    EXPECT_EQ(s.GetInt("MainBar", "Port", 0), 2);
    EXPECT_EQ(s.GetInt("MainBar", "MDDisp", 0), 1);
    EXPECT_EQ(s.GetString("MainBar", "Position", ""), "100,-5");
    EXPECT_EQ(s.GetString("MainBar", "AppPath", ""), "/data/");  // never written at exit
}

TEST(AppSettingsTable, AMalformedPositionOrPortFallsBackToTheDefaults) {
    MemorySettings s;
    s.SetInt("MainBar", "Port", 9);
    s.SetString("MainBar", "Position", "12;x");
    s.SetString("MainBar", "AppPath", "/d/");
    const AppSettings app = LoadAppSettings(s, "");
    EXPECT_EQ(app.nPort, 1);
    EXPECT_EQ(app.nX, 0);
    EXPECT_EQ(app.nY, 0);
}

TEST_F(Startup, ShutdownLetsTheDecksSendTheirClosingCommandsBeforeTheLinkCloses) {
    settings.SetString("Ports", "COM1", "/dev/ttyS0");
    MakeDocument(false);
    CStartup startup(Services());
    int port = 1;
    ASSERT_EQ(startup.Run(*doc, port), StartupEnd::Running);
    AppSettings app;
    app.nPort = port;
    const size_t before = sim->ReceivedFrames().size();
    bool savedWindows = false;
    RunShutdown(settings, app, {[&] { savedWindows = true; }, [&] {
                                    Link().plat.units = nullptr;
                                    doc.reset();
                                }});
    const auto& frames = sim->ReceivedFrames();
    ASSERT_GE(frames.size(), before + 2);
    // The MD deck's closing command went out, and link-off came last.
    EXPECT_EQ(frames.back().size(), 5u);
    EXPECT_EQ(static_cast<uint8_t>(frames.back()[3]), 0x09);
    EXPECT_TRUE(savedWindows);
    EXPECT_EQ(Link().nPort, 0);
    EXPECT_EQ(settings.GetInt("MainBar", "Port", 0), 1);
}
