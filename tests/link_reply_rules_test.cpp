// The reply rules of the requests against a far end scripted frame by frame: which frames a
// wait can see, which restart its time-out, what a unit's capabilities switch, the start-up
// search's answers, the texts of the link's message boxes, and the frames that never need the
// line.
#include "link_fixture.h"

#include <cstring>
#include <map>

#include "link/link_errors.h"
#include "link_frames.h"

namespace {

// Copies the raw wire bytes into a fresh frame and decodes them in place, so LinkDispatch can be
// fed a frame as if it had just been received; a non-zero decode result fails the test, but the
// frame is still returned.
LinkFrame Decoded(const std::string& wire) {
    LinkFrame f;
    std::memcpy(f.b, wire.data(), wire.size());
    EXPECT_EQ(LinkDecode(f.b), 0);
    return f;
}

// Frames the tests use, by their decoded meaning.
constexpr uint8_t kMd1 = 0xB8, kMd2 = 0xB9, kCd1 = 0x98, kCd2 = 0x99, kCd3 = 0x9A;
// Byte 3 carries the slot. The slot-warning test copies this array and overwrites only that byte,
// so every other byte stays a status the MD accepts without a warning.
const Bytes kStatusSlot1 = {0x00, 0x80, 0x00, 0x01, 0x00, 0x01, 0x00};  // 4:20 data, slot 1

class LinkReplyRules : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        OpenQuietly();
    }
    // Everything still on its way is received and the link starts afresh.
    void Reset() {
        // The reply script goes first, so frames that still arrive while draining cannot schedule
        // new ones.
        peer.onFrame = nullptr;
        // Draining receives every frame still scheduled, so a late answer from one case never
        // lands in the next case's wait.
        PollAll();
        LinkInit();
        OpenQuietly();
        // Cleared after opening, so a case counts only the frames its own call writes.
        peer.frames.clear();
    }
    // Past the end it gives 0, which matches no byte the checks look for, so short frames simply
    // fall through instead of being read out of range.
    static uint8_t Byte(const std::string& f, size_t i) {
        return i < f.size() ? static_cast<uint8_t>(f[i]) : 0;
    }
};

// Each case schedules a refusal 10 ms ahead of the answer. The call must return 0, which shows it
// skipped the refusal. The refusal must then remain as the one queued frame, in category 5, for
// the dispatch to handle.
TEST_F(LinkReplyRules, ARefusalAheadOfTheAnswerIsNotSeenByACategoryFourWait) {
    struct Case {
        const char* what;
        uint8_t from;
        int unitEntry;  // whose capabilities are known, so only the status is asked for
        std::function<int()> call;
        std::string refusal, answer;
    } cases[] = {
        {"title acceptance from the MD", kMd1, 5, [] { return WaitWriteAck(1, kAddrMd1); },
         FromUnit(kMd1, 0x0E), FromUnit(kMd1, 0x1F)},
        {"title acceptance from a CD unit", kCd1, 1, [] { return WaitWriteAck(1, kAddrCd1); },
         FromUnit(kCd1, 0x0E), FromUnit(kCd1, 0x12)},
        {"edit completion as acceptance", kMd1, 5, [] { return WaitWriteAck(1, kAddrMd1); },
         FromUnit(kMd1, 0x0F), FromUnit(kMd1, 0x33)},
        {"MD status", kMd1, 5,
         [] {
             UnitStatus s;
             return RequestUnitStatus(1, kAddrMd1, &s);
         },
         FromUnit(kMd1, 0x0E), FromUnit(kMd1, 0x70, kStatusSlot1)},
        {"CD status", kCd1, 1,
         [] {
             UnitStatus s;
             return RequestUnitStatus(1, kAddrCd1, &s);
         },
         FromUnit(kCd1, 0x0E), FromUnit(kCd1, 0x70, {0x01, 0x00, 0x00, 0x02, 0x05, 0x1F, 0x00})},
    };
    for (const Case& c : cases) {
        Reset();
        // A non-zero slot count marks the capabilities as known. The write-acceptance cases write
        // nothing at all, which the at-most-one check below also admits.
        Link().status[c.unitEntry].wSlots = 5;
        peer.At(clock.Now() + 10, c.refusal);
        peer.At(clock.Now() + 30, c.answer);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_LE(peer.frames.size(), 1u) << c.what;  // a status is asked for once
        // The refusal stays behind for the dispatch.
        const std::vector<LinkFrame> left = Queued();
        // Exactly one frame is left: the wait consumed the answer but not the refusal.
        ASSERT_EQ(left.size(), 1u) << c.what;
        EXPECT_EQ(left[0].Category(), 5) << c.what;
    }
    // The same refusal ends a wait that sees every category.
    Reset();
    // Every frame written is answered by a refusal at +10 ms and track information at +30 ms; the
    // track request takes the refusal because it reaches it first.
    peer.onFrame = [this](const std::string&, uint64_t now) {
        peer.At(now + 10, FromUnit(kMd1, 0x0E));
        peer.At(now + 30, FromUnit(kMd1, 0x62, {0x01, 0x03, 0x04, 0x25}));
    };
    uint8_t info[4];
    EXPECT_EQ(RequestTrackInfo(1, kAddrMd1, 1, 3, info), kLinkErrRefused);
}

