#include <gtest/gtest.h>

#include <vector>

#include "platform/timers.h"

TEST(ClockTimers, RunEachTimerOncePerPeriodPassedAndNeverAfterItIsKilled) {
    VirtualClock clock;
    ClockTimers timers(clock);
    std::vector<int> fired;
    timers.SetTimer(1, 100, [&] { fired.push_back(1); });
    timers.SetTimer(7, 500, [&] {
        fired.push_back(7);
        timers.KillTimer(1);  // a handler may kill another timer that is due too
    });
    EXPECT_EQ(timers.NextDueIn(), 100u);
    clock.SleepMs(99);
    timers.RunDue();
    EXPECT_TRUE(fired.empty());
    clock.SleepMs(1);
    EXPECT_EQ(timers.NextDueIn(), 0u);
    timers.RunDue();
    EXPECT_EQ(fired, std::vector<int>{1});
    clock.SleepMs(400);
    timers.RunDue();  // both due: 1 runs first, then 7 kills it
    EXPECT_EQ(fired, (std::vector<int>{1, 1, 7}));
    clock.SleepMs(100);
    timers.RunDue();
    EXPECT_EQ(fired, (std::vector<int>{1, 1, 7}));
    EXPECT_EQ(timers.NextDueIn(), 400u);
}
