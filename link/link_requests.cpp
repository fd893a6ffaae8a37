#include "link/link_requests.h"

#include <cstring>
#include <initializer_list>

#include "link/link_dispatch.h"
#include "link/link_errors.h"
#include "link/link_transport.h"
#include "platform/clock.h"

namespace {

IClock& Clock() { return *Link().plat.clock; }

// Sends command with data to address through LinkSend; its result is the caller's to examine.
int Send(uint16_t address, uint16_t command, std::initializer_list<int> data = {}) {
    uint8_t bytes[kRequestDataMax];
    int n = 0;
    for (int v : data) bytes[n++] = static_cast<uint8_t>(v);
    LinkRequest req;
    req.wAddress = address;
    req.wCommand = command;
    req.pData = bytes;
    req.wLength = static_cast<int16_t>(n);
    return LinkSend(Link().nPort, &req);
}

bool Is(const LinkFrame& f, uint16_t catCode) { return f.CatCode() == catCode; }

// A request that expects one category-4 answer: it, 4:80 (-9012), or the extra refusals given.
struct Expect {
    uint16_t answer;
    uint16_t answer2 = 0;
    uint16_t refusal = 0;
    int refusalCode = 0;
};

int Judge(const LinkFrame& f, const Expect& e) {
    if (Is(f, e.answer) || (e.answer2 && Is(f, e.answer2))) return 0;
    if (Is(f, 0x0480)) return kLinkErrNotAvailable;
    if (e.refusal && Is(f, e.refusal)) return e.refusalCode;
    return kReplyGoOn;
}

// The common shape of most requests: send, then wait for the answer on mask any.
int Ask(uint16_t address, uint16_t command, std::initializer_list<int> data, const Expect& e,
        bool restart, LinkFrame* answer = nullptr) {
    Send(address, command, data);
    return LinkWaitReply(address, kMaskAny, restart, kLinkErrTimeout, [&](const LinkFrame& f) {
        const int r = Judge(f, e);
        if (r == 0 && answer) *answer = f;
        return r;
    });
}

void CopyData(const LinkFrame& f, uint8_t* out, int n) {
    std::memcpy(out, f.Data(), static_cast<size_t>(n));
}

// Internal: a title chunk out of turn (reported to the caller as -9011).
constexpr int kLinkErrOutOfTurn = kReplyGoOn + 1;

bool IsMd(uint16_t address) {
    const int unit = address & 0xFF;
    return unit == 5 || unit == 6;
}

// One chunk of a title read: the text of a zero-terminated string in the frame's data from
// offset `from`, at most `max` characters and never past the frame's data.
std::string ChunkText(const LinkFrame& f, int from, int max) {
    std::string s;
    const int end = f.DataLength() < from + max ? f.DataLength() : from + max;
    for (int i = from; i < end && f.Data()[i] != 0; ++i) s.push_back(static_cast<char>(f.Data()[i]));
    return s;
}

// The chunk codes of one kind of title: first chunks (old and extended protocol) and further ones.
struct TitleCodes {
    uint16_t firstA, firstB, nextA, nextB;
    bool Has(uint16_t cc) const { return cc == firstA || cc == firstB || cc == nextA || cc == nextB; }
};

// Title chunks of the unit still queued before a title request goes out belong to an earlier
// read that gave up on them; they must not be taken for the answer to the new one.
void DropStaleChunks(uint16_t address, const TitleCodes& codes) {
    LinkState& L = Link();
    if (!L.rxQueue) return;
    for (uint16_t cc : {codes.firstA, codes.firstB, codes.nextA, codes.nextB}) {
        LinkFrame stale;
        while (FrameQueueTake(*L.rxQueue, address, cc, stale)) {
        }
    }
}

// Reads a title that arrives in chunks. A further chunk is taken only after a first chunk and
// only with the number that is due (data 0: 2, 3, ...); a chunk out of turn means a chunk was
// lost, repeated or left over from an earlier read, so the text cannot be trusted: the read
// ends with -9011 and an empty text.
int ReadTitle(uint16_t address, const TitleCodes& codes, uint16_t noTitle, int noTitleCode,
              bool cdFirstLayoutForUpper, std::string& text) {
    text.clear();
    int count = 0;
    int due = 0;  // number of the further chunk that is due; 0 until the first chunk came
    const int r = LinkWaitReply(address, kMaskAny, true, kLinkErrTimeout, [&](const LinkFrame& f) {
        const uint16_t cc = f.CatCode();
        if (cc == 0x0480) return kLinkErrNotAvailable;
        if (cc == noTitle) return noTitleCode;
        if (cc == codes.firstA || cc == codes.firstB) {
            if (due != 0) return kLinkErrOutOfTurn;
            const int unit = f.Unit();
            const bool cdUnit = (unit >= 1 && unit <= 3) ||
                                (cdFirstLayoutForUpper && unit >= 17 && unit <= 19);
            // CD units and the extended text replies put the text after three header bytes.
            const bool shortFirst = cc == codes.firstB || cdUnit;
            const int max = shortFirst ? 14 : 16;
            const std::string chunk = ChunkText(f, shortFirst ? 3 : 1, max);
            text += chunk;
            count += max;
            due = 2;
            return static_cast<int>(chunk.size()) < max ? 0 : kReplyGoOn;
        }
        if (cc == codes.nextA || cc == codes.nextB) {
            if (due == 0 || f.DataLength() < 1 || f.Data()[0] != (due & 0xFF)) return kLinkErrOutOfTurn;
            ++due;
            std::string chunk = ChunkText(f, 1, 16);
            if (count >= kTitleReadMax) {
                chunk.clear();
            } else if (count + static_cast<int>(chunk.size()) > kTitleReadMax) {
                chunk.resize(static_cast<size_t>(kTitleReadMax - count));
            }
            text += chunk;
            count += static_cast<int>(chunk.size());
            if (count > kTitleReadMax) count = kTitleReadMax;
            return chunk.size() < 16 ? 0 : kReplyGoOn;
        }
        return kReplyGoOn;
    });
    if (r == kLinkErrOutOfTurn) {
        text.clear();
        return kLinkErrTimeout;
    }
    return r;
}

// Writes a title in chunks of 17 data bytes: [n, kind, 0, 14 characters] (extended text) or
// [n, 16 characters] first, then [i, 16 characters]; an empty chunk follows a full last one.
int WriteTitle(uint16_t address, int n, int kind, const std::string& text, int wait,
               uint16_t firstOld, uint16_t nextOld, uint16_t firstNew, uint16_t nextNew) {
    LinkState& L = Link();
    const bool extended = L.bNewTextMode != 0;
    if (!extended && kind != kTitleKindKana) return 0;  // the old protocol has one title kind
    uint8_t kindByte = static_cast<uint8_t>(kind & 0xFF);
    if (IsMd(address)) kindByte = kind == kTitleKindKanji ? 2 : 0;

    size_t pos = 0;
    int chunkNo = 1;
    bool lastFull = false;
    bool first = true;
    while (first || pos < text.size() || lastFull) {
        uint8_t data[17] = {};
        int textAt;
        int room;
        uint16_t command;
        if (first) {
            data[0] = static_cast<uint8_t>(n);
            if (extended) {
                data[1] = kindByte;
                data[2] = 0;
                textAt = 3;
                room = 14;
                command = firstNew;
            } else {
                textAt = 1;
                room = 16;
                command = firstOld;
            }
        } else {
            data[0] = static_cast<uint8_t>(chunkNo);
            textAt = 1;
            room = 16;
            command = extended ? nextNew : nextOld;
        }
        const size_t take = std::min(static_cast<size_t>(room), text.size() - pos);
        std::memcpy(data + textAt, text.data() + pos, take);
        pos += take;
        lastFull = data[16] != 0;

        LinkRequest req;
        req.wAddress = address;
        req.wCommand = command;
        req.pData = data;
        req.wLength = 17;
        if (wait) {
            const int r = LinkSend(L.nPort, &req);
            if (r != 0) return r;
            Clock().SleepMs(0);
            const int ack = WaitWriteAck(L.nPort, address);
            if (ack != 0) return ack;
        } else {
            LinkQueueSend(&req);
        }
        first = false;
        ++chunkNo;
    }
    L.bDeferredAllowed = 1;
    return 0;
}

}  // namespace

