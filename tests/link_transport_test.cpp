/*
 * Drives the link's receiver and transport against a scripted peer on the fixture's virtual clock.
 * Bytes are scheduled with peer.At, polling delivers them and Queued() returns the decoded frames.
 * The receiver tests feed garbage, split frames, unknown senders and stalls, and expect each real
 * frame to be recovered. The transport tests check the pause after each send, the LinkOpen failure
 * paths, the open and close handshake against a Bus that answers frames, the retry prompts, input
 * draining and the release of deferred title chunks.
 */
#include "link_fixture.h"

#include "link/link_errors.h"

namespace {

// From unit 1, wire 0x50 decodes to 0x0450, with slot 5 and BCD 0x12 read as 12.
const std::string kTrackChange = Wire({0x90, 0x08, 0x07, 0x98, 0x50, 0x05, 0x12, 0xFF});
// A 13-byte status frame from MD unit 5 (bus 0xB8). Wire 0x70 decodes to 0x0420.
const std::string kStatusMd = Wire({0x90, 0x0D, 0x07, 0xB8, 0x70, 0x00, 0x80, 0x00, 0x01, 0x00,
                                    0x01, 0x00, 0xFF});

using LinkReceiver = LinkFixture;

TEST_F(LinkReceiver, SkipsBytesThatCannotStartAFrame) {
    OpenQuietly();
    // The leading 0x00 cannot be a start byte, so it is skipped and the frame after it is still
    // found.
    peer.At(10, "\x00" + kTrackChange);
    PollAll();
    auto q = Queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].CatCode(), 0x0450);
    EXPECT_EQ(q[0].Data()[1], 12);
}

TEST_F(LinkReceiver, DropsImpossibleLengthsAndResynchronises) {
    OpenQuietly();
    // A length above 32 and one too short for any frame each lose their start and length byte.
    peer.At(10, Wire({0x81, 33}) + Wire({0x90, 0x02}) + kTrackChange);
    PollAll();
    auto q = Queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].CatCode(), 0x0450);
}

TEST_F(LinkReceiver, QueuesASplitFrameOnlyWhenItsLastByteArrives) {
    OpenQuietly();
    peer.At(10, kTrackChange.substr(0, 1));
    peer.At(12, kTrackChange.substr(1, 3));
    peer.At(20, kTrackChange.substr(4, 3));
    peer.At(30, kTrackChange.substr(7));
    // Polling twice at each step shows that repeated polls do not complete a partial frame early.
    for (uint64_t t : {10, 12, 20}) {
        clock.AdvanceTo(t);
        LinkPoll(0);
        LinkPoll(0);
        EXPECT_TRUE(Queued().empty()) << t;
    }
    clock.AdvanceTo(30);
    LinkPoll(0);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].Data()[0], 5);
}

TEST_F(LinkReceiver, DropsFramesFromUnknownUnitsAndKeepsTheNext) {
    OpenQuietly();
    // Bus address 0x44 is not in the unit table, so that frame is dropped. The MD status that
    // follows is kept.
    peer.At(10, Wire({0x90, 0x06, 0x07, 0x44, 0x70, 0xFF}) + kStatusMd);
    PollAll();
    auto q = Queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].Unit(), 5);
    EXPECT_EQ(q[0].CatCode(), 0x0420);
}

TEST_F(LinkReceiver, GivesUpAFrameCutShortAndReceivesTheNextOne) {
    OpenQuietly();
    // Seven bytes of a 13-byte frame, then nothing for a second, then a whole frame.
    peer.At(10, kStatusMd.substr(0, 7));
    peer.At(1010, kTrackChange);
    PollAll();
    auto q = Queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].CatCode(), 0x0450);
}

TEST_F(LinkReceiver, SurvivesGarbageWithoutReadingPastAFrame) {
    OpenQuietly();
    // Every length from 0 to 255 after a start byte, then a real frame.
    std::string noise;
    for (int len = 0; len < 256; ++len) noise += Wire({0x90, static_cast<uint8_t>(len), 0x07});
    peer.At(10, noise + kTrackChange);
    PollAll();
    auto q = Queued();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().CatCode(), 0x0450);
    // The bound is one byte above the wire maximum because decoding turns the wire byte into
    // category and code.
    for (const LinkFrame& f : q) EXPECT_LE(f.Length(), kWireFrameMax + 1);
}

using LinkTransport = LinkFixture;

TEST_F(LinkTransport, SendOnAClosedPortFailsAtOnce) {
    LinkRequest req;
    req.wAddress = kAddrMd1;
    req.wCommand = 0x0420;
    EXPECT_EQ(LinkSend(0, &req), kLinkErrNotOpen);
    // The clock staying at 0 shows that a send on a closed port returns before the pause taken
    // after a send.
    EXPECT_EQ(clock.Now(), 0u);
    EXPECT_EQ(LinkClose(), kLinkErrNotOpen);
    EXPECT_EQ(LinkAnnounce(1), kLinkErrNotOpen);
}

