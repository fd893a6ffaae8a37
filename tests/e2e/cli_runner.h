// Runs the built tessaline-cli in a temporary folder of its own (its settings there too) and
// captures what it prints.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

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
        // Keep the user's own settings out of the test.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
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
