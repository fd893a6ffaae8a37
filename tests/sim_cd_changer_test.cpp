// The simulated CD unit as the program's CD deck meets it: disc changes of a changer in
// simulated time, the upper half of a 300-slot changer, the tray, power off and on, play-time
// reports and the end of a disc, the status it answers meanwhile.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/link_codec.h"
#include "link_fixture.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_cd_unit.h"
#include "sim_frames.h"

namespace {

// The frames as Of gives them, each checked to come from a unit on the bus.
std::vector<Seen> FromUnits(const std::vector<LinkFrame>& frames) {
    for (const LinkFrame& f : frames) EXPECT_EQ(f.Source(), kSourceUnit);
    return Of(frames);
}

std::vector<Seen> Without4_51(const std::vector<LinkFrame>& frames) {
    std::vector<Seen> out;
    for (const Seen& s : FromUnits(frames))
        if (s.catCode != 0x0451) out.push_back(s);
    return out;
}

int Count4_51(const std::vector<LinkFrame>& frames) {
    int n = 0;
    for (const LinkFrame& f : frames) n += f.CatCode() == 0x0451;
    return n;
}

SimCdDisc Disc(int slot, std::vector<int> seconds) {
    SimCdDisc d;
    d.nSlot = slot;
    d.strTitle = "Disc " + std::to_string(slot);
    for (int s : seconds) {
        SimTrack t;
        t.nSeconds = s;
        d.tracks.push_back(t);
    }
    return d;
}

// A CD unit of `slots` slots, `current` in the drive, three one-minute tracks on the discs in
// slots 1, 2, 4, 199, 250 and 300 (those it has); slots 3, 5 and 260 are empty.
SimLibrary Changer(int slots, int current) {
    SimLibrary lib;
    lib.nCdSlots = slots;
    lib.nCdCurrent = current;
    for (int s : {1, 2, 4, 199, 250, 300})
        if (s <= slots) lib.cdDiscs.push_back(Disc(s, {60, 60, 60}));
    return lib;
}

// The status answer's data: state word, second state, slot byte, track, mask of slots 1-8.
Bytes Status(uint16_t state, int slotByte, int track, uint8_t mask) {
    return {uint8_t(state >> 8), uint8_t(state & 0xFF), 0, uint8_t(slotByte), uint8_t(track), mask, 0};
}

// Sends a request naming a slot the way the program does: slots above 200 to the upper half.
void SendForSlot(LineProbe& probe, uint16_t command, int slot, Bytes rest = {}) {
    uint16_t address = kAddrCd1;
    FoldSlot(address, slot);
    rest.insert(rest.begin(), uint8_t(slot));
    ASSERT_TRUE(probe.Send(address, command, rest));
}

// The state word of a status answer among `frames`, 0xFFFF when there is none.
uint16_t StateIn(const std::vector<LinkFrame>& frames) {
    for (const LinkFrame& f : frames)
        if (f.CatCode() == 0x0420) return uint16_t(f.Data()[0] << 8 | f.Data()[1]);
    return 0xFFFF;
}

uint16_t StateOf(LineProbe& probe) { return StateIn(probe.Ask(kAddrCd1, 0x0420)); }

constexpr uint8_t kMask = 0x0B;  // of the first eight slots, 1, 2 and 4 hold discs

}  // namespace

