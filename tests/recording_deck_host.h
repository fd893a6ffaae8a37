// What the decks reach around them, recorded: every hint and every message box (answered from a
// script), hand-pumped timers, and plain flags for the window calls.
#pragma once

#include <deque>
#include <string>
#include <map>
#include <vector>

#include "platform/prompts.h"
#include "platform/timers.h"
#include "units/deck_host.h"

class RecordingDeckHost final : public IDeckHost {
public:
    std::vector<CUpdateHint> hints;
    std::vector<MessageBoxRequest> boxes;
    ManualTimers timers;              // fired by hand, unless a test hands in timers of its own
    ITimers* pTimers = &timers;       // what Timers() gives the decks
    std::vector<int> textFull;        // title kinds whose text-full window was shown
    std::vector<std::pair<std::string, int>> inputConfirmations;  // text, mixer result

    bool bMessageShowing = false;
    bool bProgressOpen = false;
    std::vector<int> progress;  // every position set
    bool bWaitCursor = false;
    std::map<SubWindow, bool> windowOpen;  // IsWindowOpen answers from here (default closed)
    std::vector<SubWindow> hidden;
    std::map<SubWindow, int> windowAddress;
    std::vector<SubWindow> trackViewResets;
    std::map<SubWindow, int> registrationCount;
    int nRegistrationResets = 0;
    std::vector<int> selectedDiscs;
    std::string saveFileAnswer;                  // the save dialog's answer; empty: cancelled
    std::vector<SaveFileRequest> saveRequests;   // every save dialog opened

    // The answer to the next box that asks; an empty script gives the safe answer.
    void Answer(int result) { m_answers.push_back(result); }

    bool Sent(uint32_t code, uint32_t detail) const {
        for (const CUpdateHint& h : hints)
            if (h.dwCode == code && h.dwDetail == detail) return true;
        return false;
    }
    bool Showed(const std::string& text) const {
        for (const MessageBoxRequest& b : boxes)
            if (b.strText == text) return true;
        return false;
    }
    void Clear() {
        hints.clear();
        boxes.clear();
    }

    void UpdateAllViews(const CUpdateHint& hint) override { hints.push_back(hint); }
    int MessageBox(const MessageBoxRequest& box) override {
        boxes.push_back(box);
        if (m_answers.empty()) return SafeAnswer(box.buttons);
        const int r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    bool IsMessageShowing() override { return bMessageShowing; }
    bool IsProgressOpen() override { return bProgressOpen; }
    void SetProgress(int position) override { progress.push_back(position); }
    ITimers& Timers() override { return *pTimers; }
    void SetWaitCursor(bool on) override { bWaitCursor = on; }
    bool IsWindowOpen(SubWindow window) override { return windowOpen[window]; }
    void HideWindow(SubWindow window) override {
        hidden.push_back(window);
        windowOpen[window] = false;
    }
    void SetWindowAddress(SubWindow window, int address) override {
        windowAddress[window] = address;
    }
    void ResetTrackView(SubWindow window) override { trackViewResets.push_back(window); }
    void SetRegistrationCount(SubWindow window, int count) override {
        registrationCount[window] = count;
    }
    void ResetRegistrationCounters() override { ++nRegistrationResets; }
    void SelectDiscInLists(int disc) override { selectedDiscs.push_back(disc); }
    void ShowTextFullWindow(int kind, const char*) override { textFull.push_back(kind); }
    bool AskSaveFileName(const SaveFileRequest& request, std::string& path) override {
        saveRequests.push_back(request);
        path = saveFileAnswer;
        return !path.empty();
    }
    void ShowInputConfirmation(const std::string& text, int mixer) override {
        inputConfirmations.emplace_back(text, mixer);
    }
    void CopyLinkNotification(const UserMessage& msg) override { notifyCopies.push_back(msg); }
    void NotifyMainView(const UserMessage& msg) override { mainViewMessages.push_back(msg); }
    std::vector<UserMessage> notifyCopies;      // every link notification, as an editing dialog gets it
    std::vector<UserMessage> mainViewMessages;  // the ones for the main bar

private:
    std::deque<int> m_answers;
};