// Each case lists frames by their time after the start, and the wait must end with the given
// result within the 10 ms before endsBy. In the status case the 5 s window restarts at 3000, 6000
// and 9000, which moves the deadline to 14000, so the acceptance at 12000 ends it. In the other MD
// cases nothing restarts the window, so the wait times out at 5000, before the frame at 5500 or
// 6000.
TEST_F(LinkReplyRules, WaitWriteAckWaitsFiveSecondsFromTheUnitsLastFrame) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint64_t, std::string>> line;  // ms after the start, frame
        int result;
        uint64_t endsBy;  // ms after the start
    } cases[] = {
        {"no other frame: the acceptance comes too late",
         {{5500, FromUnit(kMd1, 0x1F)}}, kLinkErrTimeout, 5010},
        {"statuses of the unit keep it waiting",
         {{3000, FromUnit(kMd1, 0x70, kStatusSlot1)},
          {6000, FromUnit(kMd1, 0x70, kStatusSlot1)},
          {9000, FromUnit(kMd1, 0x70, kStatusSlot1)},
          {12000, FromUnit(kMd1, 0x1F)}},
         0, 12010},
        {"frames of another unit do not",
         {{3000, FromUnit(kCd1, 0x70, kStatusSlot1)}, {6000, FromUnit(kMd1, 0x1F)}},
         kLinkErrTimeout, 5010},
        {"a refusal is not taken, so it does not either",
         {{3000, FromUnit(kMd1, 0x0E)}, {6000, FromUnit(kMd1, 0x1F)}}, kLinkErrTimeout, 5010},
        {"nor is an operation report",
         {{3000, FromUnit(kMd1, 0x00)}, {6000, FromUnit(kMd1, 0x1F)}}, kLinkErrTimeout, 5010},
        {"the upper half of the changer is the unit too",
         {{3000, FromUnit(0x9B, 0x70, kStatusSlot1)}, {6000, FromUnit(kCd1, 0x12)}}, 0, 6010},
    };
    for (const Case& c : cases) {
        Reset();
        const uint64_t start = clock.Now();
        // Only cases whose last frame comes from kCd1 wait on the CD address. The upper-half case
        // is one of them, so its status from 0x9B must restart a CD wait: deadline 8000,
        // acceptance at 6000.
        const bool cd = Byte(c.line.back().second, 3) == kCd1;
        for (const auto& [t, frame] : c.line) peer.At(start + t, frame);
        EXPECT_EQ(WaitWriteAck(1, cd ? kAddrCd1 : kAddrMd1), c.result) << c.what;
        EXPECT_LE(clock.Now() - start, c.endsBy) << c.what;
        EXPECT_GE(clock.Now() - start, c.endsBy - 10) << c.what;
    }
}