TEST(SimCdChanger, DiscChangesSendTheirNotificationsInOrderAndOnTime) {
    struct Case {
        const char* what;
        int slots, current;
        uint16_t command;
        int slot, track;
        uint64_t changeMs;
        std::vector<Seen> start, end;
    };
    const std::vector<Case> cases = {
        {"play of another slot of the carousel", 5, 1, 0x0742, 2, 3, 3000,
         {{1, 0x0481, {}}, {1, 0x0493, {1}}, {1, 0x0494, {2}}, {1, 0x0420, Status(0x2300, 2, 0, kMask)}},
         {{1, 0x0495, {2}}, {1, 0x0482, {}}, {1, 0x0420, Status(0x0080, 2, 0, kMask)}, {1, 0x0201, {}},
          {1, 0x0450, {2, 3}}}},
        {"cue on a 50-slot changer", 50, 1, 0x0743, 4, 2, 5000,
         {{1, 0x0481, {}}, {1, 0x0493, {1}}, {1, 0x0494, {4}}, {1, 0x0420, Status(0x2300, 4, 0, kMask)}},
         {{1, 0x0495, {4}}, {1, 0x0482, {}}, {1, 0x0420, Status(0x0080, 4, 0, kMask)}, {1, 0x0203, {}},
          {1, 0x0450, {4, 2}}}},
        {"into the upper half of a 300-slot changer", 300, 1, 0x0742, 250, 1, 5000,
         {{1, 0x0481, {}}, {1, 0x0493, {1}}, {17, 0x0494, {50}}, {17, 0x0420, Status(0x2300, 50, 0, kMask)}},
         {{17, 0x0495, {50}}, {1, 0x0482, {}}, {17, 0x0420, Status(0x0080, 50, 0, kMask)}, {17, 0x0201, {}},
          {17, 0x0450, {50, 1}}}},
        {"out of the upper half", 300, 300, 0x0742, 199, 1, 5000,
         {{1, 0x0481, {}}, {17, 0x0493, {100}}, {1, 0x0494, {199}}, {1, 0x0420, Status(0x2300, 199, 0, kMask)}},
         {{1, 0x0495, {199}}, {1, 0x0482, {}}, {1, 0x0420, Status(0x0080, 199, 0, kMask)}, {1, 0x0201, {}},
          {1, 0x0450, {199, 1}}}},
        {"to an empty slot", 5, 1, 0x0742, 3, 1, 3000,
         {{1, 0x0481, {}}, {1, 0x0493, {1}}, {1, 0x0494, {3}}, {1, 0x0420, Status(0x2300, 3, 0, kMask)}},
         {{1, 0x0480, {}}, {1, 0x0420, Status(0x2000, 3, 0, kMask)}}},
        {"to an empty slot of the upper half", 300, 1, 0x0742, 260, 1, 5000,
         {{1, 0x0481, {}}, {1, 0x0493, {1}}, {17, 0x0494, {60}}, {17, 0x0420, Status(0x2300, 60, 0, kMask)}},
         {{1, 0x0480, {}}, {17, 0x0420, Status(0x2000, 60, 0, kMask)}}},
        {"from an empty slot: nothing to unload", 5, 3, 0x0742, 1, 1, 3000,
         {{1, 0x0481, {}}, {1, 0x0494, {1}}, {1, 0x0420, Status(0x2300, 1, 0, kMask)}},
         {{1, 0x0495, {1}}, {1, 0x0482, {}}, {1, 0x0420, Status(0x0080, 1, 0, kMask)}, {1, 0x0201, {}},
          {1, 0x0450, {1, 1}}}},
    };
    for (const Case& c : cases) {
        KestrelSystem sys(Changer(c.slots, c.current));
        LineProbe probe(sys);
        SendForSlot(probe, c.command, c.slot, {uint8_t(c.track)});
        EXPECT_EQ(FromUnits(probe.Wait(200)), c.start) << c.what;
        EXPECT_TRUE(sys.Cd()->Changing()) << c.what;
        EXPECT_TRUE(probe.Wait(c.changeMs - 200).empty()) << c.what;  // nothing before the change ends
        EXPECT_EQ(FromUnits(probe.Wait(300)), c.end) << c.what;
        EXPECT_EQ(sys.Cd()->Current(), c.slot) << c.what;
        EXPECT_TRUE(probe.Wait(3000).empty()) << c.what;  // no play-time reports unless asked for
        EXPECT_EQ(probe.Dropped(), 0) << c.what;
    }
}

