/*
 * Keeps frames oldest first in a fixed array: a push appends or, when full, shifts every frame
 * down one slot to drop the oldest; a take removes the first matching frame and closes the gap, so
 * order is kept.
 */
#include "link/frame_queue.h"

#include <algorithm>

void FrameQueuePush(FrameQueue& q, const LinkFrame& frame) {
    if (q.nCount >= kFrameQueueSlots) {
        std::move(q.slots + 1, q.slots + kFrameQueueSlots, q.slots);
        q.slots[kFrameQueueSlots - 1] = frame;
        q.nCount = kFrameQueueSlots;
        return;
    }
    q.slots[q.nCount++] = frame;
}

int FrameQueueTake(FrameQueue& q, uint16_t a, uint16_t b, LinkFrame& out) {
    const uint8_t source = static_cast<uint8_t>(a >> 8);
    // Only the low nibble of the unit is compared, so a mask of 1 also takes frames of unit 17
    // (0x11).
    const uint8_t unitNibble = a & 0x0F;
    const uint8_t category = static_cast<uint8_t>(b >> 8);
    const uint8_t code = static_cast<uint8_t>(b & 0xFF);
    for (int i = 0; i < q.nCount; ++i) {
        const LinkFrame& f = q.slots[i];
        if (source != 0xFF && f.Source() != source) continue;
        if (unitNibble != 0x0F && (f.Unit() & 0x0F) != unitNibble) continue;
        if (category != 0xFF && f.Category() != category) continue;
        if (code != 0xFF && f.Code() != code) continue;
        out = f;
        std::move(q.slots + i + 1, q.slots + q.nCount, q.slots + i);
        --q.nCount;
        return 1;
    }
    return 0;
}