// Bit 2 of the second data byte of a capabilities frame sets or clears bNewTextMode, but only when
// the frame comes from an MD deck. Each MD case starts from the opposite value, so every change
// shows. The CD and upper-half cases expect the value they started with, in either direction; 0xFB
// tests every bit but bit 2.
TEST_F(LinkReplyRules, CapabilitiesSwitchTheNewTextModeOnlyFromAnMdDeck) {
    struct Case {
        const char* what;
        uint8_t from;
        uint8_t caps;
        int before, after;
    } cases[] = {
        {"MD deck 1 with bit 2", kMd1, 0x04, 0, 1},
        {"MD deck 1 without it", kMd1, 0xFB, 1, 0},
        {"MD deck 2 with bit 2", kMd2, 0x05, 0, 1},
        {"MD deck 2 without it", kMd2, 0x00, 1, 0},
        {"CD unit with bit 2", kCd1, 0x04, 0, 0},
        {"CD unit without it", kCd2, 0x00, 1, 1},
        {"upper half with bit 2", 0x9B, 0x04, 0, 0},
    };
    for (const Case& c : cases) {
        // No Reset is needed between cases, because the flag is set directly and only one frame's
        // dispatch is under test.
        Link().bNewTextMode = c.before;
        LinkDispatch(Decoded(FromUnit(c.from, 0x61, {0x01, c.caps})));
        EXPECT_EQ(Link().bNewTextMode, c.after) << c.what;
    }
}

// Every code that shows a box gives the same caption, icon, buttons and modality. -9012 and -9017
// still show a box, only with empty text.
TEST_F(LinkReplyRules, LinkErrorsShowTheirExactTexts) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {-9011, "Cannot execute."},
        {-9015, "Cannot execute."},
        {-8014, "Cannot execute."},
        {-9016, "No function"},
        {-8015, "Can't delete the recorded track as MD deck is in recording\n standby mode.\n"},
        {-8017, "Cannot operate when a track is registered with disc icon drag & drop procedure."},
        {-8019, "Cannot execute. Change function to MD and re-execute."},
        {-9012, ""},
        {-9017, ""},
    };
    for (const Case& c : cases) {
        prompts.Answer(IDOK);
        // The returned IDOK is the answer queued just above, so ShowLinkError hands back the box's
        // result.
        EXPECT_EQ(ShowLinkError(c.code), IDOK) << c.code;
        ASSERT_FALSE(prompts.Shown().empty());
        const MessageBoxRequest& box = prompts.Shown().back();
        EXPECT_EQ(box.strText, c.text) << c.code;
        EXPECT_EQ(box.strCaption, "Execution error") << c.code;
        EXPECT_EQ(box.icon, MbIcon::Exclamation) << c.code;
        EXPECT_EQ(box.buttons, MbButtons::Ok) << c.code;
        EXPECT_EQ(box.modality, MbModality::System) << c.code;
    }
    // Code 0 is no error: ShowLinkError returns 0 and the number of boxes shown stays the same.
    const size_t shown = prompts.Shown().size();
    EXPECT_EQ(ShowLinkError(0), 0);
    EXPECT_EQ(prompts.Shown().size(), shown);
}

// A status from either MD deck whose slot byte is not 1 shows the Stop box. The status is still
// taken afterwards, as lastStatusMd holding the new slot shows. A CD unit's slot 2 gives no box.
// Every status, warned or not, posts a message whose lParam is 0x0420.
TEST_F(LinkReplyRules, AnMdStatusNamingAnotherSlotWarnsBeforeItIsTaken) {
    struct Case {
        const char* what;
        uint8_t from;
        uint8_t slot;
        bool warns;
    } cases[] = {
        {"MD deck 1, slot 2", kMd1, 0x02, true},
        {"MD deck 2, slot 0", kMd2, 0x00, true},
        {"MD deck 1, slot 1", kMd1, 0x01, false},
        {"CD unit, slot 2", kCd1, 0x02, false},
    };
    for (const Case& c : cases) {
        const size_t before = prompts.Shown().size();
        Bytes data = kStatusSlot1;
        data[3] = c.slot;
        LinkDispatch(Decoded(FromUnit(c.from, 0x70, data)));
        ASSERT_EQ(prompts.Shown().size(), before + (c.warns ? 1 : 0)) << c.what;
        if (c.warns) {
            const MessageBoxRequest& box = prompts.Shown().back();
            EXPECT_EQ(box.strText,
                      "Information from MD or CD deck is incorrect.\n\nSubsequent operations can't "
                      "be guaranteed.\n\nRestart Tessaline.\n");
            // The box has no caption of its own: it carries the program's name.
            EXPECT_EQ(box.strCaption, "Tessaline");
            EXPECT_EQ(box.icon, MbIcon::Stop);
            EXPECT_EQ(box.buttons, MbButtons::Ok);
            EXPECT_EQ(box.modality, MbModality::System);
            EXPECT_EQ(Link().lastStatusMd.Data()[3], c.slot) << c.what;
        }
        UserMessage m;
        ASSERT_TRUE(messages.Take(m)) << c.what;
        EXPECT_EQ(m.lParam, 0x0420u) << c.what;
    }
}