TEST_F(LinkTransport, SendPausesAfterEveryFrameAndReportsAFailedWrite) {
    OpenQuietly();
    LinkRequest req;
    req.wAddress = kAddrMd1;
    req.wCommand = 0x0420;
    // Each attempted write is followed by a 100 ms pause, including a failed one.
    EXPECT_EQ(LinkSend(1, &req), 0);
    EXPECT_EQ(clock.Now(), 100u);
    ASSERT_EQ(peer.frames.size(), 1u);
    EXPECT_EQ(peer.frames[0], Wire({0x81, 0x06, 0x07, 0xB0, 0x0F, 0xFF}));
    port->SetWriteFails(true);
    EXPECT_EQ(LinkSend(1, &req), kLinkErrWrite);
    EXPECT_EQ(clock.Now(), 200u);
    // The MD column has no byte for 0x0448. Encoding refuses it, so nothing is written and the
    // clock stays at 200.
    req.wCommand = 0x0448;  // not an MD command: nothing is written, no pause
    port->SetWriteFails(false);
    EXPECT_EQ(LinkSend(1, &req), kLinkErrNotOpen);
    EXPECT_EQ(clock.Now(), 200u);
}

TEST_F(LinkTransport, OpeningAPortOutsideOneToFourTouchesNoDevice) {
    EXPECT_EQ(LinkOpen(5), kLinkErrPort);
    EXPECT_EQ(LinkOpen(0), kLinkErrPort);
    // Ports outside 1 to 4 are rejected before any device is opened.
    EXPECT_EQ(port->OpenCount(), 0);
}

TEST_F(LinkTransport, AMissingDeviceGivesPortErrorWithAReason) {
    EXPECT_EQ(LinkOpen(2), kLinkErrPort);  // /dev/ttyS1 does not exist here
    EXPECT_NE(Link().strOpenError.find("/dev/ttyS1"), std::string::npos);
    EXPECT_EQ(Link().nPort, 0);
}

TEST_F(LinkTransport, OpenWithNothingAnsweringFailsAfterFiveAndAHalfSeconds) {
    EXPECT_EQ(LinkOpen(1), kLinkErrNoInterface);
    // 500 ms settle, 100 ms after the link check, then 5000 ms without an answer.
    EXPECT_GE(clock.Now(), 5600u);
    EXPECT_LE(clock.Now(), 5610u);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(Link().nPort, 0);
    ASSERT_EQ(peer.frames.size(), 1u);
    // The only frame sent is the link check, written at 500 ms after the settle time.
    EXPECT_EQ(peer.frames[0], Wire({0x81, 0x06, 0x80, 0x20, 0x10, 0xFF}));
    EXPECT_EQ(peer.times[0], 500u);
    EXPECT_TRUE(port->Dtr());
    EXPECT_TRUE(port->Rts());
}

// A far end with the link interface, an MD deck that answers the power-on probe after `mdFrom`
// probes, and a CD unit 1.
struct Bus {
    ScriptedPeer& peer;
    int probesUnanswered = 0;
    bool cd = true;
    void Wire(ScriptedPeer& p) {
        p.onFrame = [this](const std::string& f, uint64_t now) {
            const auto b = [&](int i) { return static_cast<uint8_t>(f[static_cast<size_t>(i)]); };
            if (f == ::Wire({0x81, 0x06, 0x80, 0x20, 0x10, 0xFF}))
                peer.At(now + 20, ::Wire({0x90, 0x06, 0x80, 0x40, 0x01, 0xFF}));
            else if (b(2) == 0x07 && b(3) == 0xB0 && b(4) == 0x2E) {
                if (probesUnanswered > 0) --probesUnanswered;
                else peer.At(now + 20, ::Wire({0x90, 0x06, 0x07, 0xB8, 0x2E, 0xFF}));
            } else if (cd && b(2) == 0x07 && b(3) == 0x90 && b(4) == 0x0F)
                peer.At(now + 20, ::Wire({0x90, 0x0D, 0x07, 0x98, 0x70, 0x01, 0x00, 0x00, 0x01,
                                          0x01, 0x1F, 0x00, 0xFF}));
        };
    }
};

