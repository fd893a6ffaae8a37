/*
 * Takes received frames off the receive queue, keeps the per-unit status table and the last-seen
 * notification copies current, and passes frames on as posted user messages or direct unit calls.
 * LinkDispatch updates status words for category-4 frames and then always hands the frame to
 * LinkNotify. LinkWaitReply is the wait that every request uses: it polls the transport,
 * dispatches each frame it takes before judging it, and ends on a result, a refusal or a time-out.
 * ShowLinkError turns a link result code into a message box.
 */
#include "link/link_dispatch.h"

#include <algorithm>

#include "link/link_errors.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "platform/clock.h"
#include "platform/notifications.h"
#include "platform/prompts.h"
#include "resources/strings.h"

namespace {

bool IsUpperHalf(int unit) { return unit >= 17 && unit <= 19; }
bool IsMdUnit(int unit) { return unit == 5 || unit == 6; }

// Slot numbers from the upper half of a large changer count from 201.
uint16_t SlotOf(const LinkFrame& f, int index) {
    // For example, data byte 5 from unit 18 gives slot 205, and from unit 2 it gives slot 5.
    return static_cast<uint16_t>(f.Data()[index] + (IsUpperHalf(f.Unit()) ? 200 : 0));
}

void Post(const LinkFrame& f) {
    IUserMessageSink* sink = Link().plat.messages;
    if (!sink) return;
    // Clearing bit 0x10 posts upper-half units 17 to 19 as units 1 to 3; the second word is
    // category * 256 + code.
    const uint32_t unit = f.Unit() & ~0x10u;
    sink->PostUserMessage({static_cast<uint32_t>(f.Source()) * 256 + unit,
                           static_cast<uint32_t>(f.Category()) * 256 + f.Code()});
}

}  // namespace

void LinkDispatchNext() {
    LinkState& L = Link();
    LinkFrame f;
    // Both masks are 0xFFFF, so any frame is taken; a frame from another source or unit nibble is
    // still consumed and then dropped.
    if (!L.rxQueue || !FrameQueueTake(*L.rxQueue, 0xFFFF, 0xFFFF, f)) return;
    const int nibble = f.Unit() & 0x0F;
    if (f.Source() != kSourceUnit) return;
    if (nibble == 1 || nibble == 2 || nibble == 3 || nibble == 5 || nibble == 6) LinkDispatch(f);
}

void LinkDispatch(const LinkFrame& f) {
    LinkState& L = Link();
    const int cat = f.Category();
    // Categories 0, 3 and 6 neither touch the status table nor reach LinkNotify.
    if (cat == 0 || cat == 3 || cat == 6) return;
    UnitStatus* entry = UnitStatusOf(f.Unit());
    // Nibbles 11 to 15 have no entry; writes land in this local copy, so the switch needs no null
    // checks.
    UnitStatus spare;  // a unit without an entry updates nothing
    UnitStatus& s = entry ? *entry : spare;
    const uint8_t* d = f.Data();
    if (cat == 4) {
        switch (f.Code()) {
        case 0x10:
            s.wSlots = SlotOf(f, 0);
            s.wCaps = d[1];
            // Bit 0x04 of an MD unit's capabilities selects the extended text protocol that title
            // reads and writes consult.
            if (IsMdUnit(f.Unit())) L.bNewTextMode = (d[1] & 0x04) ? 1 : 0;
            break;
        case 0x20:
            s.wDisc = SlotOf(f, 3);
            s.wTrack = d[4];
            // For example, data 0x12, 0x34, 0x56 give wState 0x1234 and wState2 0x5600.
            s.wState = static_cast<uint16_t>(d[0] * 256 + d[1]);
            s.wState2 = static_cast<uint16_t>(d[2] * 256);
            break;
        case 0x50:
            s.wDisc = SlotOf(f, 0);
            s.wTrack = d[1];
            break;
        default:
            break;
        }
    }
    LinkNotify(f);
}

