// The MD deck's editing commands: acknowledged, applied to the disc (titles move with their
// tracks) and confirmed with new disc information once the deck has written its contents; the
// rehearsals and the positions they answer; discs that cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_md_deck.h"
#include "sim_frames.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Four tracks of 60, 70, 80 and 90 seconds titled A to D.
SimLibrary FourTracks(bool writeProtected = false, bool recordable = true) {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc disc;
    disc.strTitle = "disc";
    disc.bWriteProtected = writeProtected;
    disc.bRecordable = recordable;
    disc.nCapacitySeconds = 10 * 60;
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

int FreeSeconds(LineProbe& probe) {
    const auto f = probe.Ask(kAddrMd1, 0x0454, {1});
    return f.size() == 1 && f[0].CatCode() == 0x0454 ? f[0].Data()[1] * 60 + f[0].Data()[2] : -1;
}

const std::vector<uint16_t> kDone = {0x048D};

}  // namespace

TEST(SimMdEditing, EraseMoveAndCombineRenumberTracksWithTheirTitles) {
    KestrelSystem sys(FourTracks());
    LineProbe probe(sys);
    EXPECT_EQ(Execute(probe, 0x0605, {1, 3}, 4), kDone);  // move 1 to 3
    EXPECT_EQ(Titles(sys), "B70 C80 A60 D90 ");
    EXPECT_EQ(Execute(probe, 0x0604, {2}, 3), kDone);  // erase 2: its time is free again
    EXPECT_EQ(Titles(sys), "B70 A60 D90 ");
    EXPECT_EQ(FreeSeconds(probe), 600 - 220);
    // Rehearse then combine 3 into 1: the first keeps its title and takes the time. The form
    // with both numbers is answered 4:8F, the form with one 4:8C.
    EXPECT_EQ(Answer1(probe, 0x0609, {1, 3}, 0x048F), 0);
    EXPECT_EQ(Execute(probe, 0x060A, {1, 3}, 2), kDone);
    EXPECT_EQ(Titles(sys), "B160 A60 ");
    EXPECT_EQ(Answer1(probe, 0x0606, {2}, 0x048C), 0);
    // One-number form: the track joins the one before it.
    EXPECT_EQ(Execute(probe, 0x0607, {2}, 1), kDone);
    EXPECT_EQ(Titles(sys), "B220 ");
    // The whole disc, disc title included.
    EXPECT_EQ(Execute(probe, 0x0604, {0}, 0), kDone);
    EXPECT_EQ(Titles(sys), "");
    EXPECT_TRUE(sys.Md()->Disc()->strTitle.empty());
    EXPECT_EQ(FreeSeconds(probe), 600);  // the whole blank disc
}

TEST(SimMdEditing, RehearsalStepsSetThePointWithinTheTrackAndAnswerWhereItStands) {
    KestrelSystem sys(FourTracks());
    LineProbe probe(sys);
    EXPECT_EQ(Answer1(probe, 0x0601, {}, 0x0503), 0);  // stopped at no track: nothing to divide
    // Twenty seconds into track 2 (70 s), paused there.
    probe.Ask(kAddrMd1, 0x0742, {1, 2});
    probe.Wait(20000);
    probe.Ask(kAddrMd1, 0x0203);
    ASSERT_EQ(sys.Md()->ElapsedSeconds(), 20);
    EXPECT_EQ(Answer1(probe, 0x0601, {}, 0x048B), 0);
    // Each step is where the slider stands, in seconds from the rehearsal's start: the deck
    // goes there, no further than the track's ends, and says where it stands.
    struct Step {
        uint8_t slider;
        uint8_t answer;
    };
    const Step steps[] = {
        {10, 10},      // 30 s into the track
        {10, 10},      // the same place again: no step adds to the last
        {0xF6, 0xF6},  // -10: 10 s into the track
        {0x80, 0xEC},  // -128: held at the start of the track, -20
        {0x7F, 50},    // 127: held at its end, 70 s
        {0xFB, 0xFB},  // -5: 15 s into the track
    };
    for (const Step& s : steps) EXPECT_EQ(Answer1(probe, 0x0608, {s.slider}, 0x048E), s.answer) << int(s.slider);
    // Executed: acknowledged, the paused deck stops, the new contents follow.
    EXPECT_EQ(Execute(probe, 0x0602, {}, 5), (std::vector<uint16_t>{0x048D, 0x0202}));
    EXPECT_EQ(Titles(sys), "A60 B15 -55 C80 D90 ");

    // A point at either end of the track divides nothing; a cancelled rehearsal is gone.
    probe.Ask(kAddrMd1, 0x0743, {1, 1});
    EXPECT_EQ(Answer1(probe, 0x0601, {}, 0x048B), 0);
    EXPECT_EQ(Answer1(probe, 0x0608, {0xF0}, 0x048E), 0);
    EXPECT_EQ(Answer1(probe, 0x0602, {}, 0x0503), 0);
    EXPECT_TRUE(probe.Ask(kAddrMd1, 0x0603).empty());
    EXPECT_EQ(Answer1(probe, 0x0608, {30}, 0x0503), 0);
    EXPECT_EQ(Answer1(probe, 0x0602, {}, 0x0503), 0);
    EXPECT_EQ(Titles(sys), "A60 B15 -55 C80 D90 ");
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
    EXPECT_EQ(Answer1(probe, 0x060F, {100}, 0x0492), 70);
    EXPECT_EQ(Execute(probe, 0x0610, {}, 3), (std::vector<uint16_t>{0x048D, 0x0202}));
    EXPECT_EQ(Titles(sys), "A40 C80 D90 ");
}