TEST_F(LinkTransport, OpenBringsUpTheLinkAndFindsBothUnits) {
    Bus bus{peer};
    bus.Wire(peer);
    ASSERT_EQ(LinkOpen(1), 0);
    EXPECT_EQ(Link().wMdAddress, 0x1005);
    EXPECT_EQ(Link().nMdConnected, 0x1005);
    EXPECT_EQ(Link().nMdPrevious, 0x1005);
    EXPECT_EQ(Link().nCdConnected, 0x1001);
    EXPECT_TRUE(prompts.Shown().empty());
    ASSERT_GE(peer.frames.size(), 4u);
    // The handshake order is link check, link on, MD probe, then CD status request.
    EXPECT_EQ(peer.frames[1], Wire({0x81, 0x05, 0x07, 0x08, 0xFF}));  // link on
    EXPECT_EQ(peer.frames[2], Wire({0x81, 0x06, 0x07, 0xB0, 0x2E, 0xFF}));
    EXPECT_EQ(peer.frames[3], Wire({0x81, 0x06, 0x07, 0x90, 0x0F, 0xFF}));
    EXPECT_EQ(LinkClose(), 0);
    // Closing sends link off and drops DTR before the port closes.
    EXPECT_EQ(peer.frames.back(), Wire({0x81, 0x05, 0x07, 0x09, 0xFF}));  // link off
    EXPECT_FALSE(port->Dtr());
    EXPECT_FALSE(port->IsOpen());
}

TEST_F(LinkTransport, UnitSearchAsksToRetryAndGoesOnWithoutAnMdOnCancel) {
    Bus bus{peer};
    bus.probesUnanswered = 1;  // the MD stays silent on the first round
    bus.cd = false;
    bus.Wire(peer);
    // The first round gets no answer from the MD, so one RetryCancel prompt is shown. Answering
    // retry makes a second probe, which the Bus answers.
    prompts.Answer(IDRETRY);
    ASSERT_EQ(LinkOpen(1), 0);
    EXPECT_EQ(Link().wMdAddress, 0x1005);
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.Shown()[0].strCaption, "Cord Connection Error");
    EXPECT_EQ(prompts.Shown()[0].buttons, MbButtons::RetryCancel);
    EXPECT_EQ(Link().nCdConnected, 0);
    LinkClose();

    Bus silent{peer};
    silent.probesUnanswered = 1000;
    silent.Wire(peer);
    ScriptedPrompts none;  // no answers: the safe choice, Cancel
    LinkPlatform plat = Link().plat;
    plat.prompts = &none;
    LinkSetPlatform(plat);
    // The open still succeeds when the MD never answers. The MD address is left at 0, and a second
    // prompt reports the failure.
    ASSERT_EQ(LinkOpen(1), 0);
    EXPECT_EQ(Link().wMdAddress, 0);
    ASSERT_EQ(none.Shown().size(), 2u);
    EXPECT_EQ(none.Shown()[1].strText, "Failed to connect to MD deck.");
}

TEST_F(LinkTransport, DrainWaitsBoundedForInput) {
    OpenQuietly();
    LinkDrainInput(1);
    // With nothing pending, the drain waits exactly kDrainWaitMs.
    EXPECT_EQ(clock.Now(), kDrainWaitMs);
    peer.At(clock.Now() + 30, std::string(300, '\x55'));
    LinkDrainInput(1);
    // The 300 bytes arrive 30 ms into the wait, and the drain leaves none in the port.
    EXPECT_EQ(port->Waiting(), 0);
}

TEST_F(LinkTransport, EachTitleAcceptanceReleasesExactlyOneDeferredChunk) {
    OpenQuietly();
    Link().bNewTextMode = 1;
    // 40 characters: chunks of 14, 16 and 10 characters.
    ASSERT_EQ(WriteTrackTitle(1, kAddrMd1, 1, 3, kTitleKindKana, std::string(40, 'A'), 0), 0);
    EXPECT_EQ(Link().txDeferred->nCount, 3);
    EXPECT_TRUE(peer.frames.empty());
    LinkPoll(0);  // nothing waits: the first chunk goes out
    ASSERT_EQ(peer.frames.size(), 1u);
    LinkPoll(0);
    EXPECT_EQ(peer.frames.size(), 1u);  // not before an acceptance
    // An acceptance is wire 0x1F from MD unit 5 (bus 0xB8).
    const std::string accepted = Wire({0x90, 0x06, 0x07, 0xB8, 0x1F, 0xFF});
    peer.At(clock.Now() + 30, accepted);
    PollAll();
    EXPECT_EQ(peer.frames.size(), 2u);
    peer.At(clock.Now() + 30, accepted);
    PollAll();
    EXPECT_EQ(peer.frames.size(), 3u);
    peer.At(clock.Now() + 30, accepted);
    PollAll();
    // Only three chunks were queued, so the third acceptance releases nothing.
    EXPECT_EQ(peer.frames.size(), 3u);
    // The first chunk goes out with wire byte 0x9A and later chunks with 0x9B.
    EXPECT_EQ(static_cast<uint8_t>(peer.frames[0][4]), 0x9A);
    EXPECT_EQ(static_cast<uint8_t>(peer.frames[1][4]), 0x9B);
    EXPECT_EQ(peer.frames[2][5], 3);  // chunk number
}

}  // namespace
