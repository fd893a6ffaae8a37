// The decks against the in-process simulated system on the virtual clock: a document with its
// decks, a host that records every hint and message box, and a program folder of the test's own.
#pragma once


#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drop_reply_line.h"
#include "test_dir.h"
#include "link_sim_fixture.h"
#include "platform/timers.h"
#include "recording_deck_host.h"
#include "units/deck_document.h"

class DeckFixture : public LinkWithSimulator {
protected:
    RecordingDeckHost host;
    ClockTimers clockTimers{clock};  // run by the document's link loop, on the test's clock
    std::unique_ptr<CDeckDocument> doc;
    std::string folder;
    ExportServices exportServices;  // what the document's label and CSV export is given

    void SetUp() override {
        LinkWithSimulator::SetUp();
        host.pTimers = &clockTimers;
        folder = MakeTestDir("tessaline_decks_");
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
        doc = std::make_unique<CDeckDocument>(host, folder, nullptr, exportServices);
        Link().plat.units = doc.get();
        ASSERT_EQ(LinkOpen(1), 0);
    }
    // Starts the program as Run does, behind a line that can lose one reply (`line`).
    std::unique_ptr<DropReplyLine> line;
    void RunLossy(SimLibrary lib) {
        doc.reset();
        auto next = std::make_unique<KestrelSystem>(std::move(lib));
        auto l = std::make_unique<DropReplyLine>(*next);
        Join(*l);
        sim = std::move(next);
        line = std::move(l);
        doc = std::make_unique<CDeckDocument>(host, folder, nullptr, exportServices);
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
