// The one program-wide link object: the open port, the receiver, both queues, the per-unit
// status table, the notification copies and the unit addresses found at start-up, plus the
// platform services the link calls. Everything runs on one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/frame_queue.h"
#include "link/link_codec.h"

class IClock;
class ISerialPort;
class IPrompts;
class IUserMessageSink;

// The status words the link keeps per unit (entries 0 to 10, by unit number & 0x0F).
struct UnitStatus {
    uint16_t wSlots = 0xFFFF;
    uint16_t wDisc = 0xFFFF;
    uint16_t wTrack = 0xFFFF;
    uint16_t wState = 0xFFFF;
    uint16_t wState2 = 0xFFFF;
    uint16_t wCaps = 0xFFFF;
    uint16_t wSpare[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};
constexpr int kUnitStatusEntries = 11;

// The unit objects that the dispatch calls directly (the rest reach them as posted messages).
class ILinkUnits {
public:
    virtual ~ILinkUnits() = default;
    virtual bool IsMdShown() = 0;
    virtual void EnableMdTimeReports(int on) = 0;
    // unit = source * 256 + unit number; minSec points at minutes, seconds.
    virtual void OnTimeNotify(int unit, const uint8_t* minSec) = 0;
};

enum class TraceDirection { Sent, Received };

struct LinkPlatform {
    IClock* clock = nullptr;
    ISerialPort* port = nullptr;
    IPrompts* prompts = nullptr;
    IUserMessageSink* messages = nullptr;
    ILinkUnits* units = nullptr;  // may be null: nobody to call
    std::string devicePath[5];    // index 1 to 4: the device of COM1 to COM4
    // Called with every frame written (raw wire bytes) and every frame received (decoded).
    std::function<void(TraceDirection, const uint8_t*, int)> trace;
};

struct LinkState {
    LinkPlatform plat;

    // Transport.
    int nPort = 0;
    uint8_t txFrame[kFrameBytes] = {};
    uint8_t rxFrame[kFrameBytes] = {};
    int nRxCount = 0;
    uint32_t nRxLastTick = 0;  // when the frame being received last grew
    std::unique_ptr<FrameQueue> rxQueue;
    std::unique_ptr<FrameQueue> txDeferred;
    int bDeferredAllowed = 0;
    std::string strOpenError;  // plain-words reason when the device could not be opened

    // Unit addresses.
    uint16_t wMdAddress = 0;
    int nMdConnected = 0;
    int nMdPrevious = 0;
    int nCdConnected = 0;
    int nCdPrevious = 0;

    // Status and dispatch.
    UnitStatus status[kUnitStatusEntries];
    int bNewTextMode = 0;
    int bDiscInfoBusy = 0;
    LinkFrame lastStatusMd, lastStatusPc, lastStatusCd, lastTrackChange, lastDiscInfoMd,
        lastEditReply;
    int nUnloadDisc = 0;
    int nLoadingDisc = 0;
    int nReportedDisc = 0;

    // Requests waiting for their reply, nested (a wait lets the window system run, which may
    // start another). While one waits, a dispatch step from outside takes nothing.
    int nWaitDepth = 0;
};

// The program-wide link object.
LinkState& Link();

// Marks a reply wait for as long as it lives (see LinkState::nWaitDepth).
class LinkWaitScope {
public:
    LinkWaitScope();
    ~LinkWaitScope();
    LinkWaitScope(const LinkWaitScope&) = delete;
    LinkWaitScope& operator=(const LinkWaitScope&) = delete;
};
// The status entry of a unit, by the low nibble of its number (units 17 to 19 share the entries of
// 1 to 3); null for a nibble the table has no entry for (11 to 15).
UnitStatus* UnitStatusOf(int unit);
// Hands the link its platform services; call before LinkInit.
void LinkSetPlatform(const LinkPlatform& plat);
