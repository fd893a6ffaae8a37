// The MD deck's editing commands: acknowledged, applied to the disc (titles move with their
// tracks) and confirmed with new disc information once the deck has written its contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_md_deck.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Four tracks of 60, 70, 80 and 90 seconds titled A to D.
SimLibrary FourTracks(bool writeProtected = false) {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc disc;
    disc.strTitle = "disc";
    disc.bWriteProtected = writeProtected;
    for (int i = 0; i < 4; ++i) {
        SimTrack t;
        t.nSeconds = 60 + 10 * i;
        t.strTitle = std::string(1, char('A' + i));
        disc.tracks.push_back(t);
    }
    lib.mdDisc = disc;
    return lib;
}

std::string Titles(const KestrelSystem& sys) {
    std::string s;
    for (const SimTrack& t : sys.Md()->Disc()->tracks) s += (t.strTitle.empty() ? std::string("-") : t.strTitle) + std::to_string(t.nSeconds) + " ";
    return s;
}

std::vector<uint16_t> Codes(const std::vector<LinkFrame>& frames) {
    std::vector<uint16_t> c;
    for (const LinkFrame& f : frames) c.push_back(f.CatCode());
    return c;
}

// Sends an editing command; returns its answers (within 100 ms) and checks that the new disc
// information follows half a second later with the given last track.
std::vector<uint16_t> Execute(LineProbe& probe, uint16_t command, const Bytes& data, int lastTrack) {
    const auto answers = Codes(probe.Ask(kAddrMd1, command, data, 100));
    const auto info = probe.Wait(500);
    EXPECT_EQ(info.size(), 1u) << std::hex << command;
    if (info.size() == 1) {
        EXPECT_EQ(info[0].CatCode(), 0x0460);
        EXPECT_EQ(info[0].Data()[2], lastTrack);
    }
    return answers;
}

uint8_t Answer1(LineProbe& probe, uint16_t command, const Bytes& data, uint16_t expected) {
    const auto f = probe.Ask(kAddrMd1, command, data, 100);
    EXPECT_EQ(f.size(), 1u) << std::hex << command;
    if (f.size() != 1) return 0xEE;
    EXPECT_EQ(f[0].CatCode(), expected) << std::hex << command;
    return f.size() == 1 && f[0].DataLength() > 0 ? f[0].Data()[0] : 0;
}

const std::vector<uint16_t> kDone = {0x048D};

}  // namespace

TEST(SimMdEditing, EraseMoveAndCombineRenumberTracksWithTheirTitles) {
    KestrelSystem sys(FourTracks());
    LineProbe probe(sys);
    EXPECT_EQ(Execute(probe, 0x0605, {1, 3}, 4), kDone);  // move 1 to 3
    EXPECT_EQ(Titles(sys), "B70 C80 A60 D90 ");
    EXPECT_EQ(Execute(probe, 0x0604, {2}, 3), kDone);  // erase 2
    EXPECT_EQ(Titles(sys), "B70 A60 D90 ");
    // Rehearse then combine 3 into 1: the first keeps its title and takes the time.
    EXPECT_EQ(Answer1(probe, 0x0609, {1, 3}, 0x048C), 0);
    EXPECT_EQ(Execute(probe, 0x060A, {1, 3}, 2), kDone);
    EXPECT_EQ(Titles(sys), "B160 A60 ");
    // One-number form: the track joins the one before it.
    EXPECT_EQ(Execute(probe, 0x0607, {2}, 1), kDone);
    EXPECT_EQ(Titles(sys), "B220 ");
    // The whole disc, disc title included.
    EXPECT_EQ(Execute(probe, 0x0604, {0}, 0), kDone);
    EXPECT_EQ(Titles(sys), "");
    EXPECT_TRUE(sys.Md()->Disc()->strTitle.empty());
    const auto free = probe.Ask(kAddrMd1, 0x0454, {1});
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].Data()[1], 74);  // the whole blank disc
}

