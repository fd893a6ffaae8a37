// The MD deck's own front panel, reached in-process and as commands typed to kestrel-sim: power
// off and on, the keys, the input selector, a disc put in by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_console.h"
#include "sim/sim_md_deck.h"
#include "sim_frames.h"

namespace {

SimLibrary Library(bool withCd = true) {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc md;
    md.nCapacitySeconds = 10 * 60;
    md.tracks.resize(2);
    md.tracks[0].nSeconds = 60;
    md.tracks[1].nSeconds = 70;
    lib.mdDisc = md;
    if (withCd) {
        lib.nCdSlots = 1;
        SimCdDisc cd;
        cd.tracks.resize(1);
        cd.tracks[0].nSeconds = 100;
        lib.cdDiscs = {cd};
    }
    return lib;
}

// The second state byte of the MD's status.
int SecondState(LineProbe& probe) {
    const auto f = probe.Ask(kAddrMd1, 0x0420, {}, 50);
    return f.size() == 1 ? f[0].Data()[2] : -1;
}

const Seen kRefused{5, 0x0503, {}};

}  // namespace

TEST(SimMdPanel, SwitchedOffItSaysSoHearsOnlyThePowerOnProbeAndKeepsWhatItRecorded) {
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    probe.Ask(kAddrMd1, 0x0221, {}, 100);
    probe.Ask(kAddrMd1, 0x0201, {}, 2500);  // two seconds recorded
    sys.MdPower(false, probe.Now() + 100);
    // Only 1:03: no stop, no new disc information.
    EXPECT_EQ(Of(probe.Wait(1000)), (std::vector<Seen>{{5, 0x0103, {}}}));
    EXPECT_FALSE(sys.Md()->PoweredOn());
    for (uint16_t command : {0x0420, 0x0410, 0x0444, 0x0201, 0x0221, 0x0103, 0x0604})
        EXPECT_EQ(Of(probe.Ask(kAddrMd1, command, {1})), std::vector<Seen>{}) << std::hex << command;
    sys.MdKey(0x0201, probe.Now());  // its keys do nothing either
    EXPECT_TRUE(probe.Wait(1000).empty());
    // The probe brings it up, stopped, with the recording kept.
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0102)), (std::vector<Seen>{{5, 0x0102, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0444, {1})), (std::vector<Seen>{{5, 0x0460, {1, 1, 3, 2, 12, 0}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0102)), (std::vector<Seen>{{5, 0x0102, {}}}));  // on already

    // The power key: 1:03 and 1:02 by itself, nothing when it is in that state already.
    const uint64_t t = probe.Now();
    sys.MdPower(true, t + 100);
    sys.MdPower(false, t + 1000);
    sys.MdPower(false, t + 1500);
    sys.MdPower(true, t + 2000);
    EXPECT_EQ(Of(probe.Wait(3000)), (std::vector<Seen>{{5, 0x0103, {}}, {5, 0x0102, {}}}));
    // Off and on by the link.
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0103)), (std::vector<Seen>{{5, 0x0103, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0102)), (std::vector<Seen>{{5, 0x0102, {}}}));
}

TEST(SimMdPanel, KeysActAsTheSameCommandsAndARefusedKeyDoesNothing) {
    SimLibrary protectedLib = Library();
    protectedLib.mdDisc->bWriteProtected = true;
    KestrelSystem locked(protectedLib);
    LineProbe lockedProbe(locked);
    locked.MdKey(0x0221, 0);
    EXPECT_TRUE(lockedProbe.Wait(1000).empty());  // over the link it would be refused

    KestrelSystem sys(Library());
    LineProbe probe(sys);
    struct Press {
        uint16_t key;
        std::vector<Seen> seen;  // within a second
    };
    const std::vector<Press> presses = {
        {0x0221, {{5, 0x0225, {}}}},
        {0x0203, {{5, 0x0221, {}}}},
        {0x0202, {{5, 0x0202, {}}, {5, 0x0460, {1, 1, 3, 2, 11, 0}}}},
        {0x0216, {{5, 0x0450, {1, 1}}}},
        {0x0201, {{5, 0x0201, {}}, {5, 0x0450, {1, 1}}}},
        {0x0240, {{5, 0x0240, {}}}},    // out: the deck stops without a word and ejects
        {0x0201, {}},                    // no disc: refused, silently
    };
    for (const Press& p : presses) {
        sys.MdKey(p.key, probe.Now());
        EXPECT_EQ(Of(probe.Wait(1000)), p.seen) << std::hex << p.key;
    }
    // A disc put in by hand loads as when the tray closes; not while one is in.
    SimMdDisc blank;
    blank.nCapacitySeconds = 80 * 60;
    ASSERT_TRUE(sys.MdInsert(blank, probe.Now() + 100));
    EXPECT_EQ(Of(probe.Wait(1000)), (std::vector<Seen>{{5, 0x0481, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0444, {1})), (std::vector<Seen>{{5, 0x0489, {}}}));  // in, not read yet
    EXPECT_EQ(Of(probe.Wait(1500)), (std::vector<Seen>{{5, 0x0482, {}}}));
    EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0454, {1})), (std::vector<Seen>{{5, 0x0454, {1, 80, 0}}}));
    EXPECT_FALSE(sys.MdInsert(blank, probe.Now()));
    sys.MdPower(false, probe.Now());
    probe.Wait(100);
    sys.MdKey(0x0240, probe.Now());
    EXPECT_FALSE(sys.MdInsert(blank, probe.Now()));
}

