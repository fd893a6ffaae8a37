// The serial transport: opening the link, writing frames, the byte-by-byte receiver, the
// deferred title chunks, the start-up unit search and draining the input.
#pragma once

#include "link/link_codec.h"

// Bounds on waits that would otherwise have none.
constexpr uint32_t kFrameGapMs = 250;   // a frame whose bytes stop for this long is cut short
constexpr uint32_t kDrainWaitMs = 5000; // LinkDrainInput(wait) gives up waiting after this

int LinkInit();
int LinkOpen(int n);
int LinkClose();
int LinkShutdown();
int LinkSend(int port, const LinkRequest* req);
void LinkQueueSend(const LinkRequest* req);
void LinkFlushDeferred();
void LinkPoll(int dispatchOne);
int LinkAnnounce(int on);
void LinkScanUnits();
int LinkDrainInput(int wait);

// Sleeps until the receiver can make progress (enough input for its next step) or timeoutMs
// pass. The reply wait calls it between polls instead of spinning.
void LinkWaitForInput(uint32_t timeoutMs);
