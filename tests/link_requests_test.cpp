/*
 * Tests each request against the fixture's scripted far end. They check what the request writes,
 * which replies end its wait and with which result, how other frames from the unit affect its
 * time-out, and how titles are cut into chunks when written and pieced together when read.
 * LinkRequests opens the link before every test, and AnswerWith schedules the replies to the next
 * frame written. Looped cases rely on each request consuming its own replies. The title-read tests
 * that leave frames behind drain and empty the receive queue themselves.
 */
#include "link_frames.h"

#include "link/link_errors.h"

namespace {

class LinkRequests : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        OpenQuietly();
    }
    // Answers the next frame written with `reply`, `delay` ms later.
    void AnswerWith(std::vector<std::string> replies, uint64_t delay = 20, uint64_t spacing = 20) {
        peer.onFrame = [this, replies, delay, spacing](const std::string&, uint64_t now) {
            uint64_t t = now + delay;
            for (const std::string& r : replies) {
                peer.At(t, r);
                t += spacing;
            }
            peer.onFrame = nullptr;
        };
    }
};

// The clock must read between 5100 and 5102 ms when the wait ends, and the disc-information busy
// flag must be cleared even though the request failed.
TEST_F(LinkRequests, TimesOutAfterFiveSecondsWithoutADecisiveReply) {
    uint8_t info[6];
    EXPECT_EQ(RequestDiscInfo(1, kAddrMd1, 1, info), kLinkErrTimeout);
    EXPECT_GE(clock.Now(), 5100u);
    EXPECT_LE(clock.Now(), 5102u);
    EXPECT_EQ(Link().bDiscInfoBusy, 0);
}

// Statuses arrive at 3000, 6000 and so on up to 18000 ms. The edit request ignores them and times
// out by 5200. The record request's window restarts with each status, the last at 15000, so the
// reply at 16000 is still inside it. The first part's chatter and the frames at 13000 and 14500
// also arrive during the second wait.
TEST_F(LinkRequests, OtherFramesOfTheUnitRestartTheTimeOutOnlyWhereTheRequestSaysSo) {
    // A status every three seconds: a restarting request waits on, a non-restarting one not.
    auto chatter = [this](uint64_t from) {
        for (uint64_t t = from + 3000; t < from + 20000; t += 3000)
            peer.At(t, FromMd(0x70, {0x00, 0x80, 0x00, 0x01, 0x00, 0x01, 0x00}));
    };
    chatter(clock.Now());
    peer.At(clock.Now() + 13000, FromMd(0x1B));  // 4:9A: not decisive for either
    peer.At(clock.Now() + 14500, FromMd(0x1D));  // 4:8F
    EXPECT_EQ(MdEdit0606(1, kAddrMd1, 1, 0, 3), kLinkErrTimeout);
    EXPECT_LE(clock.Now(), 5200u);

    LinkInit();
    OpenQuietly();
    const uint64_t start = clock.Now();
    chatter(start);
    peer.At(start + 16000, FromMd(0x54, {0x01, 0x74, 0x59}));
    uint8_t rec[3];
    EXPECT_EQ(RequestRecordInfo(1, kAddrMd1, 1, rec), 0);
    EXPECT_EQ(rec[1], 74);
    EXPECT_EQ(rec[2], 59);
}

// Time reports every 100 ms never restart the wait, so it times out within 5200 ms. Statuses every
// 3 s restart it each time, so only the overall deadline ends it, within 200 ms after
// kReplyOverallMs. The first part's reports keep arriving during the second part.
TEST_F(LinkRequests, ARestartedWaitStillEnds) {
    // A recording deck reports its time ten times a second: those reports never restart a wait,
    // so a lost reply costs the one time-out.
    const uint64_t start = clock.Now();
    for (uint64_t t = start + 50; t < start + 60000; t += 100)
        peer.At(t, FromMd(0x51, {0x01, 0x01, 0x00, static_cast<uint8_t>((t / 1000) % 60)}));
    uint16_t value = 0;
    EXPECT_EQ(RequestTrackValue(1, kAddrMd1, 1, 1, &value), kLinkErrTimeout);
    EXPECT_LE(clock.Now() - start, 5200u);

    // Frames that do restart it (a status every three seconds, for a minute) end it at the
    // overall deadline.
    LinkInit();
    OpenQuietly();
    const uint64_t again = clock.Now();
    for (uint64_t t = again + 3000; t < again + 60000; t += 3000)
        peer.At(t, FromMd(0x70, {0x00, 0x80, 0x00, 0x01, 0x00, 0x01, 0x00}));
    EXPECT_EQ(RequestTrackValue(1, kAddrMd1, 1, 1, &value), kLinkErrTimeout);
    EXPECT_GE(clock.Now() - again, kReplyOverallMs);
    EXPECT_LE(clock.Now() - again, kReplyOverallMs + 200);
}

