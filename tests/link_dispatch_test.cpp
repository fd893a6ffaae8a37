/*
 * Tests the receive side after decoding. FrameQueue keeps decoded frames in arrival order, hands
 * out the oldest one matching an address and code mask, and drops its oldest entry when full.
 * LinkDispatch turns single decoded frames into link state, unit callbacks, prompts and posted
 * user messages, all recorded by LinkFixture's fakes. One test drives frames from the scripted
 * peer through LinkPoll with dispatch on, and another maps link error codes to message-box text.
 */
#include "link_fixture.h"

#include <cstring>

namespace {

// The wire bytes must fit in f.b. Decoding is asserted here, so a malformed test frame fails at
// the place it is built.
LinkFrame Decoded(Bytes wire) {
    LinkFrame f;
    std::memcpy(f.b, wire.data(), wire.size());
    EXPECT_EQ(LinkDecode(f.b), 0);
    return f;
}

// Frames leave the queue when taken, and a miss leaves it unchanged. 0xFFFF in both arguments
// takes whatever is oldest.
TEST(FrameQueue, TakesTheOldestFrameThatMatchesTheMasks) {
    FrameQueue q;
    const LinkFrame md = Decoded({0x90, 0x06, 0x07, 0xB8, 0x05, 0xFF});     // 4:80 from unit 5
    const LinkFrame upper = Decoded({0x90, 0x06, 0x07, 0x9B, 0x12, 0xFF});  // 4:87 from unit 17
    const LinkFrame iface = Decoded({0x90, 0x06, 0x80, 0x40, 0x01, 0xFF});  // 5:01, interface
    FrameQueuePush(q, md);
    FrameQueuePush(q, upper);
    FrameQueuePush(q, iface);
    LinkFrame out;
    EXPECT_EQ(FrameQueueTake(q, 0x1001, 0x0480, out), 0);  // unit 1's nibble, but not 4:80
    ASSERT_EQ(FrameQueueTake(q, 0x1001, 0x04FF, out), 1);  // unit 17 shares unit 1's nibble
    EXPECT_EQ(out.Unit(), 17);
    ASSERT_EQ(FrameQueueTake(q, 0x5000, 0xFFFF, out), 1);
    EXPECT_EQ(out.Source(), 0x50);
    ASSERT_EQ(FrameQueueTake(q, 0xFFFF, 0xFFFF, out), 1);
    EXPECT_EQ(out.Unit(), 5);
    EXPECT_EQ(FrameQueueEmpty(q), 1);
}

// Byte 6 tags each frame with its push number. After kFrameQueueSlots + 3 pushes the first three
// are gone, so slot 0 holds frame 3 and the last slot holds frame kFrameQueueSlots + 2.
TEST(FrameQueue, AFullQueueLosesItsOldestFrame) {
    FrameQueue q;
    for (int i = 0; i < kFrameQueueSlots + 3; ++i) {
        LinkFrame f;
        f.b[6] = static_cast<uint8_t>(i);
        FrameQueuePush(q, f);
    }
    EXPECT_EQ(q.nCount, kFrameQueueSlots);
    EXPECT_EQ(q.slots[0].b[6], 3);
    EXPECT_EQ(q.slots[kFrameQueueSlots - 1].b[6], kFrameQueueSlots + 2);
}

using LinkDispatchTest = LinkFixture;

// Slot byte 50 from unit 17 is stored as disc 250 under status[1], and the cached disc for 0x1001
// agrees. The posted message carries the main address 0x1001 and the category code 0x0420.
TEST_F(LinkDispatchTest, StatusFromTheUpperHalfCountsSlotsFromTwoHundredOne) {
    // 4:20 from unit 17: slot byte 50 (binary), track BCD 0x03.
    LinkDispatch(Decoded({0x90, 0x0D, 0x07, 0x9B, 0x70, 0x01, 0x00, 0x02, 0x32, 0x03, 0x00, 0x00,
                          0xFF}));
    EXPECT_EQ(Link().status[1].wDisc, 250);
    EXPECT_EQ(Link().status[1].wTrack, 3);
    EXPECT_EQ(Link().status[1].wState, 0x0100);
    EXPECT_EQ(Link().status[1].wState2, 0x0200);
    EXPECT_EQ(GetCachedDisc(0x1001), 250);
    EXPECT_EQ(Link().lastStatusCd.CatCode(), 0x0420);
    UserMessage m;
    ASSERT_TRUE(messages.Take(m));
    EXPECT_EQ(m.wParam, 0x1001u);  // the upper half posts as its main unit
    EXPECT_EQ(m.lParam, 0x0420u);
}

// The second data byte marks the time valid or not. With 0x00 the unit is told 0:00, and with 0x01
// the BCD 0x12 0x34 becomes 12 minutes 34 seconds. Time frames post no user message.
TEST_F(LinkDispatchTest, PlayTimeGoesStraightToTheUnitAndAnInvalidTimeReadsZero) {
    LinkDispatch(Decoded({0x90, 0x0A, 0x07, 0xB8, 0x51, 0x01, 0x00, 0x12, 0x34, 0xFF}));
    LinkDispatch(Decoded({0x90, 0x0A, 0x07, 0xB8, 0x51, 0x01, 0x01, 0x12, 0x34, 0xFF}));
    ASSERT_EQ(units.times.size(), 2u);
    EXPECT_EQ(units.times[0].unit, 0x1005);
    EXPECT_EQ(units.times[0].minutes, 0);
    EXPECT_EQ(units.times[0].seconds, 0);
    EXPECT_EQ(units.times[1].minutes, 12);
    EXPECT_EQ(units.times[1].seconds, 34);
    EXPECT_EQ(messages.Size(), 0u);
}

// The first power-on frame arrives with the MD window hidden and enables nothing. The second, with
// it shown, enables time reports once. Both frames post a message.
TEST_F(LinkDispatchTest, PowerOnSwitchesMdTimeReportsOnWhileTheMdWindowIsShown) {
    const LinkFrame cdOn = Decoded({0x90, 0x06, 0x07, 0x98, 0x2E, 0xFF});
    LinkDispatch(cdOn);
    EXPECT_TRUE(units.timeReports.empty());
    units.bMdShown = true;
    LinkDispatch(cdOn);
    EXPECT_EQ(units.timeReports, std::vector<int>{1});
    EXPECT_EQ(messages.Size(), 2u);
}

// A status naming slot 2 from the MD deck raises one system-modal stop prompt, is still stored as
// lastStatusMd, and still posts its message.
TEST_F(LinkDispatchTest, MdStatusNamingAnotherSlotWarnsAndIsStillTaken) {
    LinkDispatch(Decoded({0x90, 0x0D, 0x07, 0xB8, 0x70, 0x00, 0x80, 0x00, 0x02, 0x00, 0x01, 0x00,
                          0xFF}));
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.Shown()[0].icon, MbIcon::Stop);
    EXPECT_EQ(prompts.Shown()[0].modality, MbModality::System);
    EXPECT_EQ(Link().lastStatusMd.Data()[3], 2);
    EXPECT_EQ(messages.Size(), 1u);
}

