// Scratch folders for tests under the test temporary folder. Each one gets a name of its own
// (the test's name plus a random part from mkdtemp), so two runs of the test programs at the
// same time never share or delete each other's files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

// Makes <temporary folder>/<prefix><test name>_XXXXXX and returns its path (no trailing slash).
// The caller removes it (or use TestDir below).
inline std::string MakeTestDir(const std::string& prefix) {
    std::string name = prefix;
    if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info()) name += t->name();
    std::string base = ::testing::TempDir();
    if (!base.empty() && base.back() != '/') base += '/';
    std::vector<char> tmpl(base.begin(), base.end());
    tmpl.insert(tmpl.end(), name.begin(), name.end());
    for (char c : std::string("_XXXXXX")) tmpl.push_back(c);
    tmpl.push_back('\0');
    if (!mkdtemp(tmpl.data())) {
        ADD_FAILURE() << "cannot make a scratch folder " << tmpl.data();
        return {};
    }
    return tmpl.data();
}

// A scratch folder removed with the object.
class TestDir {
public:
    explicit TestDir(const std::string& prefix) : m_path(MakeTestDir(prefix)) {}
    ~TestDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
