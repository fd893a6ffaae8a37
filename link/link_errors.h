// Result codes of the link. 0 (or a non-negative value) is success.
#pragma once

constexpr int kLinkErrNotOpen = -1;          // port not open, or the request cannot be encoded
constexpr int kLinkErrNoMemory = -9001;      // the queues cannot be allocated
constexpr int kLinkErrPort = -9004;          // port number not 1 to 4, or the port cannot be opened
constexpr int kLinkErrNoInterface = -9006;   // the link interface did not answer (cable not connected)
constexpr int kLinkErrWrite = -9008;         // a write to the port did not complete
constexpr int kLinkErrTimeout = -9011;       // no decisive reply within 5000 ms
constexpr int kLinkErrNotAvailable = -9012;  // 4:80, not available (no disc)
constexpr int kLinkErrNoTrack = -9013;       // 4:8A no such track, 4:85 no disc title
constexpr int kLinkErrNoTrackTitle = -9014;  // 4:86 no track title
constexpr int kLinkErrRefused = -9015;       // refusal 5:03
constexpr int kLinkErrUnknownCommand = -9016;  // refusal 5:01 or 5:02
constexpr int kLinkErrDiscInfoRefused = -9017; // 4:89