void LinkNotify(const LinkFrame& frame) {
    LinkState& L = Link();
    const int cat = frame.Category();
    const int unit = frame.Unit();
    if (cat == 1) {
        if (frame.Code() == 2 && L.plat.units && L.plat.units->IsMdShown())
            L.plat.units->EnableMdTimeReports(1);
        Post(frame);
        return;
    }
    if (cat == 2) {
        Post(frame);
        return;
    }
    if (cat != 4) return;
    switch (frame.Code()) {
    case 0x20:
        if (IsMdUnit(unit)) {
            // An MD status whose data byte 3 is not 1 raises a system-modal box, yet it is still
            // stored and posted.
            if (frame.Data()[3] != 1 && L.plat.prompts)
                L.plat.prompts->MessageBox({str::kIncorrectInformation, str::kAppName,
                                            MbIcon::Stop, MbButtons::Ok, MbModality::System});
            L.lastStatusMd = frame;
        } else if (unit == 10) {
            L.lastStatusPc = frame;
        } else {
            L.lastStatusCd = frame;
        }
        Post(frame);
        break;
    case 0x50:
        L.lastTrackChange = frame;
        Post(frame);
        break;
    case 0x51: {
        LinkFrame f = frame;
        // When data byte 1 is zero, minutes and seconds are reported as zero; the caller's frame
        // is untouched because this is a copy.
        if (f.Data()[1] == 0) f.Data()[2] = f.Data()[3] = 0;
        // Play time of the upper half of a large changer is the CD unit's too.
        const int target = unit & ~0x10;
        if (L.plat.units && (IsMdUnit(target) || (target >= 1 && target <= 3) || target == 10))
            L.plat.units->OnTimeNotify(f.Source() * 256 + target, f.Data() + 2);
        break;
    }
    case 0x60:
        // While a disc-info request is in flight, its reply is neither copied nor posted here; the
        // request reads it through its own wait.
        if (IsMdUnit(unit) && !L.bDiscInfoBusy) {
            L.lastDiscInfoMd = frame;
            Post(frame);
        }
        break;
    case 0x80: case 0x81: case 0x82: case 0x83:
        Post(frame);
        break;
    case 0x8E: case 0x91: case 0x92:
        L.lastEditReply = frame;
        Post(frame);
        break;
    case 0x93: case 0x94: case 0x95: {
        int slot = -1;
        // Other units keep -1 and are only posted.
        if ((unit >= 1 && unit <= 3) || unit == 10) slot = frame.Data()[0];
        else if (IsUpperHalf(unit)) slot = frame.Data()[0] + 200;
        if (slot >= 0) {
            if (frame.Code() == 0x93) L.nUnloadDisc = slot;
            else if (frame.Code() == 0x94) L.nLoadingDisc = slot;
            else L.nReportedDisc = slot;
        }
        Post(frame);
        break;
    }
    default:
        break;
    }
}

int GetCachedDisc(uint16_t address) {
    const UnitStatus* s = UnitStatusOf(address);
    // 0xFFFF also results when the unit has not reported a disc, because entries start at 0xFFFF.
    return s ? s->wDisc : 0xFFFF;
}

int ShowLinkError(int code) {
    if (code == 0) return 0;
    const char* text = "";
    switch (code) {
    // An unlisted nonzero code still shows a box, with empty text.
    case -9011: case -9015: case -8014: text = str::kCannotExecute; break;
    case -9016: text = str::kNoFunction; break;
    case -8015: text = str::kCantDeleteRecordingStandby; break;
    case -8017: text = str::kDragDropRegistered; break;
    case -8019: text = str::kChangeFunctionToMd; break;
    default: break;
    }
    IPrompts* prompts = Link().plat.prompts;
    // With no prompt service, the call behaves as if the user had pressed OK.
    if (!prompts) return IDOK;
    return prompts->MessageBox(
        {text, str::kExecutionError, MbIcon::Exclamation, MbButtons::Ok, MbModality::System});
}

int LinkWaitReply(uint16_t a, uint16_t b, bool restart, int timeoutCode, const ReplyJudge& judge) {
    LinkState& L = Link();
    IClock& clock = *L.plat.clock;
    // While this lives, a timer-driven LinkPoll(1) takes no frames meant for this wait.
    LinkWaitScope waiting;
    clock.SleepMs(0);
    const uint32_t begun = clock.TickMs();
    uint32_t t0 = begun;
    for (;;) {
        // LinkPoll(0) only receives; frames are taken below, by the request's masks.
        LinkPoll(0);
        LinkFrame f;
        if (L.rxQueue && FrameQueueTake(*L.rxQueue, a, b, f)) {
            // The frame is dispatched first, so the status table and copies are current when judge
            // reads them.
            LinkDispatch(f);
            const int r = judge(f);
            if (r != kReplyGoOn) return r;
            if (f.Category() == 5) return f.Code() == 3 ? kLinkErrRefused : kLinkErrUnknownCommand;
            // A playing or recording unit reports its time ten times a second whatever it was
            // asked: such a report says nothing about the request, so it never restarts the wait.
            const bool timeReport = f.Category() == 4 && f.Code() == 0x51;
            if (restart && !timeReport) t0 = clock.TickMs();
            // The overall limit is checked here too, so a unit that keeps sending frames cannot
            // stretch the wait indefinitely.
            if (TickDiff(begun, clock.TickMs()) > kReplyOverallMs) return timeoutCode;
            continue;
        }
        const uint32_t now = clock.TickMs();
        const uint32_t waited = TickDiff(t0, now);
        const uint32_t overall = TickDiff(begun, now);
        if (waited > kReplyTimeoutMs || overall > kReplyOverallMs) return timeoutCode;
        // Sleep until the receiver can go on, at most one tick past the nearer deadline.
        const uint32_t left = std::min(kReplyTimeoutMs - waited, kReplyOverallMs - overall);
        LinkWaitForInput(left + 1);
    }
}
