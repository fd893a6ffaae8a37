// The 128-frame queues of the link: received frames waiting for a request or the dispatch, and
// encoded title chunks waiting for the unit's acceptance.
#pragma once

#include <cstdint>

#include "link/link_codec.h"

constexpr int kFrameQueueSlots = 128;

struct FrameQueue {
    int nCount = 0;
    LinkFrame slots[kFrameQueueSlots];
};

// Appends a frame; a full queue loses its oldest frame, never the new one.
void FrameQueuePush(FrameQueue& q, const LinkFrame& frame);
// Takes the oldest frame that matches the masks: a = source << 8 | unit nibble (0xFF / 0xF: any),
// b = category << 8 | code (0xFF: any). 1 with the frame in out, 0 when none matches.
int FrameQueueTake(FrameQueue& q, uint16_t a, uint16_t b, LinkFrame& out);
inline int FrameQueueEmpty(const FrameQueue& q) { return q.nCount == 0 ? 1 : 0; }