TEST(SimMdEditing, DivideRehearsesThePointInSignedStepsThenSplitsTheTrack) {
    KestrelSystem sys(FourTracks());
    LineProbe probe(sys);
    EXPECT_EQ(Answer1(probe, 0x0601, {}, 0x0503), 0);  // stopped at no track: nothing to divide
    probe.Ask(kAddrMd1, 0x0743, {1, 2});               // paused at the start of track 2
    EXPECT_EQ(Answer1(probe, 0x0601, {}, 0x048B), 0);
    EXPECT_EQ(Answer1(probe, 0x0608, {25}, 0x048E), 25);
    EXPECT_EQ(Answer1(probe, 0x0608, {0xF6}, 0x048E), 15);  // -10
    EXPECT_EQ(Answer1(probe, 0x0608, {0x80}, 0x048E), 0x8F);  // -113
    EXPECT_EQ(Answer1(probe, 0x0608, {0x80}, 0x048E), 0x80);  // -128 at most
    EXPECT_EQ(Answer1(probe, 0x0602, {}, 0x0503), 0);         // a point before the track
    EXPECT_EQ(Answer1(probe, 0x0608, {0x7F}, 0x048E), 0xFF);  // back to -1
    EXPECT_EQ(Answer1(probe, 0x0608, {31}, 0x048E), 30);
    // Executed: acknowledged, the paused deck stops, the new contents follow.
    EXPECT_EQ(Execute(probe, 0x0602, {}, 5), (std::vector<uint16_t>{0x048D, 0x0202}));
    EXPECT_EQ(Titles(sys), "A60 B30 -40 C80 D90 ");
    // Cancelled: a second execute finds no rehearsal.
    probe.Ask(kAddrMd1, 0x0743, {1, 1});
    EXPECT_EQ(Answer1(probe, 0x0601, {}, 0x048B), 0);
    EXPECT_TRUE(probe.Ask(kAddrMd1, 0x0603).empty());
    EXPECT_EQ(Answer1(probe, 0x0602, {}, 0x0503), 0);
}

TEST(SimMdEditing, AbEraseCutsBetweenThePointsAndDropsATrackCutWhole) {
    KestrelSystem sys(FourTracks());
    LineProbe probe(sys);
    probe.Ask(kAddrMd1, 0x0743, {1, 1});
    EXPECT_EQ(Answer1(probe, 0x060B, {}, 0x0491), 0);
    EXPECT_EQ(Answer1(probe, 0x060C, {10}, 0x0491), 10);
    EXPECT_EQ(Answer1(probe, 0x060F, {5}, 0x0503), 0);  // point B before point A is fixed
    EXPECT_EQ(Answer1(probe, 0x060D, {}, 0x048D), 0);
    EXPECT_EQ(Answer1(probe, 0x060E, {}, 0x0492), 0);
    EXPECT_EQ(Answer1(probe, 0x060F, {30}, 0x0492), 30);
    EXPECT_EQ(Execute(probe, 0x0610, {}, 4), (std::vector<uint16_t>{0x048D, 0x0202}));
    EXPECT_EQ(Titles(sys), "A40 B70 C80 D90 ");

    // From the start to past the end: the track goes.
    probe.Ask(kAddrMd1, 0x0743, {1, 2});
    Answer1(probe, 0x060B, {}, 0x0491);
    Answer1(probe, 0x060D, {}, 0x048D);
    Answer1(probe, 0x060E, {}, 0x0492);
    Answer1(probe, 0x060F, {100}, 0x0492);
    EXPECT_EQ(Execute(probe, 0x0610, {}, 3), (std::vector<uint16_t>{0x048D, 0x0202}));
    EXPECT_EQ(Titles(sys), "A40 C80 D90 ");
}

TEST(SimMdEditing, ProtectedOrEmptyDeckRefusesEveryEdit) {
    KestrelSystem sys(FourTracks(true));
    LineProbe probe(sys);
    for (uint16_t command : {0x0601, 0x0604, 0x0605, 0x0609, 0x060A, 0x060B})
        EXPECT_EQ(Answer1(probe, command, {1, 2}, 0x0503), 0) << std::hex << command;
    const auto flags = probe.Ask(kAddrMd1, 0x0421);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].Data()[1], 0x02);  // the program reads byte 1 to know the disc is not writable
    const auto free = probe.Ask(kAddrMd1, 0x0454, {1});
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].Data()[1] * 60 + free[0].Data()[2], 0);
    EXPECT_EQ(Titles(sys), "A60 B70 C80 D90 ");

    // Edits with track numbers the disc does not have.
    KestrelSystem open(FourTracks());
    LineProbe openProbe(open);
    for (const Bytes& d : {Bytes{5}, Bytes{}}) EXPECT_EQ(Answer1(openProbe, 0x0604, d, 0x0503), 0);
    EXPECT_EQ(Answer1(openProbe, 0x0605, {1, 5}, 0x0503), 0);
    EXPECT_EQ(Answer1(openProbe, 0x0609, {2, 2}, 0x0503), 0);
    EXPECT_EQ(Answer1(openProbe, 0x0606, {1}, 0x0503), 0);  // nothing before track 1
    EXPECT_EQ(Titles(open), "A60 B70 C80 D90 ");
}