// Each decisive reply ends the wait with its own result. An unknown wire byte counts as 5:01 and
// gives the same result as the 5:02 refusal. On success, 0x25 comes back as 25.
TEST_F(LinkRequests, DecisiveRepliesAndRefusals) {
    struct Case {
        const char* what;
        std::string reply;
        int expected;
    } cases[] = {
        {"track information", FromMd(0x62, {0x01, 0x03, 0x04, 0x25}), 0},
        {"not available", FromMd(0x05), kLinkErrNotAvailable},
        {"no such track", FromMd(0x15), kLinkErrNoTrack},
        {"refusal 5:03", FromMd(0x0E), kLinkErrRefused},
        {"refusal 5:02", FromMd(0x0F), kLinkErrUnknownCommand},
        {"unknown wire byte is 5:01", FromMd(0xEE), kLinkErrUnknownCommand},
    };
    for (const Case& c : cases) {
        AnswerWith({c.reply});
        uint8_t info[4] = {};
        EXPECT_EQ(RequestTrackInfo(1, kAddrMd1, 1, 3, info), c.expected) << c.what;
        if (c.expected == 0) {
            EXPECT_EQ(info[2], 4);
            EXPECT_EQ(info[3], 25);
        }
    }
}

// A refusal alone leaves the flags request waiting until it times out. When flags follow 20 ms
// behind, the refusal is passed over and the three data bytes give n = 3.
TEST_F(LinkRequests, CategoryFourRequestsDoNotSeeRefusals) {
    AnswerWith({FromMd(0x0E)});
    uint8_t flags[8];
    EXPECT_EQ(RequestDiscFlags(1, kAddrMd1, flags), kLinkErrTimeout);
    AnswerWith({FromMd(0x0E), FromMd(0x71, {0x30, 0x00, 0x30})});
    int n = 0;
    EXPECT_EQ(RequestDiscFlags(1, kAddrMd1, flags, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(flags[0], 0x30);
}

// The first call asks for capabilities (0x22) before the status (0x0F), and bit 2 of the MD's
// capabilities byte switches bNewTextMode on. The second call writes only the status request,
// three frames in all, because the capabilities are now known.
TEST_F(LinkRequests, UnitStatusAsksForCapabilitiesOnlyOnce) {
    const std::string caps = FromMd(0x61, {0x01, 0x04});
    const std::string status = FromMd(0x70, {0x00, 0x80, 0x00, 0x01, 0x00, 0x01, 0x00});
    peer.onFrame = [&](const std::string& f, uint64_t now) {
        if (f[4] == 0x22) peer.At(now + 20, caps);
        if (f[4] == 0x0F) peer.At(now + 20, status);
    };
    UnitStatus s;
    ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
    ASSERT_EQ(peer.frames.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(peer.frames[0][4]), 0x22);
    EXPECT_EQ(static_cast<uint8_t>(peer.frames[1][4]), 0x0F);
    EXPECT_EQ(s.wSlots, 1);
    EXPECT_EQ(s.wCaps, 4);
    EXPECT_EQ(s.wDisc, 1);
    EXPECT_EQ(s.wTrack, 0);
    EXPECT_EQ(s.wState, 0x0080);
    EXPECT_EQ(s.wState2, 0);
    EXPECT_EQ(Link().bNewTextMode, 1);
    ASSERT_EQ(RequestUnitStatus(1, kAddrMd1, &s), 0);
    EXPECT_EQ(peer.frames.size(), 3u);
    EXPECT_EQ(static_cast<uint8_t>(peer.frames[2][4]), 0x0F);
}

// With the capabilities marked known, only the status is asked for, ten times over. Each wait
// lasts at least 5100 ms, so at least 51000 ms pass in all.
TEST_F(LinkRequests, UnitStatusTriesTheStatusTenTimes) {
    Link().status[5].wSlots = 1;
    UnitStatus s;
    EXPECT_EQ(RequestUnitStatus(1, kAddrMd1, &s), kLinkErrTimeout);
    EXPECT_EQ(peer.frames.size(), 10u);
    EXPECT_GE(clock.Now(), 10 * 5100u);
}

// Slot 250 of CD unit 1 goes out as 0x93 with 0x32, and the answer from 0x9B is accepted for it;
// 0x12 and 0x45 come back as 12 and 45.
TEST_F(LinkRequests, DiscInfoOfASlotAboveTwoHundredGoesToTheUpperHalf) {
    AnswerWith({FromUnit(0x9B, 0x60, {0x00, 0x01, 0x12, 0x45, 0x59, 0x30})});
    uint8_t info[6];
    ASSERT_EQ(RequestDiscInfo(1, kAddrCd1, 250, info), 0);
    EXPECT_EQ(peer.frames[0], Wire({0x81, 0x07, 0x07, 0x93, 0x44, 0x32, 0xFF}));
    EXPECT_EQ(info[2], 12);
    EXPECT_EQ(info[3], 45);
}

// The reply to the request only fills info: no message is posted and lastDiscInfoMd stays empty.
// The same frame arriving unasked posts one message and is stored with category code 0x0460.
TEST_F(LinkRequests, DiscInfoFromTheMdWhileAskedIsNeitherStoredNorPosted) {
    AnswerWith({FromMd(0x60, {0x00, 0x01, 0x0C, 0x52, 0x30, 0x00})});
    uint8_t info[6];
    ASSERT_EQ(RequestDiscInfo(1, kAddrMd1, 1, info), 0);
    EXPECT_EQ(info[2], 12);
    EXPECT_EQ(info[3], 52);
    EXPECT_EQ(messages.Size(), 0u);
    EXPECT_EQ(Link().lastDiscInfoMd.Length(), 0);
    // Unasked, the same frame is a notification.
    peer.At(clock.Now() + 10, FromMd(0x60, {0x00, 0x01, 0x0C, 0x52, 0x30, 0x00}));
    PollAll(1);
    PollAll(1);
    EXPECT_EQ(messages.Size(), 1u);
    EXPECT_EQ(Link().lastDiscInfoMd.CatCode(), 0x0460);
}

TEST_F(LinkRequests, DiscFlagsOfThePcDriveAreAnsweredWithoutTheWire) {
    uint8_t flags[8] = {0xAA};
    int n = 0;
    EXPECT_EQ(RequestDiscFlags(1, kAddrPcCd, flags, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(flags[0], 0);
    EXPECT_TRUE(peer.frames.empty());
}

// The chunks hold each frame's data bytes, from after byte 4 (the wire code) up to the last byte.
struct TitleWriteCase {
    const char* what;
    uint16_t address;
    bool extended;
    int kind;
    std::string text;
    std::vector<Bytes> chunks;  // data bytes of every frame written
};

// In extended text the first chunk has a three-byte header (number, kind, 0; kanji 2, kana 0)
// followed by 14 characters. The old protocol's header is the number alone, followed by 16
// characters. Each further chunk starts with its sequence number 2, 3 and so on, then 16
// characters. A title that fills its last chunk exactly is followed by an empty chunk. So 14
// characters take two frames, 30 take three, 15 take two with no empty chunk, and an empty title
// takes one.
TEST_F(LinkRequests, WritesTitlesInChunks) {
    const std::string s14 = "ABCDEFGHIJKLMN", s16 = "ABCDEFGHIJKLMNOP";
    const TitleWriteCase cases[] = {
        // The old protocol is the CD family's only (a disc title here: a track title longer
        // than one chunk cannot be sent in it).
        {"16 characters, old protocol, disc title", kAddrCd1, false, kTitleKindKana, s16,
         {Chunk({3}, s16), Chunk({2}, "")}},
        {"14 characters, extended text, kana", kAddrMd1, true, kTitleKindKana, s14,
         {Chunk({3, 0, 0}, s14), Chunk({2}, "")}},
        {"15 characters, extended text, kanji", kAddrMd1, true, kTitleKindKanji, s14 + "O",
         {Chunk({3, 2, 0}, s14), Chunk({2}, "O")}},
        {"empty title", kAddrMd1, true, kTitleKindKana, "", {Chunk({3, 0, 0}, "")}},
        {"30 characters, extended", kAddrMd1, true, kTitleKindKana, s14 + s16,
         {Chunk({3, 0, 0}, s14), Chunk({2}, s16), Chunk({3}, "")}},
    };
    for (const TitleWriteCase& c : cases) {
        peer.frames.clear();
        Link().bNewTextMode = c.extended;
        // Title chunk accepted: 4:87, wire 0x1F from the MD, 0x12 from a CD unit.
        const std::string ack = c.address == kAddrMd1 ? FromMd(0x1F) : FromUnit(0x98, 0x12);
        peer.onFrame = [this, ack](const std::string&, uint64_t now) { peer.At(now + 30, ack); };
        const int r = c.extended ? WriteTrackTitle(1, c.address, 1, 3, c.kind, c.text, 1)
                                 : WriteDiscTitle(1, c.address, 3, c.kind, c.text, 1);
        ASSERT_EQ(r, 0) << c.what;
        ASSERT_EQ(peer.frames.size(), c.chunks.size()) << c.what;
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const std::string& f = peer.frames[i];
            // Every frame is 23 bytes whatever its chunk holds. Extended text sends wire 0x9A and
            // then 0x9B; the old protocol sends 0x80 and then 0x82.
            ASSERT_EQ(f.size(), 23u) << c.what;
            const uint8_t wire = static_cast<uint8_t>(f[4]);
            if (c.extended) EXPECT_EQ(wire, i == 0 ? 0x9A : 0x9B) << c.what;
            else EXPECT_EQ(wire, i == 0 ? 0x80 : 0x82) << c.what;
            EXPECT_EQ(Bytes(f.begin() + 5, f.end() - 1), c.chunks[i]) << c.what << " chunk " << i;
        }
    }
}

// In the old protocol a kanji disc title writes nothing and still returns 0. The 20-character CD
// track title has its first chunk written and accepted, then fails with kLinkErrNotOpen without a
// second frame.
TEST_F(LinkRequests, TitleWritesThatTheOldProtocolCannotCarry) {
    Link().bNewTextMode = 0;
    EXPECT_EQ(WriteDiscTitle(1, kAddrMd1, 1, kTitleKindKanji, "X", 1), 0);
    EXPECT_TRUE(peer.frames.empty());  // only kana titles exist there
    // A track title longer than one chunk needs 0x0473, which neither family can send.
    peer.onFrame = [this](const std::string&, uint64_t now) {
        peer.At(now + 30, FromUnit(0x98, 0x12));
    };
    EXPECT_EQ(WriteTrackTitle(1, kAddrCd1, 1, 3, kTitleKindKana, std::string(20, 'A'), 1),
              kLinkErrNotOpen);
    EXPECT_EQ(peer.frames.size(), 1u);
}

// Nothing answers, so after the first of the two chunks a 20-character title needs, the write
// gives up with a time-out and writes no more.
TEST_F(LinkRequests, TitleWriteStopsAtAMissingAcceptance) {
    Link().bNewTextMode = 1;
    EXPECT_EQ(WriteDiscTitle(1, kAddrMd1, 1, kTitleKindKana, std::string(20, 'A'), 1),
              kLinkErrTimeout);
    EXPECT_EQ(peer.frames.size(), 1u);
}

// A first chunk shorter than 14 characters ends the title. A full first chunk leads to further
// chunks, and the first one shorter than 16 ends it. text starts as "old": a no-title reply leaves
// it empty, and a time-out after a full first chunk leaves that chunk in it.
TEST_F(LinkRequests, ReadsTitlesFromChunks) {
    Link().bNewTextMode = 1;
    const std::string s14 = "ABCDEFGHIJKLMN", s16 = "abcdefghijklmnop";
    struct Case {
        const char* what;
        std::vector<std::string> replies;
        int expected;
        std::string text;
    } cases[] = {
        {"short first chunk ends the title", {FromMd(0x58, Chunk({1, 1, 0}, "Hello"))}, 0, "Hello"},
        {"full first chunk, then the rest",
         {FromMd(0x58, Chunk({1, 1, 0}, s14)), FromMd(0x59, Chunk({2}, s16)),
          FromMd(0x59, Chunk({3}, "xyz"))},
         0, s14 + s16 + "xyz"},
        {"no title", {FromMd(0x16)}, kLinkErrNoTrack, ""},
        {"cut short by a time-out", {FromMd(0x58, Chunk({1, 1, 0}, s14))}, kLinkErrTimeout, s14},
    };
    for (const Case& c : cases) {
        AnswerWith(c.replies);
        std::string text = "old";
        EXPECT_EQ(RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKanji, text), c.expected) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
    EXPECT_EQ(peer.frames[0], Wire({0x81, 0x08, 0x07, 0xB0, 0x58, 0x01, 0x01, 0xFF}));
}

// The replies offer 14 + 38 × 16 = 622 characters, 30 ms apart; the read succeeds with the text
// cut to 255.
TEST_F(LinkRequests, TitleReadsStopAtTwoHundredFiftyFiveCharacters) {
    Link().bNewTextMode = 1;
    std::vector<std::string> replies = {FromMd(0x5A, Chunk({3, 0, 0}, std::string(14, 'a')))};
    for (int i = 2; i < 40; ++i)
        replies.push_back(FromMd(0x5B, Chunk({static_cast<uint8_t>(i)}, std::string(16, 'b'))));
    AnswerWith(replies, 20, 30);
    std::string text;
    EXPECT_EQ(RequestTrackTitle(1, kAddrMd1, 1, 7, kTitleKindKana, text), 0);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(peer.frames[0], Wire({0x81, 0x08, 0x07, 0xB0, 0x5A, 0x07, 0x00, 0xFF}));
}

// The first three data bytes of the CD answer are header, so the text is "Intro"; the request
// carries track 12 as 0x12.
TEST_F(LinkRequests, CdTitlesStartAfterThreeHeaderBytes) {
    AnswerWith({FromUnit(0x98, 0x4A, Chunk({0x12, 0, 0}, "Intro"))});
    std::string text;
    EXPECT_EQ(RequestTrackTitle(1, kAddrCd1, 1, 12, kTitleKindKana, text), 0);
    EXPECT_EQ(text, "Intro");
    EXPECT_EQ(peer.frames[0], Wire({0x81, 0x07, 0x07, 0x90, 0x4A, 0x12, 0xFF}));
}

// Each editing request must write its own wire code as byte 4 and return 0 once its completion
// arrives. MdEdit0606 sends 0x42 with 0 and 0x76 with 2.
TEST_F(LinkRequests, EditingRequestsWaitForTheirCompletion) {
    struct Case {
        const char* what;
        std::function<int()> call;
        uint8_t sentWire;
        std::string reply;
    } cases[] = {
        {"0601", [] { return MdEdit0601(1, kAddrMd1, 1); }, 0x32, FromMd(0x19)},
        {"move", [] { return EditMove(1, kAddrMd1, 1, 2, 5); }, 0x41, FromMd(0x33)},
        {"divide", [] { return EditDivide(1, kAddrMd1, 1, 1); }, 0x33, FromMd(0x33)},
        {"0608", [] { return MdEdit0608(1, kAddrMd1, 1, 4); }, 0x46, FromMd(0x46)},
        {"060C alt", [] { return MdEdit060C(1, kAddrMd1, 1, 1, 4); }, 0x7B, FromMd(0x7A)},
        {"0606", [] { return MdEdit0606(1, kAddrMd1, 1, 0, 4); }, 0x42, FromMd(0x1A)},
        {"0609", [] { return MdEdit0606(1, kAddrMd1, 1, 2, 4); }, 0x76, FromMd(0x1D)},
        {"combine", [] { return EditCombine(1, kAddrMd1, 1, 2, 3, 1); }, 0x77, FromMd(0x33)},
    };
    for (const Case& c : cases) {
        peer.frames.clear();
        AnswerWith({c.reply});
        const int r = c.call();
        ASSERT_FALSE(peer.frames.empty()) << c.what;
        EXPECT_EQ(static_cast<uint8_t>(peer.frames[0][4]), c.sentWire) << c.what;
        EXPECT_EQ(r, 0) << c.what;
    }
}

}  // namespace

namespace {

// A chunk out of order, a repeated chunk, a further chunk with no first chunk, or a second first
// chunk all make the read time out with text empty. A plain time-out after a full first chunk
// keeps that chunk instead.
TEST_F(LinkRequests, TitleReadsTakeOnlyTheChunkThatIsDue) {
    Link().bNewTextMode = 1;
    const std::string s14 = "ABCDEFGHIJKLMN", s16 = "abcdefghijklmnop";
    const std::string first = FromMd(0x58, Chunk({1, 1, 0}, s14));
    struct Case {
        const char* what;
        std::vector<std::string> replies;
    } cases[] = {
        {"chunk 2 lost", {first, FromMd(0x59, Chunk({3}, "xyz"))}},
        {"chunk 2 twice", {first, FromMd(0x59, Chunk({2}, s16)), FromMd(0x59, Chunk({2}, "xyz"))}},
        {"a further chunk without a first one", {FromMd(0x59, Chunk({2}, "xyz"))}},
        {"a second first chunk", {first, first}},
    };
    for (const Case& c : cases) {
        AnswerWith(c.replies);
        std::string text = "old";
        EXPECT_EQ(RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKanji, text), kLinkErrTimeout) << c.what;
        EXPECT_EQ(text, "") << c.what;
        // PollAll receives the far end's leftovers, and zeroing the queue's count drops them so
        // they cannot answer the next case's read.
        PollAll();  // whatever the far end still sends
        FrameQueue& q = *Link().rxQueue;
        q.nCount = 0;
    }
}

// The first read gets its first chunk at 20 ms and times out before chunks 2 and 3 arrive at 5200
// and 5220 ms.
TEST_F(LinkRequests, ChunksOfATimedOutReadAreNeverTakenForTheNextTitle) {
    Link().bNewTextMode = 1;
    const std::string s14 = "ABCDEFGHIJKLMN", s16 = "abcdefghijklmnop";
    // The first read gets its first chunk; the rest comes after it gave up.
    peer.onFrame = [&](const std::string&, uint64_t now) {
        peer.At(now + 20, FromMd(0x58, Chunk({1, 1, 0}, s14)));
        peer.At(now + 5200, FromMd(0x59, Chunk({2}, s16)));
        peer.At(now + 5220, FromMd(0x59, Chunk({3}, "late")));
        peer.onFrame = nullptr;
    };
    std::string text;
    EXPECT_EQ(RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKanji, text), kLinkErrTimeout);
    EXPECT_EQ(text, s14);  // what came, for the caller to throw away

    // Late chunks already received when the next read starts are no answer to it.
    PollAll();
    AnswerWith({FromMd(0x5A, Chunk({4, 1, 0}, "Fresh"))});
    EXPECT_EQ(RequestTrackTitle(1, kAddrMd1, 1, 4, kTitleKindKanji, text), 0);
    EXPECT_EQ(text, "Fresh");

    // A late chunk still on its way when the next read starts ends that read with a failure.
    peer.onFrame = [&](const std::string&, uint64_t now) {
        peer.At(now + 20, FromMd(0x59, Chunk({2}, "late")));
        peer.At(now + 60, FromMd(0x58, Chunk({1, 1, 0}, "Fresh")));
        peer.onFrame = nullptr;
    };
    EXPECT_EQ(RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKanji, text), kLinkErrTimeout);
    EXPECT_EQ(text, "");
}

TEST_F(LinkRequests, UnitNumbersWithoutAStatusEntryAreRefused) {
    // Entries exist for units 0 to 10; 11 to 15 must not reach past the table.
    EXPECT_EQ(GetCachedDisc(0x100B), 0xFFFF);
    EXPECT_EQ(GetCachedDisc(0x100F), 0xFFFF);
    UnitStatus s;
    EXPECT_EQ(RequestUnitStatus(1, 0x100C, &s), kLinkErrNotOpen);
    EXPECT_TRUE(peer.frames.empty());
    // Units 17 to 19 share the entries of 1 to 3.
    Link().status[1].wDisc = 7;
    EXPECT_EQ(GetCachedDisc(0x1011), 7);
}

}  // namespace