// The start-up search with an MD deck and a CD unit that answer the probes given.
class UnitSearch : public LinkReplyRules {
protected:
    // The answer of the unit whose bus address (of frames to it) is `to`, to its probe.
    std::map<uint8_t, std::string> answers;

    // Only frames with byte 2 equal to 0x07 count as probes. A probe to an address of 0xB0 or
    // above must carry 0x2E in byte 4, and any other probe 0x0F. Only then does that address's
    // entry in answers come back, 20 ms later. Unlisted addresses and wrong probe bytes stay
    // silent, which the search must treat as no unit.
    void Search() {
        peer.onFrame = [this](const std::string& f, uint64_t now) {
            if (Byte(f, 2) != 0x07) return;
            const auto it = answers.find(Byte(f, 3));
            const uint8_t probe = Byte(f, 3) >= 0xB0 ? 0x2E : 0x0F;
            if (it != answers.end() && Byte(f, 4) == probe) peer.At(now + 20, it->second);
        };
        LinkScanUnits();
        peer.onFrame = nullptr;
    }
};

// Deck 1 is found as 0x1005 and deck 2 as 0x1006, and the address, connected and previous values
// all take that number. Any other answer leaves all three at 0, including the right code with one
// extra data byte. With nothing found, the retry question is answered Cancel, then the notice
// follows: two boxes.
TEST_F(UnitSearch, TheMdIsFoundByASixByteAnswerOfPowerOnOrRefusal) {
    struct Case {
        const char* what;
        uint8_t probe;
        std::string answer;
        uint16_t found;
    } cases[] = {
        {"1:02 from deck 1", 0xB0, FromUnit(kMd1, 0x2E), 0x1005},
        {"5:03 from deck 1", 0xB0, FromUnit(kMd1, 0x0E), 0x1005},
        {"1:02 from deck 2", 0xB1, FromUnit(kMd2, 0x2E), 0x1006},
        {"5:03 from deck 2", 0xB1, FromUnit(kMd2, 0x0E), 0x1006},
        {"1:03 is no answer", 0xB0, FromUnit(kMd1, 0x2F), 0},
        {"5:02 is no answer", 0xB0, FromUnit(kMd1, 0x0F), 0},
        {"nor is a longer frame", 0xB0, FromUnit(kMd1, 0x2E, {0x00}), 0},
    };
    for (const Case& c : cases) {
        Reset();
        const size_t shown = prompts.Shown().size();
        answers = {{c.probe, c.answer}};
        Search();
        EXPECT_EQ(Link().wMdAddress, c.found) << c.what;
        EXPECT_EQ(Link().nMdConnected, c.found) << c.what;
        EXPECT_EQ(Link().nMdPrevious, c.found) << c.what;
        // Not found: the question, then (Cancel) the notice.
        EXPECT_EQ(prompts.Shown().size(), shown + (c.found ? 0 : 2)) << c.what;
    }
}

