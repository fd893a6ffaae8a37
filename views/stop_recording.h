// The question before something that would stop the MD's recording or dubbing (closing a disc
// window, leaving the MD's window, switching the deck the bar shows): asked only while a dubbing
// registration waits and the MD records or pauses in recording.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/prompts.h"

// The question for the MD's transport state (bits 8 to 11 of its state word): "Stop recording?"
// while recording (0x0400), "Stop dubbing registration?" while paused in recording (0x0500); task
// modal, "Dubbing to MD deck", Yes and No, warning icon, No preselected. None in any other case or
// without a waiting registration.
std::optional<MessageBoxRequest> StopRecordingQuestion(bool registrationPending, uint16_t mdState);

// Asks the question when there is one and, on Yes, runs `stopMd` (the MD deck stops the dubbing).
// True when the change may go on (no question, or Yes); false on No.
bool ConfirmStopRecording(bool registrationPending, uint16_t mdState,
                          const std::function<int(const MessageBoxRequest&)>& ask,
                          const std::function<void()>& stopMd);
