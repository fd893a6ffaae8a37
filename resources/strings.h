// The program's user-visible texts, each exactly as it is shown. One table for the whole
// program; the core, the command-line tool and the windows all take their texts from here.
#pragma once

namespace str {

// Link: unit search at start-up.
inline constexpr const char* kCordConnectionError = "Cord Connection Error";
inline constexpr const char* kMdNotConnectedRetry =
    "MD deck is not connected correctly. \nConnect the cord then click Retry.\n"
    "To quit the application, click Cancel.";
inline constexpr const char* kMdConnectFailed = "Failed to connect to MD deck.";

// Link: errors shown after a request.
inline constexpr const char* kExecutionError = "Execution error";
inline constexpr const char* kCannotExecute = "Cannot execute.";
inline constexpr const char* kNoFunction = "No function";
inline constexpr const char* kCantDeleteRecordingStandby =
    "Can't delete the recorded track as MD deck is in recording\n standby mode.\n";
inline constexpr const char* kDragDropRegistered =
    "Cannot operate when a track is registered with disc icon drag & drop procedure.";
inline constexpr const char* kChangeFunctionToMd =
    "Cannot execute. Change function to MD and re-execute.";

// Link: a status from the MD deck naming a slot it cannot have.
inline constexpr const char* kIncorrectInformation =
    "Information from MD or CD deck is incorrect.\n\nSubsequent operations can't be "
    "guaranteed.\n\nRestart Tessaline.\n";
inline constexpr const char* kAppName = "Tessaline";

// Start-up: the port loop.
inline constexpr const char* kCableNotConnected = "KESTREL cable is not connected.";
inline constexpr const char* kCommPortError = "Communication port error";

}  // namespace str