// A CD answer counts only if it is at least 11 bytes long and bit 4 of its first data byte is
// clear. 0xEF passes, 0x10 fails, and a 10-byte frame fails whatever its bits. Units 2 and 3 are
// found as 0x1002 and 0x1003. An answer from 0x9B to the probe of 0x90 still counts as 0x1001.
TEST_F(UnitSearch, TheCdIsFoundByALongEnoughFrameWithBitFourOfItsFirstDataByteClear) {
    struct Case {
        const char* what;
        uint8_t probe;
        std::string answer;
        int found;
    } cases[] = {
        {"11 bytes, bit 4 clear", 0x90, FromUnit(kCd1, 0x70, {0x00, 0x80, 0x00, 0x01, 0x01}),
         0x1001},
        {"13 bytes, every bit but bit 4", 0x90,
         FromUnit(kCd1, 0x70, {0xEF, 0x80, 0x00, 0x01, 0x01, 0x1F, 0x00}), 0x1001},
        {"bit 4 set", 0x90, FromUnit(kCd1, 0x70, {0x10, 0x80, 0x00, 0x01, 0x01, 0x1F, 0x00}), 0},
        {"10 bytes", 0x90, FromUnit(kCd1, 0x70, {0x00, 0x80, 0x00, 0x01}), 0},
        {"unit 2", 0x91, FromUnit(kCd2, 0x70, {0x01, 0x00, 0x00, 0x01, 0x01, 0x1F, 0x00}), 0x1002},
        {"unit 3", 0x92, FromUnit(kCd3, 0x70, {0x01, 0x00, 0x00, 0x01, 0x01, 0x1F, 0x00}), 0x1003},
        {"a changer above slot 200 answers as unit 17", 0x90,
         FromUnit(0x9B, 0x70, {0x00, 0x80, 0x00, 0x32, 0x01, 0x00, 0x00}), 0x1001},
    };
    for (const Case& c : cases) {
        Reset();
        // Deck 1 answers as well, so the MD search succeeds without boxes and the CD search runs
        // in every case.
        answers = {{0xB0, FromUnit(kMd1, 0x2E)}, {c.probe, c.answer}};
        Search();
        EXPECT_EQ(Link().wMdAddress, kAddrMd1) << c.what;
        EXPECT_EQ(Link().nCdConnected, c.found) << c.what;
        EXPECT_EQ(Link().nCdPrevious, c.found) << c.what;
    }
}

// With delay 40 the CD status arrives 20 ms behind the MD's answer; with 600 it arrives well
// after. In both cases it must be discarded between the two searches, so no CD unit is found even
// though nothing else answers.
TEST_F(UnitSearch, InputLeftAfterTheMdSearchIsDrainedBeforeTheCdSearch) {
    // A CD status that would be taken for the CD unit's answer arrives during the MD search,
    // right behind the MD's answer or after the answers were read; the CD unit itself is silent.
    const std::string cdStatus = FromUnit(kCd1, 0x70, {0x01, 0x00, 0x00, 0x01, 0x01, 0x1F, 0x00});
    for (uint64_t delay : {40u, 600u}) {
        Reset();
        peer.onFrame = [&](const std::string& f, uint64_t now) {
            if (Byte(f, 3) == 0xB0 && Byte(f, 4) == 0x2E) {
                peer.At(now + 20, FromUnit(kMd1, 0x2E));
                peer.At(now + delay, cdStatus);
            }
        };
        LinkScanUnits();
        peer.onFrame = nullptr;
        EXPECT_EQ(Link().wMdAddress, kAddrMd1) << delay;
        EXPECT_EQ(Link().nCdConnected, 0) << delay;
    }
}

