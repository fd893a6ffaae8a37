// The windowed program as a user meets it: the built tessaline under a real X server (Xvfb)
// against the built kestrel-sim on a pseudo-terminal. The PC has no CD-ROM drive here, so the
// drive's message comes up and is answered with a real key press; then the main bar must appear
// at the top of the screen. A screenshot of it is saved (its path is printed), and Alt+F4 and
// Return close the program through its quit dialog, which writes the settings.
#include "gui_runner.h"

#ifdef TESSALINE_GUI_PATH

namespace {

using namespace guitest;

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