TEST(SimCdChanger, PlayOfTrack0SelectsTheDiscAndKeepsTheTransportAsItWas) {
    struct Case {
        const char* what;
        int current;
        uint16_t before;  // a key pressed first, 0 none
        int slot;
        std::vector<Seen> after;  // in the 3.3 s after the request
    };
    const std::vector<Seen> begin = {
        {1, 0x0481, {}}, {1, 0x0493, {1}}, {1, 0x0494, {2}}, {1, 0x0420, Status(0x2300, 2, 0, kMask)},
        {1, 0x0495, {2}}, {1, 0x0482, {}}, {1, 0x0420, Status(0x0080, 2, 0, kMask)}};
    auto then = [&](std::vector<Seen> more) {
        std::vector<Seen> v = begin;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const std::vector<Case> cases = {
        {"stopped: loaded, not played", 1, 0, 2, begin},
        {"playing: the new disc plays from its first track", 1, 0x0201, 2,
         then({{1, 0x0201, {}}, {1, 0x0450, {2, 1}}})},
        {"the disc in the drive: nothing to do", 1, 0x0201, 1, {}},
        {"an empty slot in the drive: no disc", 3, 0, 3, {{1, 0x0480, {}}}},
    };
    for (const Case& c : cases) {
        KestrelSystem sys(Changer(5, c.current));
        LineProbe probe(sys);
        if (c.before) probe.Ask(kAddrCd1, c.before);
        probe.Send(kAddrCd1, 0x0742, {uint8_t(c.slot), 0});
        EXPECT_EQ(FromUnits(probe.Wait(3300)), c.after) << c.what;
    }
}

TEST(SimCdChanger, WhileLoadingTheSlotIsNotReadYetAndOnlyItCanBePlayed) {
    KestrelSystem sys(Changer(5, 1));
    LineProbe probe(sys);
    SendForSlot(probe, 0x0742, 4, {1});
    probe.Wait(200);
    struct Step {
        const char* what;
        uint16_t command;
        int slot;  // -1: no slot byte
        Bytes rest;
        std::vector<Seen> answer;
    };
    const std::vector<Step> steps = {
        {"disc information of the slot being loaded", 0x0444, 4, {}, {{1, 0x0489, {}}}},
        {"disc information of the slot just left", 0x0444, 1, {}, {{1, 0x0460, {1, 1, 3, 3, 0, 0}}}},
        {"flags of the drive", 0x0421, -1, {}, {{1, 0x0480, {}}}},
        {"play of another slot", 0x0742, 2, {1}, {{1, 0x0503, {}}}},
        {"play key", 0x0201, -1, {}, {{1, 0x0503, {}}}},
        {"tray key", 0x0240, -1, {}, {{1, 0x0503, {}}}},
        {"cue of the slot being loaded: taken for later", 0x0743, 4, {2}, {}},
    };
    for (const Step& s : steps) {
        if (s.slot < 0) probe.Send(kAddrCd1, s.command, s.rest);
        else SendForSlot(probe, s.command, s.slot, s.rest);
        EXPECT_EQ(FromUnits(probe.Wait(100)), s.answer) << s.what;
    }
    const auto end = FromUnits(probe.Wait(3000));
    ASSERT_EQ(end.size(), 5u);
    EXPECT_EQ(end[3], (Seen{1, 0x0203, {}}));  // cued, not played
    EXPECT_EQ(end[4], (Seen{1, 0x0450, {4, 2}}));

    // The stop key while the changer loads: the disc is loaded and stays there.
    SendForSlot(probe, 0x0742, 2, {1});
    probe.Wait(200);
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0202, {}, 100)), (std::vector<Seen>{{1, 0x0202, {}}}));
    EXPECT_EQ(FromUnits(probe.Wait(3000)), (std::vector<Seen>{{1, 0x0495, {2}}, {1, 0x0482, {}},
                                                       {1, 0x0420, Status(0x0080, 2, 0, kMask)}}));
}