int RequestLinkCheck(int /*port*/) {
    Send(kAddrLinkInterface, 0x2010);
    return LinkWaitReply(kAddrLinkInterface, kMaskAny, false, kLinkErrNoInterface,
                         [](const LinkFrame& f) {
                             if (f.Source() == kSourceInterface50 && f.Category() == 5)
                                 return static_cast<int>(f.Code());
                             return kReplyGoOn;
                         });
}

int RequestUnitStatus(int /*port*/, uint16_t address, UnitStatus* out) {
    const UnitStatus* pEntry = UnitStatusOf(address);
    if (!pEntry) return kLinkErrNotOpen;  // no unit has such a number: nothing can be asked
    const UnitStatus& entry = *pEntry;
    if (entry.wSlots == 0xFFFF) {
        Send(address, 0x0410);
        const int r = LinkWaitReply(address, kMaskCat4, false, kLinkErrTimeout,
                                    [](const LinkFrame& f) { return Judge(f, {0x0410}); });
        if (r != 0) return r;
        if (out) *out = entry;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        Send(address, 0x0420);
        const int r = LinkWaitReply(address, kMaskCat4, false, kLinkErrTimeout,
                                    [](const LinkFrame& f) { return Judge(f, {0x0420}); });
        if (r == kLinkErrTimeout) continue;
        if (r == 0 && out) *out = entry;
        return r;
    }
    return kLinkErrTimeout;
}

