// The sub-windows as a user meets them: the built tessaline under Xvfb against the built
// kestrel-sim, driven with real pointer and key events (xdotool) and read the way a screen
// reader reads it (AT-SPI on a session bus of the test's own). The CD window is opened from the
// main bar's lower row, its disc list and panel are read by name, and its Play key must set the
// simulated CD playing, which the main bar's time field shows. Screenshots go to the build folder.
#include "gui_runner.h"

#include <sstream>

#ifdef TESSALINE_GUI_PATH

namespace {

using namespace guitest;

// One accessible object as tests/e2e/atspi_tree.py prints it.
struct Node {
    std::string path;  // the names of its ancestors, "/"-separated
    std::string role, name, states, text;
    int x = 0, y = 0, w = 0, h = 0;
    bool Showing() const { return states.find("showing") != std::string::npos; }
    std::string Center() const { return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2); }
};

std::vector<Node> ParseTree(const std::string& dump) {
    std::vector<Node> nodes;
    std::vector<std::string> names;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        size_t depth = 0;
        while (depth < line.size() && line[depth] == ' ') ++depth;
        depth /= 2;
        std::vector<std::string> f;
        std::istringstream cells(line.substr(depth * 2));
        for (std::string c; std::getline(cells, c, '\t');) f.push_back(c);
        f.resize(5);
        Node n;
        names.resize(depth);
        for (const std::string& a : names) n.path += a + "/";
        n.role = f[0];
        n.name = f[1];
        std::sscanf(f[2].c_str(), "%d,%d,%d,%d", &n.x, &n.y, &n.w, &n.h);
        n.states = f[3];
        n.text = f[4];
        names.push_back(n.name);
        nodes.push_back(n);
    }
    return nodes;
}

class GuiWindows : public GuiWithSim {
protected:
    Process atspi;
    std::string dbusPid;

