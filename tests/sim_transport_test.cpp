// Transport keys of the simulated decks, their notifications, play-time reports in simulated
// time, the changer's disc changes, the tray and power.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_cd_unit.h"
#include "sim/sim_md_deck.h"
#include "sim_frames.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The MD's state word as the program reads it from a 4:20 answer.
int MdState(LineProbe& probe) {
    const auto f = probe.Ask(kAddrMd1, 0x0420);
    return f.size() == 1 ? f[0].Data()[0] * 256 + f[0].Data()[1] : -1;
}

SimLibrary ShortMd(std::vector<int> seconds) {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc disc;
    for (int s : seconds) {
        SimTrack t;
        t.nSeconds = s;
        disc.tracks.push_back(t);
    }
    lib.mdDisc = disc;
    return lib;
}

}  // namespace

TEST(SimTransport, PlayReportsTheTimeEverySecondAndRunsToTheEndOfTheDisc) {
    KestrelSystem sys(ShortMd({3, 2}));
    LineProbe probe(sys);
    EXPECT_TRUE(probe.Ask(kAddrMd1, 0x0810, {}, 0).empty());
    const uint64_t t0 = probe.Now();
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0201, {}, 100)), (std::vector<Seen>{{5, 0x0201, {}}, {5, 0x0450, {1, 1}}}));
    EXPECT_EQ(MdState(probe), 0x01A0);
    const auto second = [&](uint64_t s) { return Of(probe.Wait(t0 + s * 1000 + 50 - probe.Now())); };
    EXPECT_EQ(second(1), (std::vector<Seen>{{5, 0x0451, {1, 1, 0, 1}}}));
    EXPECT_EQ(second(2), (std::vector<Seen>{{5, 0x0451, {1, 1, 0, 2}}}));
    EXPECT_EQ(second(3), (std::vector<Seen>{{5, 0x0450, {1, 2}}, {5, 0x0451, {1, 1, 0, 0}}}));
    EXPECT_EQ(second(4), (std::vector<Seen>{{5, 0x0451, {1, 1, 0, 1}}}));
    EXPECT_EQ(second(5), (std::vector<Seen>{{5, 0x0202, {}}}));  // past the last track
    EXPECT_EQ(MdState(probe), 0x00A0);
    EXPECT_TRUE(probe.Wait(5000).empty());
    EXPECT_EQ(sys.NextTransmitMs(), UINT64_MAX);  // nothing due: a waiting program sleeps
}

TEST(SimTransport, KeysAreAnsweredWithTheirNotifications) {
    KestrelSystem sys(ShortMd({60, 60, 60}));
    LineProbe probe(sys);
    struct Step {
        uint16_t command;
        Bytes data;
        std::vector<Seen> seen;
        int state;
    };
    const std::vector<Step> steps = {
        {0x0203, {}, {{5, 0x0203, {}}, {5, 0x0450, {1, 1}}}, 0x02A0},  // pause from stop: cue track 1
        {0x0216, {}, {{5, 0x0450, {1, 2}}}, 0x02A0},
        {0x0203, {}, {{5, 0x0201, {}}}, 0x01A0},  // pause again: plays on
        {0x0203, {}, {{5, 0x0203, {}}}, 0x02A0},
        {0x0215, {}, {{5, 0x0450, {1, 1}}}, 0x02A0},
        {0x0201, {}, {{5, 0x0201, {}}}, 0x01A0},
        {0x0742, {1, 3}, {{5, 0x0450, {1, 3}}}, 0x01A0},  // already playing: the track changes
        {0x0743, {1, 2}, {{5, 0x0203, {}}, {5, 0x0450, {1, 2}}}, 0x02A0},
        {0x0742, {1, 4}, {{5, 0x0503, {}}}, 0x02A0},  // no track 4
        {0x0202, {}, {{5, 0x0202, {}}}, 0x00A0},
        {0x0202, {}, {{5, 0x0202, {}}}, 0x00A0},  // stop is always reported
        {0x0213, {}, {{5, 0x0503, {}}}, 0x00A0},  // no search from stop
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Of(probe.Ask(kAddrMd1, s.command, s.data, 100)), s.seen) << std::hex << s.command;
        EXPECT_EQ(MdState(probe), s.state) << std::hex << s.command;
    }
}

