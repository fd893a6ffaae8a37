// Text helpers the commands share for what they print.
#pragma once

#include <string>

// A title for the terminal, quoted, with control characters shown as escapes so that a title
// cannot move the cursor or change the terminal's state.
std::string QuotedTitle(const std::string& utf8);
// Seconds as "m:ss".
std::string MinSec(int seconds);
