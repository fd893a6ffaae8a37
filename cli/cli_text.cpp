#include "cli/cli_text.h"

#include <cstdio>

std::string QuotedTitle(const std::string& utf8) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string MinSec(int seconds) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}