    void SetUp() override {
        if (!Exists("/usr/bin/dbus-daemon") || !Exists("/usr/libexec/at-spi-bus-launcher") ||
            std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null") != 0)
            GTEST_SKIP() << "dbus, at-spi2-core or python3-pyatspi is missing (scripts/deps.sh installs them)";
        GuiWithSim::SetUp();
        if (IsSkipped()) return;
        // A session bus of the test's own, with the accessibility bus on it.
        const std::string bus = Capture("dbus-daemon --session --fork --print-address=1 --print-pid=1");
        const size_t nl = bus.find('\n');
        ASSERT_NE(nl, std::string::npos) << bus;
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.substr(0, nl).c_str(), 1);
        dbusPid = bus.substr(nl + 1);
        ASSERT_TRUE(atspi.Start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    }
    void TearDown() override {
        app.Stop();
        atspi.Stop();
        if (!dbusPid.empty()) kill(std::atoi(dbusPid.c_str()), SIGTERM);
        GuiWithSim::TearDown();
    }
    std::vector<Node> Tree() {
        return ParseTree(Capture("timeout 30 /usr/bin/python3 " + std::string(TESSALINE_SOURCE_DIR) +
                                 "/tests/e2e/atspi_tree.py tessaline 2>/dev/null"));
    }
    // The first object of `role` called `name` whose ancestors include `within`.
    static const Node* Find(const std::vector<Node>& tree, const std::string& role, const std::string& name,
                            const std::string& within = "") {
        for (const Node& n : tree)
            if (n.role == role && n.name == name && n.path.find(within) != std::string::npos) return &n;
        return nullptr;
    }
    // Waits until `pred` holds for the tree read anew, up to `seconds`.
    std::vector<Node> WaitTree(const std::function<bool(const std::vector<Node>&)>& pred, double seconds) {
        std::vector<Node> t;
        for (int i = 0; i < seconds * 2; ++i) {
            t = Tree();
            if (pred(t)) return t;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return t;
    }
    // Starts the program without a PC drive, answers the drive's message with Return and
    // returns the tree once the bar shows the MD deck read (empty when a step failed).
    std::vector<Node> StartToTheBar() {
        if (!app.Start({TESSALINE_GUI_PATH, "--device", link.string(), "--data-dir", (dir / "data").string(),
                        "--cd-device", (dir / "no-drive").string()})) {
            ADD_FAILURE() << "tessaline did not start";
            return {};
        }
        const std::string box = WaitWindow("CD-ROM Drive Connection Error", 15);
        if (box.empty()) {
            ADD_FAILURE() << "the drive's message did not come up";
            return {};
        }
        Key(box, "Return");
        return WaitTree([](const std::vector<Node>& t) {
            const Node* deck = Find(t, "push button", "Deck", "Main bar");
            return deck && deck->text == "MD";
        }, 30);
    }
    // A real click at the middle of an object.
    static void Click(const Node& n) { std::system(("xdotool mousemove " + n.Center() + " click 1").c_str()); }
    static std::string Shot(const std::string& name) {
        const std::string shot = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
        if (Exists("/usr/bin/import") && std::system(("import -window root " + shot).c_str()) == 0) {
            std::printf("screenshot: %s\n", shot.c_str());
            return shot;
        }
        return {};
    }
    static int Seconds(const std::string& mmmss) {
        int m = 0, s = 0;
        return std::sscanf(mmmss.c_str(), "%d:%d", &m, &s) == 2 ? m * 60 + s : -1;
    }
};

TEST_F(GuiWindows, CdWindowFromTheBarListsItsDiscsAndItsPlayKeyPlaysTheCd) {
    // The bar, once the MD deck is read.
    auto tree = StartToTheBar();
    const Node* toggle = Find(tree, "push button", "Window buttons", "Main bar");
    ASSERT_NE(toggle, nullptr) << "the main bar is not in the accessibility tree";

    // The lower row, then its CD window button.
    Click(*toggle);
    tree = WaitTree([](const std::vector<Node>& t) {
        const Node* b = Find(t, "push button", "CD window", "Main bar");
        return b && b->states.find("sensitive") != std::string::npos && b->y >= 31;
    }, 10);
    const Node* cdButton = Find(tree, "push button", "CD window", "Main bar");
    ASSERT_NE(cdButton, nullptr);
    Click(*cdButton);
    ASSERT_FALSE(WaitWindow("^CD Windows$", 10).empty()) << "the CD window did not come up";

    // Its panel, read by name; its disc-view key brings up the disc list.
    tree = WaitTree([](const std::vector<Node>& t) { return Find(t, "push button", "Disc list", "CD Windows/Control panel"); }, 10);
    for (const char* key : {"Play", "Pause", "Stop", "Disc list", "Update text information"})
        EXPECT_NE(Find(tree, "push button", key, "CD Windows/Control panel"), nullptr) << key;
    Click(*Find(tree, "push button", "Disc list", "CD Windows/Control panel"));
    tree = WaitTree([](const std::vector<Node>& t) {
        const Node* list = Find(t, "list", "Disc list", "CD Windows");
        return list && list->Showing();
    }, 10);
    const Node* first = Find(tree, "list item", "001 Harbour Lights, 23'40\"", "CD Windows/Disc list");
    ASSERT_NE(first, nullptr) << "the disc list's rows are not readable";
    EXPECT_NE(first->states.find("selected"), std::string::npos) << "the current disc reads as selected";
    EXPECT_NE(Find(tree, "list item", "005 -Unloaded Disc-, --'--\"", "CD Windows/Disc list"), nullptr);
    EXPECT_NE(Find(tree, "push button", "Single disc", "CD Windows/Control panel"), nullptr);

    // Play on the panel: the CD plays, and the bar's time field counts the elapsed time.
    const Node* play = Find(tree, "push button", "Play", "CD Windows/Control panel");
    ASSERT_NE(play, nullptr);
    Click(*play);
    tree = WaitTree([](const std::vector<Node>& t) {
        const Node* deck = Find(t, "push button", "Deck", "Main bar");
        const Node* time = Find(t, "label", "Time", "Main bar");
        return deck && deck->text == "CD" && time && Seconds(time->text) >= 2 && Seconds(time->text) < 60;
    }, 15);
    const Node* time = Find(tree, "label", "Time", "Main bar");
    ASSERT_NE(time, nullptr);
    const int t1 = Seconds(time->text);
    EXPECT_GE(t1, 2) << "the CD does not play: " << time->text;
    const Node* track = Find(tree, "push button", "Track", "Main bar");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->text.rfind("01 - ", 0), 0u) << track->text;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    tree = Tree();
    time = Find(tree, "label", "Time", "Main bar");
    ASSERT_NE(time, nullptr);
    EXPECT_GT(Seconds(time->text), t1) << "the elapsed time stands still";
    EXPECT_NE(Find(tree, "push button", "Play", "CD Windows/Control panel")->states.find("pressed"), std::string::npos)
        << "the panel's Play key is lit while the CD plays";
    Shot("gui_windows_cd.png");

    const std::string bar = WaitWindow("^Tessaline$", 5);
    Key(bar, "alt+F4");
    const std::string quit = WaitWindow("Quit Tessaline", 10);
    ASSERT_FALSE(quit.empty());
    Key(quit, "Return");
    EXPECT_EQ(app.Wait(15), 0);
}

TEST_F(GuiWindows, MdTrackErasedThroughThePanelsEraseDialogLeavesTheListReadable) {
    auto tree = StartToTheBar();
    const Node* toggle = Find(tree, "push button", "Window buttons", "Main bar");
    ASSERT_NE(toggle, nullptr);
    Click(*toggle);
    tree = WaitTree([](const std::vector<Node>& t) {
        const Node* b = Find(t, "push button", "MD window", "Main bar");
        return b && b->states.find("sensitive") != std::string::npos && b->y >= 31;
    }, 10);
    Click(*Find(tree, "push button", "MD window", "Main bar"));
    ASSERT_FALSE(WaitWindow("^MD Windows$", 10).empty()) << "the MD window did not come up";

    // The rows as a screen reader reads them; the third is picked with a real click.
    auto rows = [](const std::vector<Node>& t) {
        std::vector<const Node*> r;
        for (const Node& n : t)
            if (n.role == "list item" && n.path.find("MD Windows/MD tracks") != std::string::npos) r.push_back(&n);
        return r;
    };
    tree = WaitTree([&](const std::vector<Node>& t) { return rows(t).size() == 6; }, 10);
    ASSERT_EQ(rows(tree).size(), 6u) << "the MD list's rows are not readable";
    const std::string third = rows(tree)[2]->name, fourth = rows(tree)[3]->name;
    EXPECT_EQ(third.rfind("003 ", 0), 0u) << third;
    // On the title cell of row 3 (the number cell starts a drag).
    const Node row = *rows(tree)[2];
    std::system(("xdotool mousemove " + std::to_string(row.x + row.w / 2) + " " + std::to_string(row.y + row.h / 2) +
                 " click 1").c_str());
    tree = WaitTree([&](const std::vector<Node>& t) {
        const auto r = rows(t);
        return r.size() == 6 && r[2]->states.find("selected") != std::string::npos;
    }, 10);
    ASSERT_NE(rows(tree)[2]->states.find("selected"), std::string::npos) << "row 3 was not selected by the click";

    // The panel's Erase key opens the erase dialog; its OK erases the track.
    const Node* erase = Find(tree, "push button", "Erase", "MD Windows/Control panel");
    ASSERT_NE(erase, nullptr);
    Click(*erase);
    tree = WaitTree([](const std::vector<Node>& t) { return Find(t, "push button", "OK", "Erase") != nullptr; }, 10);
    const Node* ok = Find(tree, "push button", "OK", "Erase");
    ASSERT_NE(ok, nullptr) << "the erase dialog did not come up";
    Shot("gui_windows_erase_dialog.png");
    Click(*ok);
    tree = WaitTree([&](const std::vector<Node>& t) { return rows(t).size() == 5; }, 20);
    const auto after = rows(tree);
    ASSERT_EQ(after.size(), 5u) << "the list does not show the erased track gone";
    // The old fourth track is now the third, renumbered.
    EXPECT_EQ(after[2]->name.substr(4), fourth.substr(4));
    EXPECT_EQ(after[2]->name.rfind("003 ", 0), 0u) << after[2]->name;
    Shot("gui_windows_md_after_erase.png");

    const std::string bar = WaitWindow("^Tessaline$", 5);
    Key(bar, "alt+F4");
    const std::string quit = WaitWindow("Quit Tessaline", 10);
    ASSERT_FALSE(quit.empty());
    Key(quit, "Return");
    EXPECT_EQ(app.Wait(15), 0);
}

}  // namespace

#endif
