// What the deck objects reach around them: the document's broadcast of update hints to the
// views, message boxes, the start-up progress position, window timers and the few things the
// windows do for the decks. The windowed program implements it on its frame and views, the
// command-line tool on the terminal, the tests with a recorder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/notifications.h"
#include "platform/prompts.h"

class ITimers;

// The save-file dialog: a filter in the "Name (*.ext)|*.ext|...||" form, the extension added to
// a name typed without one, and the name it proposes. It asks before overwriting a file,
// requires an existing folder and hides the read-only box.
struct SaveFileRequest {
    std::string strFilter;
    std::string strDefaultExt;
    std::string strDefaultName;
};

// The hint a deck broadcasts when it changed: the unit kind code in the top byte, the view bits
// and change bits below it, and a detail number. A view acts on it when the top byte is its unit
// kind and the view bits include its own.
struct CUpdateHint {
    uint32_t dwCode = 0;
    uint32_t dwDetail = 0;
};

// Unit kind codes: the top byte of every hint and the type flags of the sub-windows.
constexpr uint32_t kKindCd = 0x01000000;
constexpr uint32_t kKindMd = 0x02000000;
constexpr uint32_t kKindCdMd = 0x04000000;
constexpr uint32_t kKindPcCd = 0x08000000;

// View identifiers, the view bits of a hint's code word.
constexpr uint32_t kViewSingleDisc = 0x00020000;
constexpr uint32_t kViewDiscList = 0x00040000;
constexpr uint32_t kViewTrackList = 0x00080000;
constexpr uint32_t kViewControlPanel = 0x00100000;

// The five sub-windows.
enum class SubWindow { Cd, Md, CdMd, PcCd, PcCdMd };

// Window timers the decks run.
constexpr int kTimerPcPosition = 7;      // the PC drive's 500 ms position poll
constexpr int kTimerMdDiscChange = 10;   // the MD deck's 30-second disc-change guard
constexpr int kTimerPcMedia = 11;        // the PC drive's 1 s poll for media arrival and removal
constexpr int kTimerMdDubGuard = 12;     // the MD deck's 1 s watch over a running dubbing
constexpr int kTimerMdTitleRetry = 13;   // the MD deck's 1 s retry of a recording track's titles

class IDeckHost {
public:
    virtual ~IDeckHost() = default;

    // The document's update-all-views broadcast.
    virtual void UpdateAllViews(const CUpdateHint& hint) = 0;
    // A message box; the result is the button chosen (MbResult).
    virtual int MessageBox(const MessageBoxRequest& box) = 0;
    // True while a message box of the program is up (no second one is stacked then).
    virtual bool IsMessageShowing() = 0;

    // The start-up progress dialog: whether it is open, and its position (0 to 100).
    virtual bool IsProgressOpen() = 0;
    virtual void SetProgress(int position) = 0;

    virtual ITimers& Timers() = 0;
    virtual void SetWaitCursor(bool on) = 0;

    // The sub-windows.
    virtual bool IsWindowOpen(SubWindow window) = 0;
    virtual void HideWindow(SubWindow window) = 0;
    virtual void SetWindowAddress(SubWindow window, int address) = 0;
    // The window's track view forgets its selection and scroll position.
    virtual void ResetTrackView(SubWindow window) = 0;
    // The registration counter a disc window shows (tracks registered for dubbing).
    virtual void SetRegistrationCount(SubWindow window, int count) = 0;
    // The disc views reset their registration counters and redraw.
    virtual void ResetRegistrationCounters() = 0;
    // The disc lists of the CD windows select a disc.
    virtual void SelectDiscInLists(int disc) = 0;

    // What the MD deck shows while it works; a front end without windows may ignore them.
    // The program-wide deck-busy flag (views ignore the mouse while it is set).
    virtual void SetDeckBusy(bool /*busy*/) {}
    // The text-processing window: 0 closed, 1 "reading", 2 "writing".
    virtual void ShowTextProcessing(int /*form*/) {}
    // The modeless execution-error window of one title kind (0 kanji, 1 kana) with its text;
    // shown at most once at a time. Close closes both.
    virtual void ShowTextFullWindow(int /*kind*/, const char* /*text*/) {}
    virtual void CloseTextFullWindows() {}
    // The input-confirmation dialog shown at a recording pause (text, mixer result).
    virtual void ShowInputConfirmation(const std::string& /*text*/, int /*mixerResult*/) {}
    virtual void CloseInputConfirmation() {}
    // The track lists repaint one row while a long read goes on; one waiting event is handled.
    virtual void RepaintTrackRow(int /*track*/) {}
    virtual void PumpOneMessage() {}
    // Arms the views' question before an operation that would stop a recording or dubbing.
    virtual void ArmStopConfirmation() {}
    // The "Stop Recording" window: the deck stopped a dubbing by itself.
    virtual void ShowStopRecording() {}
    // The save-file dialog: true with the chosen path, false when the user cancelled (or there
    // is nobody to ask).
    virtual bool AskSaveFileName(const SaveFileRequest& /*request*/, std::string& /*path*/) { return false; }

    // Every notification the link posts, before the decks see it: the windowed program sends a
    // copy to an editing dialog while one is open.
    virtual void CopyLinkNotification(const UserMessage& /*msg*/) {}
    // After the decks: the notifications meant for the main bar (wParam 0xA000, a control panel's
    // deck activation, and 0xB000).
    virtual void NotifyMainView(const UserMessage& /*msg*/) {}
};