// With one Retry the search runs two rounds, each ending in the retry question; the second
// question is answered Cancel and the OK notice follows, three boxes in all.
TEST_F(UnitSearch, AsksToRetryAndTellsWhenTheMdIsNotFound) {
    prompts.Answer(IDRETRY);  // then Cancel, the safe answer
    Search();
    EXPECT_EQ(Link().wMdAddress, 0);
    ASSERT_EQ(prompts.Shown().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const MessageBoxRequest& box = prompts.Shown()[static_cast<size_t>(i)];
        EXPECT_EQ(box.strText,
                  "MD deck is not connected correctly. \nConnect the cord then click Retry.\n"
                  "To quit the application, click Cancel.");
        EXPECT_EQ(box.strCaption, "Cord Connection Error");
        EXPECT_EQ(box.buttons, MbButtons::RetryCancel);
        EXPECT_EQ(box.modality, MbModality::Task);
    }
    const MessageBoxRequest& notice = prompts.Shown()[2];
    EXPECT_EQ(notice.strText, "Failed to connect to MD deck.");
    EXPECT_EQ(notice.strCaption, "Cord Connection Error");
    EXPECT_EQ(notice.buttons, MbButtons::Ok);
    // Each round probed both MD decks.
    int mdProbes = 0;
    // A byte 4 of 0x2E marks an MD probe, as in Search; two rounds of two decks make four.
    for (const std::string& f : peer.frames) mdProbes += Byte(f, 4) == 0x2E ? 1 : 0;
    EXPECT_EQ(mdProbes, 4);
}

// A slot above 200 moves the unit byte up by 3 (0x90 to 0x93, 0x91 to 0x94, 0x92 to 0x95) and
// sends the slot less 200: 250 goes as 0x32, 300 as 0x64, 256 as 0x38. Slots up to 200 stay on
// 0x90. CD tracks go out in BCD (12 as 0x12), while the MD's 12 is 0x0C. Play 1 sends 0x50 and
// play 0 sends 0x51.
TEST_F(LinkReplyRules, PlayingASlotAboveTwoHundredGoesToTheUpperHalf) {
    struct Case {
        uint16_t address;
        int slot, track, play;
        Bytes wire;
    } cases[] = {
        {0x1001, 250, 3, 1, {0x81, 0x08, 0x07, 0x93, 0x50, 0x32, 0x03, 0xFF}},
        {0x1001, 201, 12, 0, {0x81, 0x08, 0x07, 0x93, 0x51, 0x01, 0x12, 0xFF}},
        {0x1002, 300, 99, 1, {0x81, 0x08, 0x07, 0x94, 0x50, 0x64, 0x99, 0xFF}},
        {0x1003, 256, 1, 0, {0x81, 0x08, 0x07, 0x95, 0x51, 0x38, 0x01, 0xFF}},
        {0x1001, 200, 5, 1, {0x81, 0x08, 0x07, 0x90, 0x50, 0xFE, 0x05, 0xFF}},
        {0x1001, 150, 12, 1, {0x81, 0x08, 0x07, 0x90, 0x50, 0xCC, 0x12, 0xFF}},
        {0x1005, 1, 12, 1, {0x81, 0x08, 0x07, 0xB0, 0x50, 0x01, 0x0C, 0xFF}},
    };
    for (const Case& c : cases) {
        peer.frames.clear();
        EXPECT_EQ(SendPlayTrack(c.address, c.slot, c.track, c.play), 0) << c.slot;
        // Nothing answers, yet the call returns 0: a play request writes its one frame and does
        // not wait.
        ASSERT_EQ(peer.frames.size(), 1u);
        EXPECT_EQ(peer.frames[0], Wire(c.wire)) << c.slot;
    }
}

// The PC drive's request writes nothing and leaves the clock where it was. It reports one flag
// byte of 0 and leaves the rest of the 0xAA-filled buffer untouched.
TEST_F(LinkReplyRules, DiscFlagsOfThePcDriveComeFromAFrameMadeUpForIt) {
    uint8_t flags[8];
    std::memset(flags, 0xAA, sizeof flags);
    int n = 0;
    const uint64_t start = clock.Now();
    EXPECT_EQ(RequestDiscFlags(1, kAddrPcCd, flags, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(flags[0], 0x00);
    EXPECT_EQ(flags[1], 0xAA);
    EXPECT_TRUE(peer.frames.empty());
    EXPECT_EQ(clock.Now(), start);
    // Dispatched as 4:21 from unit 10, which nobody keeps or is told of.
    EXPECT_EQ(messages.Size(), 0u);
    EXPECT_EQ(Link().lastStatusPc.Length(), 0);
    EXPECT_EQ(Link().status[10].wDisc, 0xFFFF);
    EXPECT_TRUE(prompts.Shown().empty());
}

}  // namespace