// Slot reports from the upper-half address are stored with 200 added, so slot 5 from unit 17 is
// kept as 205. The report from the MD leaves nReportedDisc at 0. All four frames post a message.
TEST_F(LinkDispatchTest, SlotReportsAndEditRepliesAreKept) {
    LinkDispatch(Decoded({0x90, 0x07, 0x07, 0x98, 0x53, 0x05, 0xFF}));  // 4:93 slot 5 to unload
    LinkDispatch(Decoded({0x90, 0x07, 0x07, 0x9B, 0x54, 0x05, 0xFF}));  // 4:94 slot 205 loading
    LinkDispatch(Decoded({0x90, 0x07, 0x07, 0xB8, 0x52, 0x01, 0xFF}));  // from the MD: not kept
    LinkDispatch(Decoded({0x90, 0x06, 0x07, 0xB8, 0x7A, 0xFF}));        // 4:91 edit reply
    EXPECT_EQ(Link().nUnloadDisc, 5);
    EXPECT_EQ(Link().nLoadingDisc, 205);
    EXPECT_EQ(Link().nReportedDisc, 0);
    EXPECT_EQ(Link().lastEditReply.CatCode(), 0x0491);
    EXPECT_EQ(messages.Size(), 4u);
}

// Three frames are scheduled on the line at 10, 20 and 30 ms, and PollAll with dispatch reads and
// handles them. Only the MD's 2:01 frame reaches the message queue; the interface and sender-0
// frames are discarded and the receive queue is left empty.
TEST_F(LinkDispatchTest, DispatchNextThrowsAwayWhatNoUnitOwns) {
    OpenQuietly();
    peer.At(10, Wire({0x90, 0x06, 0x80, 0x40, 0x01, 0xFF}));  // the interface
    peer.At(20, Wire({0x90, 0x06, 0x07, 0x00, 0x70, 0xFF}));  // sender 0
    peer.At(30, Wire({0x90, 0x06, 0x07, 0xB8, 0x00, 0xFF}));  // 2:01 from the MD
    PollAll(1);
    // Extra polls confirm nothing more is posted.
    for (int i = 0; i < 5; ++i) LinkPoll(1);
    UserMessage m;
    ASSERT_TRUE(messages.Take(m));
    EXPECT_EQ(m.wParam, 0x1005u);
    EXPECT_EQ(m.lParam, 0x0201u);
    EXPECT_FALSE(messages.Take(m));
    EXPECT_EQ(Link().rxQueue->nCount, 0);
}

// Each code yields the listed text under the caption "Execution error" with an exclamation icon.
// -9012 yields an empty text but still shows a box.
TEST_F(LinkDispatchTest, LinkErrorsShowTheirTextInAnExecutionErrorBox) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {{-9011, "Cannot execute."}, {-9015, "Cannot execute."}, {-9016, "No function"},
                 {-8019, "Cannot execute. Change function to MD and re-execute."},
                 {-9012, ""}};
    for (const Case& c : cases) {
        ShowLinkError(c.code);
        ASSERT_FALSE(prompts.Shown().empty());
        EXPECT_EQ(prompts.Shown().back().strText, c.text) << c.code;
        EXPECT_EQ(prompts.Shown().back().strCaption, "Execution error");
        EXPECT_EQ(prompts.Shown().back().icon, MbIcon::Exclamation);
    }
    const size_t shown = prompts.Shown().size();
    // Code 0 returns 0 and shows no box.
    EXPECT_EQ(ShowLinkError(0), 0);
    EXPECT_EQ(prompts.Shown().size(), shown);
}

}  // namespace
