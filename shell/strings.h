// The message boxes the windows put up, built from the string table with their captions, icons,
// buttons, modality and default button.
#pragma once

#include "platform/prompts.h"
#include "resources/strings.h"

// "Tessaline already started." (system modal) when a second copy starts.
MessageBoxRequest AlreadyRunningBox();
// Step 15: the start-error message under "Execution error", stop icon.
MessageBoxRequest StartErrorBox();