TEST(SimTransport, HeldSearchKeyMovesTenSecondsASecondUntilReleased) {
    KestrelSystem sys(ShortMd({25, 60}));
    LineProbe probe(sys);
    probe.Ask(kAddrMd1, 0x0203);  // paused at track 1
    EXPECT_TRUE(probe.Ask(kAddrMd1, 0x0213, {}, 0).empty());
    // 10, 20, then past the end of track 1 into track 2.
    EXPECT_EQ(Of(probe.Wait(3100)), (std::vector<Seen>{{5, 0x0450, {1, 2}}}));
    // The MD's key release is the play key's byte; after a search it only ends the search.
    EXPECT_TRUE(probe.Ask(kAddrMd1, 0x0201, {}, 3000).empty());
    EXPECT_EQ(sys.Md()->CurrentTrack(), 2);
    EXPECT_EQ(sys.Md()->ElapsedSeconds(), 0);
    EXPECT_EQ(MdState(probe), 0x02A0);
}

TEST(SimTransport, ChangerLoadsAnotherSlotBeforePlayingIt) {
    KestrelSystem sys(DemoLibrary());
    LineProbe probe(sys);
    // Slot 3 has not been loaded since power-on: its disc information is not known yet.
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0444, {3})), (std::vector<Seen>{{1, 0x0489, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0742, {3, 2}, 100)),
              (std::vector<Seen>{{1, 0x0481, {}}, {1, 0x0493, {1}}, {1, 0x0494, {3}},
                                 {1, 0x0420, {0x23, 0x00, 0, 3, 0, 0x0F, 0}}}));
    const auto during = probe.Ask(kAddrCd1, 0x0420);
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].Data()[0] * 256 + during[0].Data()[1], 0x2300);
    EXPECT_EQ(Of(probe.Wait(3000)), (std::vector<Seen>{{1, 0x0495, {3}},
                                                       {1, 0x0482, {}},
                                                       {1, 0x0420, {0x00, 0x80, 0, 3, 0, 0x0F, 0}},
                                                       {1, 0x0201, {}},
                                                       {1, 0x0450, {3, 2}}}));
    EXPECT_EQ(sys.Cd()->Current(), 3);
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0444, {3})), (std::vector<Seen>{{1, 0x0460, {3, 1, 5, 17, 22, 0}}}));
    // Folded accents: the flags say the texts are Latin-1.
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0421)), (std::vector<Seen>{{1, 0x0421, {0x30, 0, 0x00, 0, 0, 0, 0, 0}}}));
    // An empty slot: the changer goes there and finds no disc; asked again it says so at once.
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0742, {5, 1}, 100)).size(), 4u);
    EXPECT_EQ(Of(probe.Wait(3000)), (std::vector<Seen>{{1, 0x0480, {}}, {1, 0x0420, {0x20, 0x00, 0, 5, 0, 0x0F, 0}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0742, {5, 1})), (std::vector<Seen>{{1, 0x0480, {}}}));
    // A slot the unit does not have.
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0742, {6, 1})), (std::vector<Seen>{{1, 0x0503, {}}}));
}

TEST(SimTransport, TrayTakesTheDiscOutAndPutsItBack) {
    KestrelSystem sys(DemoLibrary());
    LineProbe probe(sys);
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0240)), (std::vector<Seen>{{5, 0x0240, {}}}));
    EXPECT_EQ(MdState(probe), 0x2300);
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0444, {1})), (std::vector<Seen>{{5, 0x0480, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0240)), (std::vector<Seen>{{5, 0x0481, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0240)), (std::vector<Seen>{{5, 0x0503, {}}}));  // still loading
    EXPECT_EQ(Of(probe.Wait(2000)), (std::vector<Seen>{{5, 0x0482, {}}}));
    EXPECT_EQ(MdState(probe), 0x00A0);
    EXPECT_EQ(sys.Md()->Disc(), DemoLibrary().mdDisc);

    // The CD unit: open, then closed and read again.
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0240)), (std::vector<Seen>{{1, 0x0240, {}},
                                                                  {1, 0x0493, {1}},
                                                                  {1, 0x0420, {0x23, 0x00, 0, 1, 0, 0x0F, 0}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0421)), (std::vector<Seen>{{1, 0x0480, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0240)), (std::vector<Seen>{{1, 0x0481, {}}, {1, 0x0494, {1}}}));
    EXPECT_EQ(Of(probe.Wait(2000)), (std::vector<Seen>{{1, 0x0495, {1}},
                                                       {1, 0x0482, {}},
                                                       {1, 0x0420, {0x00, 0x80, 0, 1, 0, 0x0F, 0}}}));
}
