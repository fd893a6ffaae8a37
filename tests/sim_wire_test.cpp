// Every kind of answer of the simulated system, decoded by the program's own LinkDecode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "platform/clock.h"
#include "platform/memory_serial_port.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_cd_unit.h"
#include "sim/sim_library.h"
#include "text/title_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes DataOf(const LinkFrame& f) { return Bytes(f.Data(), f.Data() + f.DataLength()); }

std::string Hex(const std::string& s) {
    std::string out;
    char b[4];
    for (char c : s) {
        std::snprintf(b, sizeof b, "%02X ", static_cast<uint8_t>(c));
        out += b;
    }
    return out;
}

SimTrack Track(int seconds, std::string title = {}, std::string kana = {}) {
    SimTrack t;
    t.nSeconds = seconds;
    t.strTitle = std::move(title);
    t.strKana = std::move(kana);
    return t;
}

SimCdDisc CdDisc(int slot, std::string title, std::vector<SimTrack> tracks) {
    SimCdDisc d;
    d.nSlot = slot;
    d.strTitle = std::move(title);
    d.tracks = std::move(tracks);
    return d;
}

// An MD of two tracks, the second longer than 99 minutes, and a 300-slot changer with discs
// in slots 1, 2, 150 and 250.
SimLibrary TestLibrary(int cdCurrent) {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc md;
    md.strTitle = "\x82\xA0\x82\xA2";  // two deck codes
    md.nCapacitySeconds = 159 * 60;
    md.nKanjiTextCapacity = 300;
    md.tracks = {Track(4 * 60 + 38, "", "\xB1"), Track(120 * 60 + 30)};
    lib.mdDisc = md;
    lib.nCdSlots = 300;
    lib.nCdCurrent = cdCurrent;
    lib.cdDiscs = {CdDisc(1, "Harbour", {Track(245, "Tide"), Track(212), Track(3599, "Long")}),
                   CdDisc(2, "", {Track(100)}),
                   CdDisc(150, "Far", {Track(61)}),
                   CdDisc(250, "Upper", {Track(62, "One"), Track(125, "Two")})};
    return lib;
}

struct Answer {
    uint8_t unit;
    uint16_t catCode;
    Bytes data;  // data bytes after decoding, terminator excluded
};

void ExpectAnswers(const std::vector<LinkFrame>& got, const std::vector<Answer>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Source(), kSourceUnit) << what << " #" << i;
        EXPECT_EQ(got[i].Unit(), want[i].unit) << what << " #" << i;
        EXPECT_EQ(got[i].CatCode(), want[i].catCode) << what << " #" << i << std::hex << " got " << got[i].CatCode();
        EXPECT_EQ(DataOf(got[i]), want[i].data) << what << " #" << i;
    }
}

struct Row {
    const char* what;
    uint16_t address;
    uint16_t command;
    int slot;  // folded like the program's requests when above 200; -1 none
    Bytes data;
    std::vector<Answer> answers;
};

// Sends a row's request the way the program encodes it: a slot above 200 goes to the upper
// half of the changer with its folded number.
std::vector<LinkFrame> Ask(LineProbe& probe, const Row& r) {
    uint16_t address = r.address;
    Bytes data = r.data;
    if (r.slot >= 0) {
        int slot = r.slot;
        FoldSlot(address, slot);
        data.insert(data.begin(), static_cast<uint8_t>(slot));
    }
    EXPECT_TRUE(probe.Send(address, r.command, data)) << r.what;
    return probe.Wait(300);
}

const Bytes kNoData;

}  // namespace

