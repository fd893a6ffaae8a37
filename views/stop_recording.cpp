/*
 * Decides whether stopping the MD needs the user's agreement and, after a Yes, runs the stop
 * through the given callbacks.
 */
#include "views/stop_recording.h"

#include "resources/strings.h"

std::optional<MessageBoxRequest> StopRecordingQuestion(bool registrationPending, uint16_t mdState) {
    if (!registrationPending) return std::nullopt;
    // Only bits 8 to 11 of the state word select the question.
    const uint16_t transport = mdState & 0x0F00;
    const char* text = transport == 0x0400   ? str::kStopRecordingQuestion
                       : transport == 0x0500 ? str::kStopRegistrationQuestion
                                             : nullptr;
    if (!text) return std::nullopt;
    MessageBoxRequest box{text, str::kDubbingToMdCaption, MbIcon::Exclamation, MbButtons::YesNo, MbModality::Task};
    // No is preselected, so a bare Enter keeps the recording going.
    box.nDefault = IDNO;
    return box;
}

bool ConfirmStopRecording(bool registrationPending, uint16_t mdState,
                          const std::function<int(const MessageBoxRequest&)>& ask,
                          const std::function<void()>& stopMd) {
    const auto question = StopRecordingQuestion(registrationPending, mdState);
    // Without a question the change goes on and stopMd is not called.
    if (!question) return true;
    if (ask(*question) != IDYES) return false;
    if (stopMd) stopMd();
    return true;
}
