// The windowed program under a real X server (Xvfb) against the built kestrel-sim: starting the
// server, spawning and stopping processes, finding windows and sending them real key events.
#pragma once

#include "cli_runner.h"

#include <unistd.h>

namespace guitest {

inline bool Exists(const char* path) { return access(path, X_OK) == 0; }

// Runs a shell command line built by the test and returns its output.
inline std::string Capture(const std::string& cmd) {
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

}  // namespace guitest
