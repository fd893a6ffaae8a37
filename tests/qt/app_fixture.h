// The windowed program against the in-process simulator on the virtual clock, for the widget
// tests: the application started with scripted message boxes and port dialog, its document, its
// sub-windows and the simulated system on the other end of the memory line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QRect>

#include "test_dir.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "platform/memory_serial_port.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "shell/qt/main_frame.h"
#include "shell/qt/tessaline_app.h"
#include "sim/kestrel_system.h"
#include "units/deck_document.h"
#include "views/qt/disc_window.h"

namespace apptest {

// The port dialog, answered by the test: every question recorded.
class ScriptedPorts final : public IPortChooser {
public:
    struct Asked {
        std::string message;
        int port;
    };
    std::vector<Asked> asked;
    std::vector<int> answers;  // the port chosen; 0: Quit
    bool ChoosePort(const std::string& message, const std::string&, int& port) override {
        asked.push_back({message, port});
        if (answers.empty() || answers.front() == 0) return false;
        port = answers.front();
        answers.erase(answers.begin());
        return true;
    }
};

inline SimLibrary CdChanger(int slots, int tracksOnDisc1 = 3) {
    SimLibrary lib = DemoLibrary();
    lib.nCdSlots = slots;
    lib.nCdCurrent = 1;
    lib.cdDiscs.clear();
    SimCdDisc d;
    d.nSlot = 1;
    d.strTitle = "Harbour Lights";
    for (int t = 1; t <= tracksOnDisc1; ++t) d.tracks.push_back(SimTrack{180 + t, "Song " + std::to_string(t), ""});
    lib.cdDiscs.push_back(d);
    return lib;
}

class AppFixture : public ::testing::Test {
protected:
    VirtualClock clock;
    std::unique_ptr<ILinePeer> far;
    std::unique_ptr<MemorySerialPort> port;
    MemorySettings settings;
    ScriptedPrompts prompts;
    ScriptedPorts ports;
    std::string folder;
    std::unique_ptr<CCorvinetApp> app;
    AppOptions options;
    IAudioCd* cdDrive = nullptr;  // the PC's drive handed to the program; none by default

    void SetUp() override {
        folder = MakeTestDir("tessaline_app_");
        options.bSplash = false;
        options.strDataDir = folder + "/data";
    }
    void TearDown() override {
        app.reset();
        LinkShutdown();
        std::filesystem::remove_all(folder);
    }
    KestrelSystem& Sim() { return static_cast<KestrelSystem&>(*far); }
    void Join(std::unique_ptr<ILinePeer> peer) {
        far = std::move(peer);
        port = std::make_unique<MemorySerialPort>(clock, *far);
        port->SetDevicePath("/dev/ttyS0");
    }
    StartupEnd Start(SimLibrary lib = DemoLibrary()) {
        if (!far) Join(std::make_unique<KestrelSystem>(std::move(lib)));
        AppServices s;
        s.pClock = &clock;
        s.pPort = port.get();
        s.pSettings = &settings;
        s.pPrompts = &prompts;
        s.pPorts = &ports;
        s.pCdDrive = cdDrive;
        s.workArea = QRect(0, 0, 1024, 740);
        app = std::make_unique<CCorvinetApp>(s, options);
        return app->Start();
    }
    CCorvinetView& Bar() { return app->Frame()->View(); }
    // Frames the program wrote to the simulated system so far.
    size_t FramesSent() { return Sim().ReceivedFrames().size(); }
};

}  // namespace apptest
