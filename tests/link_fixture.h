// The link on a virtual clock and an in-memory line, with a far end scripted by the test:
// bytes put on the line at given moments, and an answering function for every frame the
// program writes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/link_dispatch.h"
#include "link/link_requests.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "platform/clock.h"
#include "platform/memory_serial_port.h"
#include "platform/notifications.h"
#include "platform/prompts.h"

using Bytes = std::vector<uint8_t>;

inline std::string Wire(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Bytes put on the line at given moments, and every frame the program writes collected and
// handed to an answering function.
class ScriptedPeer final : public ScheduledPeer {
public:
    // Called for every complete frame the program writes, with the time it was written.
    std::function<void(const std::string& frame, uint64_t now)> onFrame;
    std::vector<std::string> frames;  // every frame written, raw
    std::vector<uint64_t> times;      // when each was written

    void Receive(const uint8_t* data, size_t n, uint64_t nowMs) override {
        m_in.append(reinterpret_cast<const char*>(data), n);
        while (m_in.size() >= 2 && m_in.size() >= static_cast<uint8_t>(m_in[1])) {
            const size_t len = static_cast<uint8_t>(m_in[1]);
            if (len < 2) {
                m_in.clear();
                break;
            }
            std::string frame = m_in.substr(0, len);
            m_in.erase(0, len);
            frames.push_back(frame);
            times.push_back(nowMs);
            if (onFrame) onFrame(frame, nowMs);
        }
    }

private:
    std::string m_in;
};

class RecordingUnits final : public ILinkUnits {
public:
    bool bMdShown = false;
    std::vector<int> timeReports;  // EnableMdTimeReports arguments
    struct Time {
        int unit, minutes, seconds;
    };
    std::vector<Time> times;
    bool IsMdShown() override { return bMdShown; }
    void EnableMdTimeReports(int on) override { timeReports.push_back(on); }
    void OnTimeNotify(int unit, const uint8_t* minSec) override {
        times.push_back({unit, minSec[0], minSec[1]});
    }
};

// The link with its platform on a virtual clock; the far end is `peer` unless a test joins
// another one with Join().
class LinkFixture : public ::testing::Test {
protected:
    VirtualClock clock;
    ScriptedPeer peer;
    ScriptedPrompts prompts;
    UserMessageQueue messages;
    RecordingUnits units;
    std::unique_ptr<MemorySerialPort> port;

    void SetUp() override { Join(peer); }
    void TearDown() override {
        peer.onFrame = nullptr;  // it may refer to the test's own objects, gone by now
        LinkShutdown();
    }

    void Join(ILinePeer& far) {
        if (port) LinkShutdown();
        port = std::make_unique<MemorySerialPort>(clock, far);
        port->SetDevicePath("/dev/ttyS0");
        LinkPlatform plat;
        plat.clock = &clock;
        plat.port = port.get();
        plat.prompts = &prompts;
        plat.messages = &messages;
        plat.units = &units;
        for (int n = 1; n <= 4; ++n) plat.devicePath[n] = "/dev/ttyS" + std::to_string(n - 1);
        LinkSetPlatform(plat);
        LinkInit();
    }

    // Opens the port without the start-up exchange, as if LinkOpen had brought the link up.
    void OpenQuietly() {
        std::string reason;
        ASSERT_TRUE(port->Open("/dev/ttyS0", &reason));
        Link().nPort = 1;
    }

    // Polls the receiver as the reply wait does until the line has been quiet for two seconds
    // (the virtual clock jumps to each byte).
    void PollAll(int dispatch = 0) {
        uint32_t quietSince = clock.TickMs();
        for (int i = 0; i < 100000; ++i) {
            LinkPoll(dispatch);
            if (port->Waiting() > 0) {
                quietSince = clock.TickMs();
                continue;
            }
            if (TickDiff(quietSince, clock.TickMs()) >= 2000) break;
            LinkWaitForInput(2000);
        }
    }

    std::vector<LinkFrame> Queued() {
        std::vector<LinkFrame> v;
        for (int i = 0; i < Link().rxQueue->nCount; ++i) v.push_back(Link().rxQueue->slots[i]);
        return v;
    }
};
