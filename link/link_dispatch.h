// The dispatch of received frames that no request takes (status table, notification copies,
// direct unit calls, posted user messages), the reply wait shared by every request, and the
// link's error message.
#pragma once

#include <cstdint>
#include <functional>

#include "link/link_codec.h"

constexpr uint32_t kReplyTimeoutMs = 5000;
// However often a unit's frames restart a wait, it ends this long after it began.
constexpr uint32_t kReplyOverallMs = 30000;
constexpr uint16_t kMaskAny = 0xFFFF;
constexpr uint16_t kMaskCat4 = 0x04FF;

void LinkDispatchNext();
void LinkDispatch(const LinkFrame& frame);
void LinkNotify(const LinkFrame& frame);
int GetCachedDisc(uint16_t address);
int ShowLinkError(int code);

// What a request makes of a frame it took: a result that ends the wait, or kReplyGoOn.
constexpr int kReplyGoOn = INT32_MIN;
using ReplyJudge = std::function<int(const LinkFrame&)>;

// The reply wait: takes the unit's frames (address mask a, code mask b) as they arrive,
// dispatches each, and asks judge about it. A result other than kReplyGoOn ends the wait; a
// refusal (category 5) ends it with -9016 or -9015; any other frame except a play-time report
// (4:51) restarts the time-out when restart is set. Without a decisive frame within 5000 ms of
// the last (re)start, or within kReplyOverallMs of the start, it ends with timeoutCode. The
// wait sleeps until input arrives, it never spins.
int LinkWaitReply(uint16_t a, uint16_t b, bool restart, int timeoutCode, const ReplyJudge& judge);