TEST(SimWire, DemoMdDeckReportsTheStatusWordsOfAFreshStart) {
    KestrelSystem sys(DemoLibrary());
    LineProbe probe(sys);
    const auto caps = probe.Ask(kAddrMd1, 0x0410);
    ExpectAnswers(caps, {{5, 0x0410, {1, 0x04}}}, "capabilities");
    const auto status = probe.Ask(kAddrMd1, 0x0420);
    ASSERT_EQ(status.size(), 1u);
    const uint8_t* d = status[0].Data();
    EXPECT_EQ(d[0] * 256 + d[1], 0x00A0);  // stopped, table of contents valid, disc recordable
    EXPECT_EQ(d[2] * 256, 0x0300);         // second state: optical 1, the CD unit's digital output
    EXPECT_EQ(d[3], 1);                    // disc
    EXPECT_EQ(d[4], 0);                    // track
    EXPECT_EQ(d[5], 0x01);                 // slot 1 holds a disc

    // The demo changer: five slots, slot 1 current, discs in slots 1 to 4.
    ExpectAnswers(probe.Ask(kAddrCd1, 0x0410), {{1, 0x0410, {5, 0x01}}}, "CD capabilities");
    ExpectAnswers(probe.Ask(kAddrCd1, 0x0420), {{1, 0x0420, {0x00, 0x80, 0, 1, 0, 0x0F, 0}}}, "CD status");
}

TEST(SimWire, InterfaceAnswersTheLinkCheckAndTakesAnnouncementsSilently) {
    KestrelSystem sys(DemoLibrary());
    LineProbe probe(sys);
    probe.SendRaw(std::string("\x81\x06\x80\x20\x10\xFF", 6));
    const auto check = probe.Wait(100);
    EXPECT_EQ(Hex(probe.Raw()), "90 06 80 40 01 FF ");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].Source(), kSourceInterface50);
    EXPECT_EQ(check[0].Unit(), 0);
    EXPECT_EQ(check[0].CatCode(), 0x0501);

    probe.SendRaw(std::string("\x81\x05\x07\x08\xFF", 5));
    EXPECT_TRUE(probe.Wait(1000).empty());
    EXPECT_TRUE(sys.LinkOn());
    probe.SendRaw(std::string("\x81\x05\x07\x09\xFF", 5));
    EXPECT_TRUE(probe.Wait(1000).empty());
    EXPECT_FALSE(sys.LinkOn());

    // The start-up probe of the MD deck; the program looks for exactly these six bytes.
    probe.Ask(kAddrMd1, 0x0102);
    EXPECT_EQ(Hex(probe.Raw().substr(6)), "90 06 07 B8 2E FF ");
    // No second MD deck and no second CD unit on the bus.
    EXPECT_TRUE(probe.Ask(0x1006, 0x0102).empty());
    EXPECT_TRUE(probe.Ask(0x1002, 0x0420).empty());
    EXPECT_EQ(sys.ReceivedFrames().size(), 6u);
}

