/*
 * Shared output and parsing helpers for the commands. They quote titles for a terminal, format
 * times as m:ss, and convert code page 932 text to UTF-8. They also print JSON one value per line,
 * report usage errors, and read lists of bounded numbers.
 */
#include "cli/cli_text.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "cli/cli_command.h"
#include "text/cp932.h"

std::string QuotedTitle(const std::string& utf8) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char c : utf8) {
        // Only C0 controls and DEL are escaped, so ESC (0x1B) prints as \x1B. Bytes from 0x80 up
        // pass through unchanged, which keeps UTF-8 sequences intact.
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
    // For example, 125 seconds gives "2:05".
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string Utf8Text(const std::string& cp932) {
    std::string utf8;
    Cp932ToUtf8(cp932, utf8, nullptr);
    return utf8;
}

nlohmann::ordered_json JsonTime(int seconds) {
    return seconds < 0 || seconds == 0xFFFF ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(MinSec(seconds));
}

void PrintJson(const nlohmann::ordered_json& j, std::ostream& os) {
    // Indent -1 keeps each value on one line. The replace handler puts U+FFFD in place of invalid
    // UTF-8 instead of throwing.
    os << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

int UsageError(CliContext& ctx, const char* usage) {
    *ctx.err << "usage: tessaline-cli " << usage << '\n';
    return 2;
}

bool ParseNumbers(const std::vector<std::string>& words, int lo, int hi, std::vector<int>& out) {
    out.clear();
    for (const std::string& w : words) {
        char* end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 10);
        // The empty check is needed because strtol on "" leaves end at a NUL and would pass. On
        // false, out keeps the numbers read before the bad word.
        if (w.empty() || *end != '\0' || v < lo || v > hi) return false;
        out.push_back(static_cast<int>(v));
    }
    return true;
}
