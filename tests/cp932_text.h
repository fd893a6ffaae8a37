// Titles written in tests as the characters they are: UTF-8 literals to the code page 932 bytes
// the core keeps, and back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "text/cp932.h"

inline std::string Sjis(const std::string& utf8) {
    std::string out;
    std::string error;
    EXPECT_TRUE(Utf8ToCp932(utf8, out, &error)) << error;
    return out;
}

inline std::string Utf8(const std::string& cp932) {
    std::string out;
    EXPECT_TRUE(Cp932ToUtf8(cp932, out, nullptr));
    return out;
}