TEST(SimCdChanger, TrayOpensAndClosesWithWhateverDiscIsThenInTheSlot) {
    struct Case {
        const char* what;
        int slots;
        std::optional<SimCdDisc> put;  // what is in the slot when the tray closes
        std::vector<Seen> closed;
        uint16_t state;
    };
    const std::vector<Case> cases = {
        {"single player, the disc left in", 1, Disc(1, {60, 60, 60}),
         {{1, 0x0495, {1}}, {1, 0x0482, {}}, {1, 0x0420, Status(0x0080, 1, 0, 0x01)}}, 0x0080},
        {"single player, the disc taken out", 1, std::nullopt,
         {{1, 0x0480, {}}, {1, 0x0420, Status(0x2000, 1, 0, 0x00)}}, 0x2000},
        {"changer, another disc put in", 5, Disc(1, {30}),
         {{1, 0x0495, {1}}, {1, 0x0482, {}}, {1, 0x0420, Status(0x0080, 1, 0, kMask)}}, 0x0080},
    };
    for (const Case& c : cases) {
        KestrelSystem sys(Changer(c.slots, 1));
        LineProbe probe(sys);
        probe.Ask(kAddrCd1, 0x0201);
        EXPECT_FALSE(sys.CdSetDisc(1, c.put)) << c.what;  // the disc in the drive is out of reach
        const uint8_t mask = c.slots == 1 ? 0x01 : kMask;
        EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0240)),
                  (std::vector<Seen>{{1, 0x0240, {}}, {1, 0x0493, {1}}, {1, 0x0420, Status(0x2300, 1, 0, mask)}}))
            << c.what;
        EXPECT_TRUE(sys.CdSetDisc(1, c.put)) << c.what;
        EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0240)), (std::vector<Seen>{{1, 0x0481, {}}, {1, 0x0494, {1}}})) << c.what;
        EXPECT_TRUE(probe.Wait(1700).empty()) << c.what;
        EXPECT_EQ(FromUnits(probe.Wait(300)), c.closed) << c.what;
        EXPECT_EQ(StateOf(probe), c.state) << c.what;  // read, and not playing
    }
    // A changer's other slots can be filled at any time; the disc is read when it is loaded.
    KestrelSystem sys(Changer(5, 1));
    LineProbe probe(sys);
    ASSERT_TRUE(sys.CdSetDisc(5, Disc(9, {100, 200})));
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0444, {5})), (std::vector<Seen>{{1, 0x0489, {}}}));
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0420))[0].data, Status(0x0080, 1, 0, 0x1B));
    probe.Ask(kAddrCd1, 0x0742, {5, 2});
    probe.Wait(3000);
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0444, {5})), (std::vector<Seen>{{1, 0x0460, {5, 1, 2, 5, 0, 0}}}));
    EXPECT_FALSE(sys.CdSetDisc(6, std::nullopt));
}

TEST(SimCdChanger, SwitchedOffItSaysSoAndHearsOnlyThePowerOnProbe) {
    KestrelSystem sys(Changer(5, 1));
    LineProbe probe(sys);
    probe.Ask(kAddrCd1, 0x0810);
    probe.Ask(kAddrCd1, 0x0201);
    sys.CdPower(false, probe.Now() + 500);
    EXPECT_EQ(Without4_51(probe.Wait(600)), (std::vector<Seen>{{1, 0x0103, {}}}));
    EXPECT_FALSE(sys.Cd()->PoweredOn());
    for (uint16_t command : {0x0420, 0x0410, 0x0201, 0x0103, 0x0810})
        EXPECT_TRUE(probe.Ask(kAddrCd1, command).empty()) << std::hex << command;
    EXPECT_TRUE(probe.Ask(kAddrCd1, 0x0444, {1}).empty());
    EXPECT_TRUE(probe.Wait(5000).empty());  // nothing by itself either: no reports, no change
    EXPECT_EQ(sys.NextTransmitMs(), UINT64_MAX);

    // The power-on probe brings it up, stopped, its disc read.
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0102)), (std::vector<Seen>{{1, 0x0102, {}}}));
    EXPECT_EQ(StateOf(probe), 0x0080);
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0102)), (std::vector<Seen>{{1, 0x0102, {}}}));  // on already
    // Switched off by the program.
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0103)), (std::vector<Seen>{{1, 0x0103, {}}}));
    EXPECT_TRUE(probe.Ask(kAddrCd1, 0x0420).empty());

    // Its own power key, off in the middle of a disc change and on again: the change is
    // forgotten, and the unit comes up with the disc it was loading read.
    sys.CdPower(true, probe.Now());
    EXPECT_EQ(FromUnits(probe.Wait(100)), (std::vector<Seen>{{1, 0x0102, {}}}));
    probe.Ask(kAddrCd1, 0x0742, {2, 1});
    const uint64_t t = probe.Now();
    sys.CdPower(false, t + 1000);
    sys.CdPower(false, t + 1500);  // off already: nothing
    sys.CdPower(true, t + 2000);
    EXPECT_EQ(FromUnits(probe.Wait(6000)), (std::vector<Seen>{{1, 0x0103, {}}, {1, 0x0102, {}}}));
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0420))[0].data, Status(0x0080, 2, 0, kMask));

    // The upper half is the same unit: off and on together.
    KestrelSystem big(Changer(300, 250));
    LineProbe bigProbe(big);
    big.CdPower(false, 0);
    EXPECT_EQ(FromUnits(bigProbe.Wait(100)), (std::vector<Seen>{{1, 0x0103, {}}}));
    EXPECT_TRUE(bigProbe.Ask(0x1011, 0x0420).empty());
}

