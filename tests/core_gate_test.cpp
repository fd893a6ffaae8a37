// The one door into the core: while an entry is inside, the link timer's step is skipped, due
// timers and other entries wait their turn, and a close is put off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core_gate.h"

TEST(CoreGate, WhileHeldTheTickIsSkippedAndTimersEntriesAndACloseWaitTheirTurn) {
    CCoreGate gate;
    std::vector<std::string> log;
    {
        CCoreGate::Hold inside(gate);
        EXPECT_TRUE(gate.IsHeld());
        EXPECT_FALSE(gate.Tick([&] { log.push_back("tick"); }));
        gate.Timer(10, [&] { log.push_back("timer 10"); });
        gate.Timer(7, [&] { log.push_back("timer 7"); });
        gate.Timer(10, [&] { log.push_back("timer 10"); });  // due twice meanwhile: runs once
        gate.Run([&] { log.push_back("button"); });
        EXPECT_FALSE(gate.RequestClose([&] { log.push_back("close"); }));
        EXPECT_TRUE(gate.IsClosePending());
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"button", "timer 7", "timer 10", "close"}));
    EXPECT_FALSE(gate.IsHeld());
    EXPECT_FALSE(gate.IsClosePending());
}

TEST(CoreGate, WhenFreeEverythingRunsAtOnceInsideTheGate) {
    CCoreGate gate;
    bool heldInside = false;
    EXPECT_TRUE(gate.Tick([&] { heldInside = gate.IsHeld(); }));
    EXPECT_TRUE(heldInside);
    int runs = 0;
    gate.Timer(1, [&] { ++runs; });
    gate.Run([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(gate.RequestClose([] {}));
}

TEST(CoreGate, WhatAWaitingEntryBringsInWaitsForItInTurn) {
    // A deferred timer that itself waits (and so lets the window system bring in a tick and a
    // further timer) runs those only when it is done, never inside itself.
    CCoreGate gate;
    std::vector<std::string> log;
    {
        CCoreGate::Hold inside(gate);
        gate.Timer(10, [&] {
            log.push_back("timer 10 begins");
            EXPECT_FALSE(gate.Tick([&] { log.push_back("tick"); }));
            gate.Timer(11, [&] { log.push_back("timer 11"); });
            log.push_back("timer 10 ends");
        });
    }
    EXPECT_EQ(log, (std::vector<std::string>{"timer 10 begins", "timer 10 ends", "timer 11"}));
}

TEST(CoreGate, HoldsNest) {
    CCoreGate gate;
    int runs = 0;
    {
        CCoreGate::Hold a(gate);
        {
            CCoreGate::Hold b(gate);
            gate.Run([&] { ++runs; });
        }
        EXPECT_TRUE(gate.IsHeld());
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
}
