// The hidden model information dialog's text. The program has no source for these values: the
// model name is empty, every address 0xff and every preset count 0.
#pragma once

#include <string>

// The edit box's whole text, each line ended by CR LF.
std::string ModelInfoText();