TEST(SimMdEditing, ChangesAreReportedOnceTheDeckHasWrittenThemAndAQuickSeriesOnce) {
    KestrelSystem sys(FourTracks());
    LineProbe probe(sys);
    // A title stored: new disc information half a second later.
    const Bytes title = {2, 0, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Codes(probe.Ask(kAddrMd1, 0x0476, title, 400)), std::vector<uint16_t>{0x0487});
    EXPECT_EQ(Of(probe.Wait(200)), (std::vector<Seen>{{5, 0x0460, {1, 1, 4, 5, 0, 0}}}));
    // A title, then a move 300 ms later: one report, 500 ms after the move.
    probe.Ask(kAddrMd1, 0x0476, title, 300);
    EXPECT_EQ(Codes(probe.Ask(kAddrMd1, 0x0605, {1, 2}, 400)), kDone);
    EXPECT_EQ(Codes(probe.Wait(200)), std::vector<uint16_t>{0x0460});
    EXPECT_TRUE(probe.Wait(2000).empty());
    // A refused edit or title changes nothing and reports nothing.
    EXPECT_EQ(Codes(probe.Ask(kAddrMd1, 0x0604, {9}, 1000)), std::vector<uint16_t>{0x0503});
    // Ejected before the contents are written: they are written first.
    probe.Ask(kAddrMd1, 0x0476, title, 100);
    EXPECT_EQ(Codes(probe.Ask(kAddrMd1, 0x0240, {}, 100)), (std::vector<uint16_t>{0x0460, 0x0240}));
    EXPECT_TRUE(probe.Wait(2000).empty());
}

TEST(SimMdEditing, ProtectedAndPremasteredDiscsTakeNoEditTitleOrRecording) {
    struct Case {
        const char* what;
        bool writeProtected;
        bool recordable;
        uint8_t flags;  // disc flags byte 1
        int free;
    };
    const Case cases[] = {
        {"record-protected", true, true, 0x02, 600 - 300},  // the space is there, the tab forbids it
        {"premastered", false, false, 0x04, 0},
    };
    for (const Case& c : cases) {
        KestrelSystem sys(FourTracks(c.writeProtected, c.recordable));
        LineProbe probe(sys);
        const auto status = probe.Ask(kAddrMd1, 0x0420);
        ASSERT_EQ(status.size(), 1u) << c.what;
        EXPECT_EQ(status[0].Data()[1], 0x80) << c.what;  // no 0x20: the disc takes no recording
        const auto flags = probe.Ask(kAddrMd1, 0x0421);
        ASSERT_EQ(flags.size(), 1u) << c.what;
        EXPECT_EQ(flags[0].Data()[1], c.flags) << c.what;
        EXPECT_EQ(FreeSeconds(probe), c.free) << c.what;
        const auto room = probe.Ask(kAddrMd1, 0x0455, {1, 1});
        ASSERT_EQ(room.size(), 1u) << c.what;
        EXPECT_EQ(room[0].Data()[2] * 256 + room[0].Data()[3], 0) << c.what;
        for (uint16_t command : {0x0601, 0x0604, 0x0605, 0x0609, 0x060A, 0x060B, 0x0221, 0x0474})
            EXPECT_EQ(Answer1(probe, command, {1, 2}, 0x0503), 0) << c.what << std::hex << command;
        EXPECT_EQ(Titles(sys), "A60 B70 C80 D90 ") << c.what;
        EXPECT_TRUE(probe.Wait(1000).empty()) << c.what;  // nothing changed, nothing to report
    }

    // Edits with track numbers the disc does not have.
    KestrelSystem open(FourTracks());
    LineProbe openProbe(open);
    for (const Bytes& d : {Bytes{5}, Bytes{}}) EXPECT_EQ(Answer1(openProbe, 0x0604, d, 0x0503), 0);
    EXPECT_EQ(Answer1(openProbe, 0x0605, {1, 5}, 0x0503), 0);
    EXPECT_EQ(Answer1(openProbe, 0x0609, {2, 2}, 0x0503), 0);
    EXPECT_EQ(Answer1(openProbe, 0x0606, {1}, 0x0503), 0);  // nothing before track 1
    EXPECT_EQ(Titles(open), "A60 B70 C80 D90 ");
}
