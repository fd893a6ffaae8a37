// What the decks reach around them when the command-line tool drives them: message boxes go to
// standard error through the session's prompts, the start-up progress is a line on standard
// error when that is a terminal, timers run on the link's clock and are pumped by the
// command's wait loop, and no sub-window is shown unless a command says otherwise.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/notifications.h"
#include "platform/timers.h"
#include "units/deck_host.h"

class CDeckDocument;

class CliDeckHost final : public IDeckHost {
public:
    // terminal: whether `err` is a terminal, so that a progress line may be drawn on it.
    CliDeckHost(IPrompts& prompts, IClock& clock, std::ostream& err, bool terminal);

    // The progress line is open from BeginProgress to EndProgress, which wipes it.
    void BeginProgress(std::string label);
    void EndProgress();
    // Makes IsWindowOpen answer `open` for the window (until the deck hides it).
    void SetWindowOpen(SubWindow window, bool open);
    // The answer to the save-file dialog: the path given on the command line (none: cancel).
    void SetSaveFileName(std::string path) { m_strSaveFile = std::move(path); }
    // Message boxes the decks have shown so far.
    int BoxesShown() const { return m_nBoxes; }

    // The command's wait loop: runs the link (as the main frame's link timer does) and the
    // timers for up to `ms` milliseconds, at least one step, and returns early once `done`
    // says so (it is asked before every step). True when `done` was met.
    bool Run(CDeckDocument& doc, UserMessageQueue& messages, uint32_t ms,
             const std::function<bool()>& done = {});
    // The next Run waits for something a person sees happen (a changer loading a disc): once
    // it has taken 2 s, a line on a terminal counts down the seconds it may still take.
    void CountDown(std::string label) { m_strCountDown = std::move(label); }

    // IDeckHost.
    void UpdateAllViews(const CUpdateHint&) override {}
    int MessageBox(const MessageBoxRequest& box) override;
    bool IsMessageShowing() override { return false; }
    bool IsProgressOpen() override { return m_bProgress && m_bTerminal; }
    void SetProgress(int position) override;
    ITimers& Timers() override { return m_timers; }
    void SetWaitCursor(bool) override {}
    bool IsWindowOpen(SubWindow window) override { return m_bOpen[Index(window)]; }
    void HideWindow(SubWindow window) override { m_bOpen[Index(window)] = false; }
    void SetWindowAddress(SubWindow, int) override {}
    void ResetTrackView(SubWindow) override {}
    void SetRegistrationCount(SubWindow, int) override {}
    void ResetRegistrationCounters() override {}
    void SelectDiscInLists(int) override {}
    // The dialog takes only a file in an existing folder the user may write in; a path that
    // is not is refused (cancelled) with the reason.
    bool AskSaveFileName(const SaveFileRequest&, std::string& path) override;

private:
    static int Index(SubWindow w) { return static_cast<int>(w); }

    IPrompts& m_prompts;
    IClock& m_clock;
    std::ostream& m_err;
    bool m_bTerminal;
    ClockTimers m_timers;
    bool m_bOpen[5] = {};
    bool m_bProgress = false;
    bool m_bProgressDrawn = false;
    std::string m_strLabel;
    int m_nBoxes = 0;
    std::string m_strSaveFile;
    std::string m_strCountDown;
};
