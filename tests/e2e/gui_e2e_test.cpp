// The windowed program as a user meets it: the built tessaline under a real X server (Xvfb)
// against the built kestrel-sim on a pseudo-terminal. The PC has no CD-ROM drive here, so the
// drive's message comes up and is answered with a real key press; then the main bar must appear
// at the top of the screen. A screenshot of it is saved (its path is printed), and Alt+F4 and
// Return close the program through its quit dialog, which writes the settings.
#include "cli_runner.h"

#include <unistd.h>

#ifdef TESSALINE_GUI_PATH

namespace {

bool Exists(const char* path) { return access(path, X_OK) == 0; }

// Runs a shell command line built by the test and returns its output.
std::string Capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

class Process {
public:
    ~Process() { Stop(); }
    bool Start(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    }
    // The exit status once it ended within `seconds`, -1 otherwise.
    int Wait(double seconds) {
        for (int i = 0; i < seconds * 20 && m_pid > 0; ++i) {
            int st = 0;
            if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int st = 0;
        waitpid(m_pid, &st, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

class GuiWithSim : public CliWithSim {
protected:
    Process xvfb, app;

    void SetUp() override {
        if (!Exists("/usr/bin/Xvfb") || !Exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/deps.sh installs them)";
        CliWithSim::SetUp();
        // A display number nobody uses.
        int n = 90;
        while (n < 140 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
        const std::string display = ":" + std::to_string(n);
        ASSERT_TRUE(xvfb.Start({"/usr/bin/Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}));
        for (int i = 0; i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        app.Stop();
        xvfb.Stop();
        if (!IsSkipped()) CliWithSim::TearDown();
    }
    // The id of a visible window whose name matches `name`, waiting up to `seconds`.
    std::string WaitWindow(const std::string& name, double seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            const std::string id = Capture("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -1");
            if (!id.empty()) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    void Key(const std::string& window, const std::string& keys) {
        // Real key events (XTEST) to the window given the focus; there is no window manager.
        std::system(("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key " + keys).c_str());
    }
};

TEST_F(GuiWithSim, StartsAndShowsTheMainBarAtTheTopOfTheScreen) {
    ASSERT_TRUE(app.Start({TESSALINE_GUI_PATH, "--device", link.string(), "--data-dir", (dir / "data").string(),
                           "--cd-device", (dir / "no-drive").string()}));
    // The PC drive cannot be opened: its message is answered with the Return key.
    const std::string box = WaitWindow("CD-ROM Drive Connection Error", 15);
    ASSERT_FALSE(box.empty()) << "the drive's message did not come up";
    Key(box, "Return");

    // The main bar: a window called Tessaline at the top-left corner, the screen's width, 31 high.
    std::string geometry;
    for (int i = 0; i < 300; ++i) {
        const std::string bar = WaitWindow("^Tessaline$", 0.1);
        if (!bar.empty()) {
            geometry = Capture("xdotool getwindowgeometry " + bar);
            if (geometry.find("Geometry: 1280x31") != std::string::npos) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 1280x31"), std::string::npos) << geometry;

    // Once the MD deck is read (its time stays on the bar) a picture of it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (Exists("/usr/bin/import")) {
        // Beside the test program (the build folder), never in the folder it was started from.
        const std::string shot =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "gui_e2e_main_bar.png").string();
        if (std::system(("import -window root -crop 1280x31+0+0 " + shot).c_str()) == 0)
            std::printf("main bar screenshot: %s\n", shot.c_str());
    }

    // Alt+F4 opens the quit dialog; Return is its Exit.
    const std::string bar = WaitWindow("^Tessaline$", 5);
    Key(bar, "alt+F4");
    const std::string quit = WaitWindow("Quit Tessaline", 10);
    ASSERT_FALSE(quit.empty());
    Key(quit, "Return");
    EXPECT_EQ(app.Wait(15), 0);
    const std::string ini = ReadFile(dir / "config" / "Veltrane Corporation" / "Tessaline.ini");
    EXPECT_NE(ini.find("Port=1"), std::string::npos) << ini;
}

// A title typed with real key events into the MD window's track list reaches the simulated deck:
// the window is opened from the bar's lower row, the second row's title clicked, typed and ended
// with Return; after the program has ended, the command-line tool reads the title from the deck.
TEST_F(GuiWithSim, ATitleTypedInTheMdTrackListReachesTheDeck) {
    ASSERT_TRUE(app.Start({TESSALINE_GUI_PATH, "--device", link.string(), "--data-dir", (dir / "data").string(),
                           "--cd-device", (dir / "no-drive").string()}));
    const std::string box = WaitWindow("CD-ROM Drive Connection Error", 15);
    ASSERT_FALSE(box.empty()) << "the drive's message did not come up";
    Key(box, "Return");
    std::string bar;
    for (int i = 0; i < 300 && bar.empty(); ++i) {
        const std::string id = WaitWindow("^Tessaline$", 0.1);
        if (!id.empty() && Capture("xdotool getwindowgeometry " + id).find("1280x31") != std::string::npos) bar = id;
    }
    ASSERT_FALSE(bar.empty()) << "no main bar";
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the MD deck is read
    auto click = [](int x, int y, const std::string& window = {}) {
        const std::string in = window.empty() ? "" : "--window " + window + " ";
        std::system(("xdotool mousemove " + in + std::to_string(x) + " " + std::to_string(y) +
                     " sleep 0.3 mousedown 1 sleep 0.1 mouseup 1 sleep 0.5")
                        .c_str());
    };
    // The bar's lower row (its toggle at the right end), then the MD window's button in it.
    click(1234, 13);
    click(100, 50);
    const std::string md = WaitWindow("^MD Windows$", 10);
    ASSERT_FALSE(md.empty()) << "the MD window did not open";
    // Row 2's title cell: the list starts 58 px in and 153 px down, rows are 17 px high.
    click(58 + 40 + 60, 153 + 17 + 9, md);
    std::system("xdotool type --delay 40 'Night Drive'; xdotool key Return");
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the title travels at 9600 baud
    if (Exists("/usr/bin/import")) {
        const std::string shot =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "gui_e2e_md_tracks.png").string();
        if (std::system(("import -window " + md + " " + shot).c_str()) == 0)
            std::printf("MD window screenshot: %s\n", shot.c_str());
    }
    Key(bar, "alt+F4");
    const std::string quit = WaitWindow("Quit Tessaline", 10);
    ASSERT_FALSE(quit.empty());
    Key(quit, "Return");
    EXPECT_EQ(app.Wait(15), 0);

    const CliRun r = Cli(OnLink("md show"));
    EXPECT_NE(r.out.find("Night Drive"), std::string::npos) << r.out << r.err;
}

}  // namespace

#endif
