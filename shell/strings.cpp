/*
 * Builds the two fixed message boxes from string-table entries, each call returning a fresh
 * request.
 */
#include "shell/strings.h"

MessageBoxRequest AlreadyRunningBox() {
    return {str::kAlreadyStarted, str::kAppName, MbIcon::Exclamation, MbButtons::Ok, MbModality::System};
}

MessageBoxRequest StartErrorBox() {
    return {str::kIncorrectInformation, str::kExecutionError, MbIcon::Stop, MbButtons::Ok, MbModality::Application};
}
