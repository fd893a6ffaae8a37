// Runs the built tessaline-cli in a temporary folder of its own (its settings there too) and
// captures what it prints.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

struct CliRun {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

class CliTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        char tmpl[] = "/tmp/tessaline-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Keep the user's own settings and title databases out of the test.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        unsetenv("TESSALINE_DATA_DIR");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    CliRun Cli(const std::string& args) {
        CliRun r;
        const auto out = dir / "out", err = dir / "err";
        const std::string cmd = std::string(TESSALINE_CLI_PATH) + " " + args + " >" +
                                out.string() + " 2>" + err.string();
        const auto t0 = std::chrono::steady_clock::now();
        const int st = std::system(cmd.c_str());
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
};

// The built kestrel-sim serving a library on a pseudo-terminal linked at `link`, stopped when
// the object goes.
class KestrelSimProcess {
public:
    ~KestrelSimProcess() { Stop(); }

    // True once the simulator runs and its link exists.
    bool Start(const std::filesystem::path& link, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {KESTREL_SIM_PATH, "--link", link.string(), "--library",
                                         std::string(TESSALINE_SOURCE_DIR) + "/sim/demo_library.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        for (int i = 0; i < 200 && !std::filesystem::exists(link); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(link);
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

// The CLI against the built kestrel-sim on a pseudo-terminal in the test's folder: SimArgs()
// gives the simulator's own options (default: the demo library), OnLink() the CLI arguments
// that reach it.
class CliWithSim : public CliTest {
protected:
    KestrelSimProcess sim;
    std::filesystem::path link;

    virtual std::vector<std::string> SimArgs() { return {}; }
    void SetUp() override {
        CliTest::SetUp();
        link = dir / "kestrel";
        ASSERT_TRUE(sim.Start(link, SimArgs())) << "kestrel-sim did not create " << link;
    }
    void TearDown() override {
        sim.Stop();
        CliTest::TearDown();
    }
    std::string OnLink(const std::string& args) { return "--device " + link.string() + " " + args; }
};

// How often `re` matches in `text` (frames in a --frames trace, say).
inline int CountMatches(const std::string& text, const std::regex& re) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                                          std::sregex_iterator()));
}