TEST(SimCdChanger, PlayTimeReportsRunWhileSwitchedOnUntilTheTransportStops) {
    KestrelSystem sys(Changer(5, 1));
    LineProbe probe(sys);
    struct Step {
        const char* what;
        uint16_t command;
        Bytes data;
        bool reports;  // 4:51 frames in the 2.5 s after the request
        uint16_t state;
    };
    const std::vector<Step> steps = {
        {"play without reports", 0x0742, {1, 2}, false, 0x0180},
        {"reports on", 0x0810, {}, true, 0x0180},
        {"pause: the time stands", 0x0203, {}, false, 0x0280},
        {"play on: reports still on", 0x0201, {}, true, 0x0180},
        {"reports off", 0x0811, {}, false, 0x0180},
        {"reports on again", 0x0810, {}, true, 0x0180},
        {"stop", 0x0202, {}, false, 0x0080},
        {"play after a stop: the stop switched them off", 0x0201, {}, false, 0x0180},
    };
    for (const Step& s : steps) {
        probe.Send(kAddrCd1, s.command, s.data);
        std::vector<LinkFrame> frames = probe.Wait(2300);
        const auto status = probe.Ask(kAddrCd1, 0x0420);
        frames.insert(frames.end(), status.begin(), status.end());
        const int n = Count4_51(frames);
        if (s.reports) EXPECT_GE(n, 2) << s.what;
        else EXPECT_EQ(n, 0) << s.what;
        EXPECT_EQ(StateIn(status), s.state) << s.what;
    }
    // A report carries the slot, the valid flag and the time into the track, a second after
    // the play began.
    probe.Ask(kAddrCd1, 0x0202);
    probe.Ask(kAddrCd1, 0x0810, {}, 0);
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0742, {1, 3}, 900)), (std::vector<Seen>{{1, 0x0201, {}}, {1, 0x0450, {1, 3}}}));
    EXPECT_EQ(FromUnits(probe.Wait(200)), (std::vector<Seen>{{1, 0x0451, {1, 1, 0, 1}}}));
    // A disc change switches them off as well.
    probe.Ask(kAddrCd1, 0x0742, {2, 1}, 3500);
    EXPECT_EQ(Count4_51(probe.Wait(3000)), 0);
}

TEST(SimCdChanger, LastTrackEndsWithStopStatusAndNoMoreReports) {
    SimLibrary lib = Changer(5, 4);
    lib.cdDiscs[2] = Disc(4, {2, 3});
    KestrelSystem sys(lib);
    LineProbe probe(sys);
    probe.Ask(kAddrCd1, 0x0810, {}, 0);
    EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0742, {4, 1}, 100)), (std::vector<Seen>{{1, 0x0201, {}}, {1, 0x0450, {4, 1}}}));
    EXPECT_EQ(FromUnits(probe.Wait(5000)), (std::vector<Seen>{{1, 0x0451, {4, 1, 0, 1}},
                                                       {1, 0x0450, {4, 2}},
                                                       {1, 0x0451, {4, 1, 0, 0}},
                                                       {1, 0x0451, {4, 1, 0, 1}},
                                                       {1, 0x0451, {4, 1, 0, 2}},
                                                       {1, 0x0202, {}},
                                                       {1, 0x0420, Status(0x0080, 4, 0, kMask)}}));
    probe.Ask(kAddrCd1, 0x0201);
    EXPECT_EQ(Count4_51(probe.Wait(3000)), 0);
}

