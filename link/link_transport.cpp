#include "link/link_transport.h"

#include <cstring>

#include "link/link_dispatch.h"
#include "link/link_errors.h"
#include "link/link_requests.h"
#include "link/link_state.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/serial_port.h"
#include "resources/strings.h"

namespace {

IClock& Clock() { return *Link().plat.clock; }
ISerialPort& Port() { return *Link().plat.port; }

void Trace(TraceDirection dir, const uint8_t* bytes, int n) {
    if (Link().plat.trace) Link().plat.trace(dir, bytes, n);
}

bool WriteFrame(const uint8_t* frame) {
    const int n = frame[1];
    Trace(TraceDirection::Sent, frame, n);
    return Port().Write(frame, n);
}

bool IsStartByte(uint8_t b) { return b == 0x81 || b == 0x90; }

// A length byte that can begin a frame: at least start, length, class, one more byte and the
// terminator, at most the 32 bytes a frame can have.
bool IsFrameLength(uint8_t len) { return len >= 5 && len <= kWireFrameMax; }

// The start-up search reads the answers straight from the port, frame by frame, and stops at
// the first one that matches; the match gives the unit number the frame's bus address names
// (0: no match). Bytes that cannot start a frame are skipped.
template <typename Match>
int ScanFrames(Match match) {
    int n = Port().Waiting();
    uint8_t f[kFrameBytes];
    while (n >= 2) {
        if (Port().Read(f, 1) != 1) return 0;
        --n;
        if (!IsStartByte(f[0])) continue;
        if (Port().Read(f + 1, 1) != 1) return 0;
        --n;
        if (!IsFrameLength(f[1])) continue;
        const int want = f[1] - 2;
        const int k = want < n ? want : n;
        const int got = Port().Read(f + 2, k);
        n -= got;
        if (got != want) continue;
        if (const int unit = match(f)) return unit;
    }
    return 0;
}

// One step of the start-up search: sends command to the unit, waits 400 ms, reads the answers
// that came, waits 400 ms more. The unit whose answer matched, 0 for none. A unit that answers
// late is found during the next probe, under its own address.
template <typename Match>
int Probe(int unit, uint16_t command, Match match) {
    LinkRequest req;
    req.wAddress = static_cast<uint16_t>(0x1000 | unit);
    req.wCommand = command;
    LinkSend(Link().nPort, &req);
    Clock().SleepMs(400);
    const int found = ScanFrames(match);
    Clock().SleepMs(400);
    return found;
}

}  // namespace

int LinkInit() {
    LinkState& L = Link();
    L.nPort = 0;
    L.nRxCount = 0;
    L.bNewTextMode = 0;
    L.bDiscInfoBusy = 0;
    L.rxQueue = std::make_unique<FrameQueue>();
    L.txDeferred = std::make_unique<FrameQueue>();
    if (!L.rxQueue || !L.txDeferred) return kLinkErrNoMemory;
    for (UnitStatus& s : L.status) s = UnitStatus{};
    L.bDeferredAllowed = 0;
    L.wMdAddress = 0;
    L.nMdConnected = L.nMdPrevious = L.nCdConnected = L.nCdPrevious = 0;
    L.lastStatusMd = L.lastStatusPc = L.lastStatusCd = L.lastTrackChange = L.lastDiscInfoMd =
        L.lastEditReply = LinkFrame{};
    L.nUnloadDisc = L.nLoadingDisc = L.nReportedDisc = 0;
    L.strOpenError.clear();
    return 0;
}

int LinkOpen(int n) {
    LinkState& L = Link();
    L.strOpenError.clear();
    if (n < 1 || n > 4) {
        L.strOpenError = "There is no port COM" + std::to_string(n) + "; choose COM1 to COM4.";
        return kLinkErrPort;
    }
    if (!Port().Open(L.plat.devicePath[n], &L.strOpenError)) return kLinkErrPort;
    // Buffer sizes and the line settings (9600 8N1, raw, no flow control) are the port's.
    Port().SetDtr(true);
    Port().SetRts(true);
    L.nPort = n;
    L.nRxCount = 0;
    // Let the interface settle after the modem lines came up.
    Clock().SleepMs(500);
    const int r = RequestLinkCheck(n);
    if (r < 0) {
        Port().Close();
        // The device is closed, so the link is too: a later send or close must say so instead
        // of writing to a closed device.
        L.nPort = 0;
        return r;
    }
    LinkAnnounce(1);
    LinkScanUnits();
    return 0;
}

