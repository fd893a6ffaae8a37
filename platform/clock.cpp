/*
 * Runs the real clock on std::chrono's steady clock, with ticks in milliseconds truncated to 32
 * bits and a yield for a zero sleep.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

uint32_t SteadyClock::TickMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::SleepMs(uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