int RequestDiscInfo(int /*port*/, uint16_t address, int slot, uint8_t* out6) {
    LinkState& L = Link();
    uint16_t to = address;
    FoldSlot(to, slot);
    L.bDiscInfoBusy = 1;
    LinkFrame f;
    const int r = Ask(to, 0x0444, {slot}, {0x0460, 0, 0x0489, kLinkErrDiscInfoRefused}, true, &f);
    // The reply is matched by the address given: the folded unit has the same low nibble.
    L.bDiscInfoBusy = 0;
    if (r == 0) CopyData(f, out6, 6);
    return r;
}

int RequestDiscFlags(int /*port*/, uint16_t address, uint8_t* out8, int* count) {
    if (address == kAddrPcCd) {
        // The PC's own drive is answered here: it has no texts.
        LinkFrame f;
        const uint8_t made[] = {0x90, 0x08, 0x70, 0x0A, 0x04, 0x21, 0x00, 0xFF};
        std::memcpy(f.b, made, sizeof made);
        LinkDispatch(f);
        out8[0] = 0x00;
        if (count) *count = 1;
        return 0;
    }
    Send(address, 0x0421);
    LinkFrame got;
    const int r = LinkWaitReply(address, kMaskCat4, false, kLinkErrTimeout, [&](const LinkFrame& f) {
        const int j = Judge(f, {0x0421});
        if (j == 0) got = f;
        return j;
    });
    if (r != 0) return r;
    const int n = got.DataLength() < 8 ? got.DataLength() : 8;
    CopyData(got, out8, n);
    if (count) *count = n;
    return 0;
}

int RequestTrackInfo(int /*port*/, uint16_t address, int slot, int track, uint8_t* out4) {
    uint16_t to = address;
    FoldSlot(to, slot);
    LinkFrame f;
    const int r = Ask(to, 0x0445, {slot, track}, {0x0462, 0, 0x048A, kLinkErrNoTrack}, true, &f);
    if (r == 0) CopyData(f, out4, 4);
    return r;
}

int RequestDiscTitle(int /*port*/, uint16_t address, int slot, int kind, std::string& text) {
    uint16_t to = address;
    FoldSlot(to, slot);
    const TitleCodes codes{0x0448, 0x0458, 0x0449, 0x0459};
    DropStaleChunks(address, codes);
    if (IsMd(address) && Link().bNewTextMode)
        Send(to, 0x044D, {slot, kind != kTitleKindKana ? 1 : 0});
    else
        Send(to, 0x0448, {slot});
    return ReadTitle(address, codes, 0x0485, kLinkErrNoTrack, true, text);
}