int LinkClose() {
    LinkState& L = Link();
    if (L.nPort == 0) return kLinkErrNotOpen;
    LinkAnnounce(0);
    Port().SetDtr(false);
    Port().SetRts(false);
    Port().Close();
    L.nPort = 0;
    return 0;
}

int LinkShutdown() {
    LinkState& L = Link();
    if (L.nPort != 0) LinkClose();
    L.rxQueue.reset();
    L.txDeferred.reset();
    return 0;
}

int LinkAnnounce(int on) {
    if (Link().nPort == 0) return kLinkErrNotOpen;
    const uint8_t frame[5] = {0x81, 0x05, 0x07, static_cast<uint8_t>(on ? 0x08 : 0x09), 0xFF};
    return WriteFrame(frame) ? 0 : kLinkErrWrite;
}

int LinkSend(int /*port*/, const LinkRequest* req) {
    LinkState& L = Link();
    if (L.nPort == 0) return kLinkErrNotOpen;
    if (LinkEncode(*req, L.txFrame) != 0) return kLinkErrNotOpen;
    const bool ok = WriteFrame(L.txFrame);
    // The interface needs this pause after every frame, written or not. The reply may come in
    // meanwhile: it belongs to the wait that follows, not to a dispatch step.
    LinkWaitScope replyDue;
    Clock().SleepMs(100);
    return ok ? 0 : kLinkErrWrite;
}

void LinkQueueSend(const LinkRequest* req) {
    LinkState& L = Link();
    if (!L.txDeferred) return;
    LinkFrame f;
    if (LinkEncode(*req, f.b) != 0) return;
    FrameQueuePush(*L.txDeferred, f);
}

void LinkFlushDeferred() {
    LinkState& L = Link();
    if (!L.bDeferredAllowed || !L.txDeferred || FrameQueueEmpty(*L.txDeferred)) return;
    LinkFrame f;
    FrameQueueTake(*L.txDeferred, 0xFFFF, 0xFFFF, f);
    WriteFrame(f.b);
    L.bDeferredAllowed = 0;
}

void LinkPoll(int dispatchOne) {
    LinkState& L = Link();
    if (L.nPort == 0 || !L.rxQueue) return;
    // The link timer's step while a request waits for its reply (the wait let the window system
    // run): the waiting request receives and takes its own frames, nothing is taken from it.
    if (dispatchOne && L.nWaitDepth > 0) return;
    if (dispatchOne) LinkDispatchNext();
    int n = Port().Waiting();
    if (n == 0) {
        // A frame whose remaining bytes never come would swallow the start of the next one;
        // after a silence no sender leaves inside a frame, drop it and start over.
        if (L.nRxCount > 0 && TickDiff(L.nRxLastTick, Clock().TickMs()) >= kFrameGapMs)
            L.nRxCount = 0;
        LinkFlushDeferred();
        return;
    }
    if (L.nRxCount == 0) {
        if (n < 2) return;
        if (Port().Read(L.rxFrame, 1) != 1 || !IsStartByte(L.rxFrame[0])) return;
        if (Port().Read(L.rxFrame + 1, 1) != 1 || !IsFrameLength(L.rxFrame[1])) return;
        L.nRxCount = 2;
        L.nRxLastTick = Clock().TickMs();
        n = Port().Waiting();
        if (n == 0) {
            LinkFlushDeferred();
            return;
        }
    }
    const int length = L.rxFrame[1];
    const int want = length - L.nRxCount < n ? length - L.nRxCount : n;
    const int got = Port().Read(L.rxFrame + L.nRxCount, want);
    if (got > 0) {
        L.nRxCount += got;
        L.nRxLastTick = Clock().TickMs();
    }
    if (L.nRxCount < length) return;

    // A complete frame. Nothing of an earlier, longer frame may show behind its terminator.
    std::memset(L.rxFrame + length, 0, sizeof L.rxFrame - static_cast<size_t>(length));
    L.nRxCount = 0;
    if (LinkDecode(L.rxFrame) != 0) return;
    LinkFrame f;
    std::memcpy(f.b, L.rxFrame, sizeof f.b);
    Trace(TraceDirection::Received, f.b, f.Length());
    FrameQueuePush(*L.rxQueue, f);
    if (f.Category() == 4 && f.Code() == 0x87) L.bDeferredAllowed = 1;
    LinkFlushDeferred();
}