TEST(SimWire, MdDeckAnswersEveryRequestInItsFamilysBytes) {
    KestrelSystem sys(TestLibrary(1));
    LineProbe probe(sys);
    const int total = 4 * 60 + 38 + 120 * 60 + 30;
    const int free = 159 * 60 - total;
    const int kanaRoom = 1792 - EncodedLength("\xB1");  // the default text memory less track 1's kana
    const std::vector<Row> rows = {
        {"capabilities", kAddrMd1, 0x0410, -1, {}, {{5, 0x0410, {1, 0x04}}}},
        {"status", kAddrMd1, 0x0420, -1, {}, {{5, 0x0420, {0x00, 0xA0, 0x03, 1, 0, 0x01, 0}}}},
        {"disc flags", kAddrMd1, 0x0421, -1, {}, {{5, 0x0421, {0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"disc info", kAddrMd1, 0x0444, -1, {1}, {{5, 0x0460, {1, 1, 2, uint8_t(total / 60), uint8_t(total % 60), 0}}}},
        {"disc info, no such slot", kAddrMd1, 0x0444, -1, {2}, {{5, 0x0480, kNoData}}},
        {"track info past 99 minutes", kAddrMd1, 0x0445, -1, {1, 2}, {{5, 0x0462, {1, 2, 120, 30}}}},
        {"track info, no such track", kAddrMd1, 0x0445, -1, {1, 3}, {{5, 0x048A, kNoData}}},
        {"record info", kAddrMd1, 0x0454, -1, {1}, {{5, 0x0454, {1, uint8_t(free / 60), uint8_t(free % 60)}}}},
        {"kanji capacity of track 1", kAddrMd1, 0x0455, -1, {1, 1}, {{5, 0x0455, {1, 1, 0x01, 0x28}}}},
        {"kana capacity of the disc", kAddrMd1, 0x0455, -1, {0, 0}, {{5, 0x0455, {0, 0, uint8_t(kanaRoom >> 8), uint8_t(kanaRoom & 0xFF)}}}},
        {"disc title, kanji", kAddrMd1, 0x044D, -1, {1, 1},
         {{5, 0x0458, {1, 1, 0, 0x82, 0xA0, 0x82, 0xA2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"disc title, kana: none", kAddrMd1, 0x044D, -1, {1, 0}, {{5, 0x0485, kNoData}}},
        {"track title, kana", kAddrMd1, 0x044E, -1, {1, 0},
         {{5, 0x045A, {1, 0, 0, 0xB1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"track title, kanji: none", kAddrMd1, 0x044E, -1, {1, 1}, {{5, 0x0486, kNoData}}},
        {"title write, a first chunk that is full", kAddrMd1, 0x0476, -1,
         {2, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N'}, {{5, 0x0487, kNoData}}},
        {"title chunk out of turn", kAddrMd1, 0x0477, -1, {3, 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {{5, 0x0503, kNoData}}},
        {"record key: recording pause", kAddrMd1, 0x0221, -1, {}, {{5, 0x0225, kNoData}}},
        {"status in recording pause before track 3", kAddrMd1, 0x0420, -1, {}, {{5, 0x0420, {0x05, 0xA0, 0x03, 1, 3, 0x01, 0}}}},
        {"stop key from recording pause", kAddrMd1, 0x0202, -1, {}, {{5, 0x0202, kNoData}}},
        {"request without a simulated answer", kAddrMd1, 0x0401, -1, {}, {{5, 0x0502, kNoData}}},
        {"play time reports: no answer", kAddrMd1, 0x0303, -1, {}, {}},
        {"play key", kAddrMd1, 0x0201, -1, {}, {{5, 0x0201, kNoData}, {5, 0x0450, {1, 1}}}},
        {"stop key", kAddrMd1, 0x0202, -1, {}, {{5, 0x0202, kNoData}}},
        {"power off", kAddrMd1, 0x0103, -1, {}, {{5, 0x0103, kNoData}}},
        {"status while off: not heard", kAddrMd1, 0x0420, -1, {}, {}},
        {"power-on probe", kAddrMd1, 0x0102, -1, {}, {{5, 0x0102, kNoData}}},
    };
    for (const Row& r : rows) ExpectAnswers(Ask(probe, r), r.answers, r.what);

    // A byte the MD family does not know (the CD family's first title chunk).
    probe.SendRaw(std::string("\x81\x06\x07\xB0\x80\xFF", 6));
    ExpectAnswers(probe.Wait(100), {{5, 0x0502, kNoData}}, "unknown byte");
    EXPECT_EQ(probe.Dropped(), 0);
}

TEST(SimWire, ChangerAnswersForSlotsAbove200AsTheUpperHalf) {
    const std::vector<Row> lower = {
        {"capabilities: 300 slots, only the upper half can say so", kAddrCd1, 0x0410, -1, {}, {{17, 0x0410, {100, 0x01}}}},
        {"status", kAddrCd1, 0x0420, -1, {}, {{1, 0x0420, {0x00, 0x80, 0, 1, 0, 0x03, 0}}}},
        {"disc flags: titles, plain ASCII", kAddrCd1, 0x0421, -1, {}, {{1, 0x0421, {0x30, 0, 0x30, 0, 0, 0, 0, 0}}}},
        {"disc info", kAddrCd1, 0x0444, 1, {}, {{1, 0x0460, {1, 1, 3, 67, 36, 0}}}},
        {"disc info of a disc not loaded yet", kAddrCd1, 0x0444, 150, {}, {{1, 0x0489, kNoData}}},
        {"disc info of an empty slot", kAddrCd1, 0x0444, 151, {}, {{1, 0x0480, kNoData}}},
        {"disc info of an upper disc not loaded", kAddrCd1, 0x0444, 250, {}, {{17, 0x0489, kNoData}}},
        {"disc info of an empty upper slot", kAddrCd1, 0x0444, 260, {}, {{17, 0x0503, kNoData}}},
        {"track info", kAddrCd1, 0x0445, 1, {3}, {{1, 0x0462, {1, 3, 59, 59}}}},
        {"track info, no such track", kAddrCd1, 0x0445, 1, {4}, {{1, 0x048A, kNoData}}},
        {"disc title", kAddrCd1, 0x0448, 1, {},
         {{1, 0x0448, {1, 0, 0, 'H', 'a', 'r', 'b', 'o', 'u', 'r', 0, 0, 0, 0, 0, 0, 0}}}},
        {"track title", kAddrCd1, 0x044A, -1, {1},
         {{1, 0x044A, {1, 0, 0, 'T', 'i', 'd', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"track title: none", kAddrCd1, 0x044A, -1, {2}, {{1, 0x0486, kNoData}}},
        {"title write, old protocol", kAddrCd1, 0x0470, 1, {'M', 'e', 'm', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {{1, 0x0487, kNoData}}},
        {"request without a simulated answer", kAddrCd1, 0x0424, -1, {}, {{1, 0x0502, kNoData}}},
        {"cue track 2", kAddrCd1, 0x0743, 1, {2}, {{1, 0x0203, kNoData}, {1, 0x0450, {1, 2}}}},
    };
    KestrelSystem sys(TestLibrary(1));
    LineProbe probe(sys);
    for (const Row& r : lower) ExpectAnswers(Ask(probe, r), r.answers, r.what);

    const std::vector<Row> upper = {
        {"status", kAddrCd1, 0x0420, -1, {}, {{17, 0x0420, {0x00, 0x80, 0, 50, 0, 0x03, 0}}}},
        {"disc flags", kAddrCd1, 0x0421, -1, {}, {{1, 0x0421, {0x30, 0, 0x30, 0, 0, 0, 0, 0}}}},
        {"disc info", kAddrCd1, 0x0444, 250, {}, {{17, 0x0460, {50, 1, 2, 3, 7, 0}}}},
        {"track info", kAddrCd1, 0x0445, 250, {2}, {{17, 0x0462, {50, 2, 2, 5}}}},
        {"disc title", kAddrCd1, 0x0448, 250, {},
         {{17, 0x0448, {50, 0, 0, 'U', 'p', 'p', 'e', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"track title still from the unit itself", kAddrCd1, 0x044A, -1, {2},
         {{1, 0x044A, {2, 0, 0, 'T', 'w', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"play track 1", kAddrCd1, 0x0742, 250, {1}, {{17, 0x0201, kNoData}, {17, 0x0450, {50, 1}}}},
    };
    KestrelSystem upperSys(TestLibrary(250));
    LineProbe upperProbe(upperSys);
    for (const Row& r : upper) ExpectAnswers(Ask(upperProbe, r), r.answers, r.what);
    // Play-time reports of slots above 200 come from the upper half too.
    upperProbe.Send(kAddrCd1, 0x0810);
    ExpectAnswers(upperProbe.Wait(1000), {{17, 0x0451, {50, 1, 0, 1}}}, "time report");
    EXPECT_EQ(probe.Dropped() + upperProbe.Dropped(), 0);
}

TEST(SimWire, CdUnitReadsSlotsAndTracksInTheFamilysEncodings) {
    KestrelSystem sys(TestLibrary(1));
    LineProbe probe(sys);
    // Slot 150 travels as 0xCC, track 12 as BCD 0x12; the unit answers about slot 150.
    const std::string request("\x81\x08\x07\x90\x45\xCC\x12\xFF", 8);
    probe.SendRaw(request);
    probe.Wait(100);
    EXPECT_EQ(sys.ReceivedFrames().back(), request);
    // A disc the changer has not loaded: its track information is not known.
    probe.SendRaw(std::string("\x81\x07\x07\x90\x44\xCC\xFF", 7));
    ExpectAnswers(probe.Wait(100), {{1, 0x0489, kNoData}}, "slot 150 by its wire byte");
    // The CD family's key release ends a held search without an answer.
    probe.Ask(kAddrCd1, 0x0201);
    probe.Ask(kAddrCd1, 0x0213);
    probe.SendRaw(std::string("\x81\x06\x07\x90\x1F\xFF", 6));
    EXPECT_TRUE(probe.Wait(100).empty());
    probe.Wait(2000);
    EXPECT_EQ(sys.Cd()->ElapsedSeconds(), 2);  // playing on at its own pace, not searching
}

TEST(SimWire, LineTakesTenBitsPerByteBothWaysAndTheUnitsProcessingTime) {
    KestrelSystem sys(DemoLibrary());
    LineProbe probe(sys);
    // Request 6 bytes: complete after 6.25 ms; 5 ms of processing; the reply's bytes arrive
    // 1.04 ms apart from 12.29 ms on.
    probe.SendRaw(std::string("\x81\x06\x80\x20\x10\xFF", 6));
    EXPECT_EQ(sys.NextTransmitMs(), 13u);
    EXPECT_TRUE(probe.Wait(12).empty());
    EXPECT_EQ(probe.Raw().size(), 0u);
    probe.Wait(1);
    EXPECT_EQ(probe.Raw().size(), 1u);
    probe.Wait(4);
    EXPECT_EQ(probe.Raw().size(), 5u);
    EXPECT_EQ(probe.Wait(1).size(), 1u);

    // Two requests written at once queue on the line and their answers one after the other.
    sys.SetReplyLatencyMs(40);
    const uint64_t t0 = probe.Now();
    probe.Send(kAddrMd1, 0x0420);
    probe.Send(kAddrMd1, 0x0420);
    probe.Wait(0);
    // First answer: 6.25 ms in, 40 ms processing, 13 bytes (13.54 ms) = 59.8 ms.
    EXPECT_EQ(sys.NextTransmitMs(), t0 + 48);
    EXPECT_EQ(probe.Wait(59).size(), 0u);
    EXPECT_EQ(probe.Wait(1).size(), 1u);
    // The second request was complete 6.25 ms after the first; its answer waits for the line.
    EXPECT_EQ(probe.Wait(13).size(), 0u);
    EXPECT_EQ(probe.Wait(1).size(), 1u);
}

TEST(SimWire, ProgramsInMemoryPortSleepsExactlyUntilTheAnswer) {
    KestrelSystem sys(DemoLibrary());
    VirtualClock clock;
    MemorySerialPort port(clock, sys);
    ASSERT_TRUE(port.Open("/dev/ttyS0", nullptr));
    const uint8_t check[] = {0x81, 0x06, 0x80, 0x20, 0x10, 0xFF};
    ASSERT_TRUE(port.Write(check, 6));
    ASSERT_TRUE(port.WaitInput(5000, 1));
    EXPECT_EQ(clock.Now(), 13u);  // the first byte of the answer
    ASSERT_TRUE(port.WaitInput(5000, 6));
    EXPECT_EQ(clock.Now(), 18u);  // the last
    uint8_t buf[8];
    ASSERT_EQ(port.Read(buf, 8), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), std::string("\x90\x06\x80\x40\x01\xFF", 6));
    // Nothing more to come: a wait runs to its deadline.
    EXPECT_FALSE(port.WaitInput(5000, 1));
    EXPECT_EQ(clock.Now(), 5018u);
}
