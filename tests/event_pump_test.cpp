// Waits that let the window system run, and the link's guard while a request waits: the link
// timer that runs between two slices of a wait must not take the waiting request's reply.
#include <gtest/gtest.h>

#include <functional>

#include "link_sim_fixture.h"
#include "platform/event_pump.h"

namespace {

class CallbackPump final : public IEventPump {
public:
    std::function<void()> fn;
    int nCalls = 0;
    void PumpEvents() override {
        ++nCalls;
        if (fn) fn();
    }
};

// Installs a pump for the test's lifetime.
struct PumpInstalled {
    explicit PumpInstalled(IEventPump& p) { SetEventPump(&p); }
    ~PumpInstalled() { SetEventPump(nullptr); }
};

}  // namespace

TEST(EventPump, ASleepIsCutIntoSlicesWithThePumpBetween) {
    VirtualClock inner;
    PumpingClock clock(inner);
    CallbackPump pump;
    std::vector<uint64_t> at;
    pump.fn = [&] { at.push_back(inner.Now()); };
    PumpInstalled installed(pump);

    clock.SleepMs(70);
    EXPECT_EQ(inner.Now(), 70u);
    // Between slices only, never after the sleep is over.
    EXPECT_EQ(at, (std::vector<uint64_t>{20, 40, 60}));

    clock.SleepMs(0);  // a yield runs nothing
    clock.SleepMs(20);
    EXPECT_EQ(pump.nCalls, 3);
}

TEST(EventPump, APumpThatWaitsDoesNotPumpAgainInside) {
    VirtualClock inner;
    PumpingClock clock(inner);
    CallbackPump pump;
    int depth = 0, deepest = 0;
    pump.fn = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        clock.SleepMs(50);  // a handler that waits in turn
        --depth;
    };
    PumpInstalled installed(pump);
    clock.SleepMs(100);
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(inner.Now(), 100u);
}

class PumpedLink : public LinkWithSimulator {
protected:
    std::unique_ptr<PumpingClock> pumpingClock;
    std::unique_ptr<PumpingSerialPort> pumpingPort;
    CallbackPump pump;

    // The link's waits go through the slicing clock and port, as in the windowed program.
    void UsePumpingWaits() {
        pumpingClock = std::make_unique<PumpingClock>(clock);
        pumpingPort = std::make_unique<PumpingSerialPort>(*port, clock);
        LinkPlatform plat = Link().plat;
        plat.clock = pumpingClock.get();
        plat.port = pumpingPort.get();
        LinkSetPlatform(plat);
        LinkInit();
    }
    void TearDown() override {
        SetEventPump(nullptr);
        LinkWithSimulator::TearDown();
    }
};

// A quick reply comes in during the pause after the request is written, a slow one during the
// reply wait itself; neither may go to the link timer.
class PumpedLinkLatency : public PumpedLink, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PumpedLinkLatency, ATickDuringAReplyWaitTakesNothing) {
    UsePumpingWaits();
    ASSERT_EQ(LinkOpen(1), 0);
    sim->SetReplyLatencyMs(GetParam());

    // The link timer, fired by the window system between two slices while the events handled
    // there take their time (a long paint, say): the reply's bytes come in meanwhile.
    int ticks = 0;
    pump.fn = [&] {
        for (int i = 0; i < 400; ++i) {
            clock.SleepMs(1);
            LinkPoll(1);
            ++ticks;
        }
    };
    SetEventPump(&pump);

    uint8_t info[6] = {};
    const uint64_t start = clock.Now();
    const int r = RequestDiscInfo(1, Link().wMdAddress, 1, info);
    SetEventPump(nullptr);
    EXPECT_EQ(r, 0);
    EXPECT_GT(ticks, 0);
    EXPECT_LT(clock.Now() - start, 1000u);  // the reply reached the request, no time-out
    EXPECT_GT(info[2], 0);                  // the disc's last track
    EXPECT_EQ(Link().nWaitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(QuickAndSlowReplies, PumpedLinkLatency, ::testing::Values(5u, 300u));

TEST_F(PumpedLink, APortWaitIsSlicedAndEndsAtItsDeadline) {
    UsePumpingWaits();
    OpenQuietly();
    SetEventPump(&pump);
    const uint64_t start = clock.Now();
    EXPECT_FALSE(pumpingPort->WaitInput(100, 1));
    EXPECT_EQ(clock.Now() - start, 100u);
    EXPECT_EQ(pump.nCalls, 4);  // after 20, 40, 60 and 80 ms
}
