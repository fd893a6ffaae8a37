// The decks against the in-process simulated system on the virtual clock: a document with its
// decks, a host that records every hint and message box, and a program folder of the test's own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link_sim_fixture.h"
#include "platform/timers.h"
#include "units/deck_document.h"

class DeckRecorder final : public IDeckHost {
public:
    explicit DeckRecorder(IClock& clock) : timers(clock) {}
    std::vector<CUpdateHint> hints;
    std::vector<MessageBoxRequest> boxes;
    std::vector<int> progress;
    std::vector<std::pair<SubWindow, int>> registrationCounts;
    std::vector<SubWindow> hidden;
    std::vector<int> selected;
    std::vector<int> textFull;  // title kinds whose text-full window was shown
    bool windowOpen[5] = {};
    ClockTimers timers;  // run by the document's link loop, on the test's clock

    bool Hinted(uint32_t code, uint32_t detail) const {
        for (const CUpdateHint& h : hints)
            if (h.dwCode == code && h.dwDetail == detail) return true;
        return false;
    }
    bool Showed(const std::string& text) const {
        for (const MessageBoxRequest& b : boxes)
            if (b.strText == text) return true;
        return false;
    }

    void UpdateAllViews(const CUpdateHint& hint) override { hints.push_back(hint); }
    int MessageBox(const MessageBoxRequest& box) override {
        boxes.push_back(box);
        return SafeAnswer(box.buttons);
    }
    bool IsMessageShowing() override { return false; }
    bool IsProgressOpen() override { return true; }
    void SetProgress(int position) override { progress.push_back(position); }
    ITimers& Timers() override { return timers; }
    void SetWaitCursor(bool) override {}
    bool IsWindowOpen(SubWindow w) override { return windowOpen[static_cast<int>(w)]; }
    void HideWindow(SubWindow w) override {
        hidden.push_back(w);
        windowOpen[static_cast<int>(w)] = false;
    }
    void SetWindowAddress(SubWindow, int) override {}
    void ResetTrackView(SubWindow) override {}
    void SetRegistrationCount(SubWindow w, int count) override { registrationCounts.emplace_back(w, count); }
    void ResetRegistrationCounters() override {}
    void SelectDiscInLists(int disc) override { selected.push_back(disc); }
    void ShowTextFullWindow(int kind, const char*) override { textFull.push_back(kind); }
};

class DeckFixture : public LinkWithSimulator {
protected:
    DeckRecorder host{clock};
    std::unique_ptr<CDeckDocument> doc;
    std::string folder;

    void SetUp() override {
        LinkWithSimulator::SetUp();
        folder = ::testing::TempDir() + "tessaline_decks_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        doc.reset();
        LinkWithSimulator::TearDown();
        std::filesystem::remove_all(folder);
    }
    // Starts the program against `lib`: opens the link and makes a fresh document (the decks of
    // an earlier run close their databases first).
    void Run(SimLibrary lib) {
        doc.reset();
        Start(std::move(lib));
        doc = std::make_unique<CDeckDocument>(host, folder);
        Link().plat.units = doc.get();
        ASSERT_EQ(LinkOpen(1), 0);
    }
    // Frames the program wrote from index `from` on whose wire command byte is `wire`.
    int Sent(size_t from, uint8_t wire) const {
        int n = 0;
        const auto& frames = sim->ReceivedFrames();
        for (size_t i = from; i < frames.size(); ++i)
            if (frames[i].size() > 4 && static_cast<uint8_t>(frames[i][4]) == wire) ++n;
        return n;
    }
    std::string DiscTitle(CDeckUnit& deck, int disc = 0) {
        std::string s;
        deck.GetDiscTitle(0, s, disc);
        return s;
    }
    std::string TrackTitle(CDeckUnit& deck, int track, int disc = 0) {
        std::string s;
        deck.GetTrackTitle(0, track, s, disc);
        return s;
    }
};

// A CD library: one unit with `slots` slots and the given discs.
inline SimLibrary CdLibrary(int slots, std::vector<SimCdDisc> discs, int current = 1) {
    SimLibrary lib;
    lib.bHasMd = true;
    lib.nCdSlots = slots;
    lib.nCdCurrent = current;
    lib.cdDiscs = std::move(discs);
    return lib;
}

inline SimCdDisc CdDisc(int slot, std::string title, std::vector<std::pair<int, std::string>> tracks) {
    SimCdDisc d;
    d.nSlot = slot;
    d.strTitle = std::move(title);
    for (auto& [secs, t] : tracks) d.tracks.push_back(SimTrack{secs, t, ""});
    return d;
}