void LinkWaitForInput(uint32_t timeoutMs) {
    LinkState& L = Link();
    if (L.nPort == 0) {
        Clock().SleepMs(timeoutMs);
        return;
    }
    // Between frames the receiver needs a start and a length byte; inside one, any byte.
    const int need = L.nRxCount == 0 ? 2 : 1;
    if (L.nRxCount > 0) {
        // Wake up in time to notice a frame that was cut short.
        const uint32_t quiet = TickDiff(L.nRxLastTick, Clock().TickMs());
        const uint32_t left = quiet >= kFrameGapMs ? 0 : kFrameGapMs - quiet;
        if (left < timeoutMs) timeoutMs = left;
    }
    Port().WaitInput(timeoutMs, need);
}

void LinkScanUnits() {
    LinkState& L = Link();
    IPrompts& prompts = *L.plat.prompts;
    Clock().SleepMs(200);
    L.wMdAddress = 0;
    for (;;) {
        for (int unit = 5; unit <= 6 && L.wMdAddress == 0; ++unit) {
            // The power-on answer (or 0x0E) of either MD deck, registered under the deck its
            // bus address names, whichever probe it answers.
            const int found = Probe(unit, 0x0102, [](const uint8_t* f) {
                const int md = UnitFromBusAddress(f[3]);
                return f[1] == 6 && (md == 5 || md == 6) && (f[4] == 0x2E || f[4] == 0x0E) ? md : 0;
            });
            if (found) L.wMdAddress = static_cast<uint16_t>(0x1000 | found);
        }
        if (L.wMdAddress != 0) break;
        MessageBoxRequest box{str::kMdNotConnectedRetry, str::kCordConnectionError,
                              MbIcon::Exclamation, MbButtons::RetryCancel, MbModality::Task};
        if (prompts.MessageBox(box) == IDRETRY) continue;
        prompts.MessageBox({str::kMdConnectFailed, str::kCordConnectionError, MbIcon::Exclamation,
                            MbButtons::Ok, MbModality::Task});
        break;
    }
    L.nMdConnected = L.nMdPrevious = L.wMdAddress;

    LinkDrainInput(0);
    Clock().SleepMs(100);

    int cd = 0;
    for (int unit = 1; unit <= 3 && cd == 0; ++unit) {
        // A status of CD unit 1 to 3 with bit 4 of its first state byte clear, registered under
        // the unit its bus address names: a late answer still finds its unit, and a status the
        // MD deck sends meanwhile never makes a CD unit present. A 300-slot changer standing
        // above slot 200 answers from its upper half (units 17 to 19): that is the same unit.
        const int found = Probe(unit, 0x0420, [](const uint8_t* f) {
            int u = UnitFromBusAddress(f[3]);
            if (u >= 17 && u <= 19) u -= 16;
            return f[1] >= 11 && u >= 1 && u <= 3 && (f[5] & 0x10) == 0 ? u : 0;
        });
        if (found) cd = 0x1000 | found;
    }
    L.nCdConnected = L.nCdPrevious = cd;
}

int LinkDrainInput(int wait) {
    if (Link().nPort == 0) return 0;
    if (wait && Port().Waiting() == 0) Port().WaitInput(kDrainWaitMs, 1);
    int last = 0;
    int n = Port().Waiting();
    uint8_t buf[256];
    while (n > 0) {
        const int k = n < 256 ? n : 256;
        last = Port().Read(buf, k);
        if (last <= 0) break;
        n -= last;
    }
    return last;
}
