// Arbitrary bytes from the line into the receiver, the decoder, the dispatch and a title read:
// nothing may crash, read past a frame or hang.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "link/link_dispatch.h"
#include "link/link_requests.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "platform/clock.h"
#include "platform/memory_serial_port.h"
#include "platform/notifications.h"
#include "platform/prompts.h"

namespace {

// Puts the input on the line in pieces, 3 ms apart: the first byte of the input gives the size
// of the pieces, so split frames and frames in one piece both occur.
void Schedule(ScheduledPeer& peer, const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t piece = 1 + data[0] % 40;
    uint64_t t = 1;
    for (size_t i = 1; i < size; i += piece, t += 3)
        peer.At(t, std::string(reinterpret_cast<const char*>(data + i), std::min(piece, size - i)));
}

class NullUnits final : public ILinkUnits {
public:
    bool IsMdShown() override { return true; }
    void EnableMdTimeReports(int) override {}
    void OnTimeNotify(int, const uint8_t*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VirtualClock clock;
    ScheduledPeer peer;
    Schedule(peer, data, size);
    MemorySerialPort port(clock, peer);
    ScriptedPrompts prompts;
    UserMessageQueue messages;
    NullUnits units;
    LinkPlatform plat;
    plat.clock = &clock;
    plat.port = &port;
    plat.prompts = &prompts;
    plat.messages = &messages;
    plat.units = &units;
    plat.devicePath[1] = "/dev/ttyS0";
    LinkSetPlatform(plat);
    LinkInit();
    std::string reason;
    port.Open("/dev/ttyS0", &reason);
    Link().nPort = 1;
    Link().bNewTextMode = size > 1 ? data[1] & 1 : 0;

    // A title read takes what the unit sends; the rest goes through the dispatch.
    std::string title;
    RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKanji, title);
    uint8_t info[6];
    RequestDiscInfo(1, kAddrCd1, 250, info);
    // Until everything sent has been received and dispatched (a lone byte at the end can never
    // start a frame and stays behind).
    for (int i = 0; i < 20000 && (port.Waiting() >= 2 || Link().nRxCount > 0 ||
                                  peer.NextTransmitMs() != UINT64_MAX ||
                                  !FrameQueueEmpty(*Link().rxQueue));
         ++i) {
        LinkPoll(1);
        LinkWaitForInput(10);
    }
    LinkShutdown();
    return 0;
}