TEST(SimMdPanel, InputSelectorIsInTheStatusAndAChangeIsToldAtOnce) {
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    EXPECT_EQ(SecondState(probe), 0x03);  // optical 1, the CD unit's digital output
    struct Case {
        int input;
        bool cdOn;
        int second;  // the second state byte: the input, 0x20 without a digital signal
    };
    const Case cases[] = {
        {kMdInputAnalog, true, 0x01},     // the PC's sound: nothing to lock on
        {kMdInputCoaxial, true, 0x25},    // nothing plugged in
        {kMdInputOptical1, false, 0x23},  // the CD unit switched off
        {kMdInputOptical2, false, 0x24},
        {kMdInputOptical1, true, 0x03},
    };
    for (const Case& c : cases) {
        sys.CdPower(c.cdOn, probe.Now());
        probe.Wait(100);
        ASSERT_TRUE(sys.MdInput(c.input, probe.Now()));
        const auto told = Of(probe.Wait(100));
        ASSERT_EQ(told.size(), 1u) << c.input;
        EXPECT_EQ(told[0].catCode, 0x0420) << c.input;
        EXPECT_EQ(told[0].data[2], c.second) << c.input;
        EXPECT_EQ(SecondState(probe), c.second) << c.input;
    }
    EXPECT_FALSE(sys.MdInput(2, probe.Now()));
    ASSERT_TRUE(sys.MdInput(kMdInputOptical1, probe.Now()));
    EXPECT_TRUE(probe.Wait(100).empty());  // the same input: nothing changes

    // The free time changes once the deck has written a recording: bit 0x80 turns over.
    probe.Ask(kAddrMd1, 0x0221, {}, 100);
    probe.Ask(kAddrMd1, 0x0201, {}, 1500);
    EXPECT_EQ(SecondState(probe), 0x03);
    probe.Ask(kAddrMd1, 0x0202, {}, 600);
    EXPECT_EQ(SecondState(probe), 0x83);
}

TEST(SimMdPanel, TypedCommandsPressTheSameKeys) {
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    struct Line {
        const char* typed;
        const char* answer;
        std::vector<Seen> seen;  // within 2.5 s
    };
    const std::vector<Line> lines = {
        {"md record", "ok", {{5, 0x0225, {}}}},
        {"  md   pause ", "ok", {{5, 0x0221, {}}}},
        {"md stop", "ok", {{5, 0x0202, {}}, {5, 0x0460, {1, 1, 3, 2, 12, 0}}}},
        {"md input coaxial", "ok", {{5, 0x0420, {0x00, 0xA0, 0xA5, 1, 0, 0x01, 0}}}},
        {"md input line", "inputs: analog, optical1, optical2, coaxial", {}},
        {"md insert blank 60:00", "the MD deck takes no disc now (a disc is in, or it is off)", {}},
        {"md eject", "ok", {{5, 0x0240, {}}}},
        {"md insert blank 200:00", "the capacity is M:SS, up to 159:59", {}},
        {"md insert /nonexistent.json", "/nonexistent.json: cannot be read: No such file or directory", {}},
        {"md insert blank 60:00", "ok", {{5, 0x0481, {}}, {5, 0x0482, {}}}},
        {"cd play", "ok", {{1, 0x0201, {}}, {1, 0x0450, {1, 1}}}},
        {"cd record", "unknown command: cd record (help lists them)", {}},
        {"cd power off", "ok", {{1, 0x0103, {}}}},
        {"md power off", "ok", {{5, 0x0103, {}}}},
        {"dance", "unknown command: dance (help lists them)", {}},
        {"", "", {}},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(RunConsoleCommand(sys, l.typed, probe.Now()), l.answer) << l.typed;
        EXPECT_EQ(Of(probe.Wait(2500)), l.seen) << l.typed;
    }
    EXPECT_EQ(RunConsoleCommand(sys, "status", probe.Now()), "MD: off\nCD: off");
    RunConsoleCommand(sys, "md power on", probe.Now());
    RunConsoleCommand(sys, "md record", probe.Now());
    probe.Wait(100);
    EXPECT_EQ(RunConsoleCommand(sys, "status", probe.Now()),
              "MD: recording pause before track 1, 0 tracks, free 60:00, input coaxial\nCD: off");
    EXPECT_EQ(RunConsoleCommand(sys, "help", probe.Now()), ConsoleHelp());
    KestrelSystem mdOnly(Library(false));
    EXPECT_EQ(RunConsoleCommand(mdOnly, "cd play", 0), "no CD unit on the bus");
}