TEST(SimCdChanger, OneTrackPlayFromACueStopsAtTheEndOfThatTrackAtEverySpeed) {
    for (int speed : {1, 10, 20}) {
        SimLibrary lib = Changer(5, 4);
        lib.cdDiscs[2] = Disc(4, {2, 40, 3});
        KestrelSystem sys(lib);
        sys.SetSpeed(speed);
        LineProbe probe(sys);
        probe.Ask(kAddrCd1, 0x0810, {}, 0);
        // Positioned at track 2, paused; 0x0281 changes nothing yet; the pause key plays on.
        EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0743, {4, 2}, 100)), (std::vector<Seen>{{1, 0x0203, {}}, {1, 0x0450, {4, 2}}}));
        EXPECT_TRUE(probe.Ask(kAddrCd1, 0x0281, {}, 100).empty());
        EXPECT_TRUE(sys.Cd()->OneTrack());
        EXPECT_EQ(FromUnits(probe.Ask(kAddrCd1, 0x0203, {}, 100)), (std::vector<Seen>{{1, 0x0201, {}}}));
        // 40 s of play: the reports (fewer above speed 10, so as not to fill the line), then the
        // stop at the end of the track instead of track 3.
        const auto frames = probe.Wait(40 * 1000 / uint64_t(speed));
        const int every = speed > 10 ? 2 : 1;
        EXPECT_EQ(Count4_51(frames), 39 / every) << speed;
        EXPECT_EQ(Without4_51(frames), (std::vector<Seen>{{1, 0x0202, {}}, {1, 0x0420, Status(0x0080, 4, 0, kMask)}}))
            << speed;
        EXPECT_FALSE(sys.Cd()->OneTrack());
        // The mode ends with the play: the next play runs on through the disc.
        probe.Ask(kAddrCd1, 0x0742, {4, 1}, 100);
        EXPECT_EQ(Without4_51(probe.Wait(3000 / uint64_t(speed))), (std::vector<Seen>{{1, 0x0450, {4, 2}}})) << speed;
    }
}

namespace {

// The program's link on the same system: what its receiver, dispatch and status table make of
// a changer's frames.
class SimCdChangerWithLink : public LinkFixture {
protected:
    std::unique_ptr<KestrelSystem> sim;

    // Polls and dispatches, one frame a poll as the link timer does, for ms milliseconds.
    void Run(uint64_t ms) {
        const uint64_t until = clock.Now() + ms;
        while (clock.Now() < until) {
            LinkPoll(1);
            if (Link().rxQueue->nCount == 0) LinkWaitForInput(static_cast<uint32_t>(until - clock.Now()));
        }
    }
    std::vector<UserMessage> Posted() {
        std::vector<UserMessage> v;
        UserMessage m;
        while (messages.Take(m)) v.push_back(m);
        return v;
    }
};

TEST_F(SimCdChangerWithLink, ProgramFollowsAChangeIntoTheUpperHalfOfA300SlotChanger) {
    SimLibrary lib = Changer(300, 1);
    lib.bHasMd = true;  // found at start-up, so no prompt holds the link up
    sim = std::make_unique<KestrelSystem>(lib);
    Join(*sim);
    ASSERT_EQ(LinkOpen(1), 0);
    UnitStatus s;
    ASSERT_EQ(RequestUnitStatus(1, kAddrCd1, &s), 0);
    EXPECT_EQ(s.wSlots, 300);
    Posted();
    ASSERT_EQ(SendPlayTrack(kAddrCd1, 250, 1, 1), 0);
    Run(500);
    EXPECT_EQ(Link().nUnloadDisc, 1);
    EXPECT_EQ(Link().nLoadingDisc, 250);
    EXPECT_EQ(UnitStatusOf(1)->wDisc, 250);
    EXPECT_EQ(UnitStatusOf(1)->wState, 0x2300);
    Run(5000);
    EXPECT_EQ(Link().nReportedDisc, 250);
    EXPECT_EQ(UnitStatusOf(1)->wDisc, 250);
    EXPECT_EQ(UnitStatusOf(1)->wTrack, 1);
    std::vector<uint32_t> codes;
    for (const UserMessage& m : Posted()) {
        EXPECT_EQ(m.wParam, 0x1001u) << std::hex << m.lParam;  // the upper half reaches unit 1
        codes.push_back(m.lParam);
    }
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x0481, 0x0493, 0x0494, 0x0420, 0x0495, 0x0482, 0x0420, 0x0201, 0x0450}));

    // Switched off and on at the unit: the program hears 1:03 and 1:02 from unit 1.
    sim->CdPower(false, clock.Now() + 100);
    sim->CdPower(true, clock.Now() + 1000);
    Run(2000);
    codes.clear();
    for (const UserMessage& m : Posted()) codes.push_back(m.wParam << 16 | m.lParam);
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x10010103, 0x10010102}));
}

}  // namespace