int RequestTrackTitle(int /*port*/, uint16_t address, int /*slot*/, int track, int kind,
                      std::string& text) {
    const TitleCodes codes{0x044A, 0x045A, 0x044B, 0x045B};
    DropStaleChunks(address, codes);
    if (IsMd(address) && Link().bNewTextMode)
        Send(address, 0x044E, {track, kind != kTitleKindKana ? 1 : 0});
    else
        Send(address, 0x044A, {track});
    return ReadTitle(address, codes, 0x0486, kLinkErrNoTrackTitle, false, text);
}

int WriteDiscTitle(int /*port*/, uint16_t address, int slot, int kind, const std::string& text,
                   int wait) {
    uint16_t to = address;
    FoldSlot(to, slot);
    return WriteTitle(to, slot, kind, text, wait, 0x0470, 0x0471, 0x0474, 0x0475);
}

int WriteTrackTitle(int /*port*/, uint16_t address, int /*slot*/, int track, int kind,
                    const std::string& text, int wait) {
    return WriteTitle(address, track, kind, text, wait, 0x0472, 0x0473, 0x0476, 0x0477);
}

int WaitWriteAck(int /*port*/, uint16_t address) {
    return LinkWaitReply(address, kMaskCat4, true, kLinkErrTimeout,
                         [](const LinkFrame& f) { return Judge(f, {0x0487, 0x048D}); });
}

int RequestRecordInfo(int /*port*/, uint16_t address, int n, uint8_t* out3) {
    LinkFrame f;
    const int r = Ask(address, 0x0454, {n}, {0x0454}, true, &f);
    if (r == 0) CopyData(f, out3, 3);
    return r;
}

int RequestTrackValue(int /*port*/, uint16_t address, int a, int b, uint16_t* out) {
    LinkFrame f;
    const int r = Ask(address, 0x0455, {a, b}, {0x0455}, true, &f);
    if (r == 0) *out = static_cast<uint16_t>(f.Data()[2] * 256 + f.Data()[3]);
    return r;
}

int MdEdit0601(int, uint16_t address, int) { return Ask(address, 0x0601, {}, {0x048B}, true); }

int MdEdit0604(int, uint16_t address, int, int a) {
    return Ask(address, 0x0604, {a}, {0x048D}, true);
}

int EditMove(int, uint16_t address, int, int from, int to) {
    return Ask(address, 0x0605, {from, to}, {0x048D}, true);
}

int EditDivide(int, uint16_t address, int, int wait) {
    if (!wait) return Send(address, 0x0603);
    return Ask(address, 0x0602, {}, {0x048D}, true);
}

int MdEdit0608(int, uint16_t address, int, int a) {
    return Ask(address, 0x0608, {a}, {0x048E}, true);
}

int MdEdit060C(int, uint16_t address, int, int alt, int a) {
    return Ask(address, alt ? 0x060F : 0x060C, {a}, {0x0491, 0x0492}, true);
}

int MdEdit060B(int, uint16_t address, int, int alt) {
    return Ask(address, alt ? 0x060E : 0x060B, {}, {0x0491, 0x0492}, true);
}

int MdEdit060D(int, uint16_t address, int, int alt) {
    return Ask(address, alt ? 0x0610 : 0x060D, {}, {0x048D}, true);
}

int MdEdit0606(int, uint16_t address, int, int a, int b) {
    if (a) return Ask(address, 0x0609, {a, b}, {0x048C, 0x048F}, false);
    return Ask(address, 0x0606, {b}, {0x048C, 0x048F}, false);
}

int EditCombine(int, uint16_t address, int, int a, int b, int wait) {
    if (!wait) return Send(address, 0x0603);
    if (a) return Ask(address, 0x060A, {a, b}, {0x048D}, false);
    return Ask(address, 0x0607, {b}, {0x048D}, false);
}

int SendPlayTrack(uint16_t address, int slot, int track, int play) {
    uint16_t to = address;
    FoldSlot(to, slot);
    return Send(to, play ? 0x0742 : 0x0743, {slot, track});
}

void SendPowerOff() {
    Clock().SleepMs(100);
    Send(kAddrMd1, 0x0103);
    Clock().SleepMs(0);
    Clock().SleepMs(200);
}
