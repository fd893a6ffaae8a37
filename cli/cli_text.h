// Text helpers the commands share for what they print.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct CliContext;

// A title for the terminal, quoted, with control characters shown as escapes so that a title
// cannot move the cursor or change the terminal's state.
std::string QuotedTitle(const std::string& utf8);
// Seconds as "m:ss".
std::string MinSec(int seconds);
// A title the decks keep (code page 932 bytes) as UTF-8.
std::string Utf8Text(const std::string& cp932);
// A time in seconds for JSON: "m:ss", or null when it is not known (negative, or 0xFFFF).
nlohmann::ordered_json JsonTime(int seconds);
// One JSON object a line; a title that is not valid UTF-8 never stops the output.
void PrintJson(const nlohmann::ordered_json& j, std::ostream& os);
// "usage: tessaline-cli USAGE" on standard error; the exit status of a usage error (2).
int UsageError(CliContext& ctx, const char* usage);
// Numbers given as words (track numbers, slots), each lo to hi: false when one is not.
bool ParseNumbers(const std::vector<std::string>& words, int lo, int hi, std::vector<int>& out);
