// The MD deck when one reply is lost: for each request of an unknown disc's first read, of a
// title write and of each edit, the reply to that request alone never arrives. Afterwards the
// deck object's record and md1.db agree with the deck, or the disc is marked as not read in full
// (not text-complete, not filed) and shows no title the deck does not hold; a later clean run
// puts everything right; and no wait outlasts its time-out (virtual clock).
#include "deck_fixture.h"

#include <functional>

#include "md/md_unit.h"
#include "sim/sim_md_deck.h"
#include "text/title_text.h"
#include "units/title_db.h"

namespace {

constexpr uint32_t kReplyTimeoutMs = 5000;

// Six tracks of 3:00 + t seconds, each titled in both kinds; track 1's kana title takes three
// chunks on the link.
SimLibrary Library() {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc disc;
    disc.strKana = "DISC";
    disc.strTitle = PcToUnitCodes(ToFullWidth("Disc"));
    for (int t = 1; t <= 6; ++t) {
        SimTrack tr;
        tr.nSeconds = 180 + t;
        tr.strKana = t == 1 ? std::string(40, 'K') : "Track " + std::to_string(t);
        tr.strTitle = PcToUnitCodes(ToFullWidth("T" + std::to_string(t)));
        disc.tracks.push_back(tr);
    }
    lib.mdDisc = disc;
    return lib;
}

class MdLostReply : public DeckFixture {
protected:
    CMdUnit& md() { return doc->Md(); }
    const SimMdDisc& Deck() { return *sim->Md()->Disc(); }

    void FreshFolder() {
        doc.reset();
        std::filesystem::remove(folder + "/md1.db");
    }
    void Settle(uint32_t ms = 8000) { doc->RunLink(messages, ms); }

    // Whether a record holds the deck's titles and times exactly.
    ::testing::AssertionResult Agrees(const CDiscRecord& r, bool allowUnread) {
        const SimMdDisc& deck = Deck();
        auto same = [&](int set, int item, const std::string& onDeck) {
            std::string s;
            r.GetText(set, item, s);
            if (set == CMdUnit::kKanji) s = PcToUnitCodes(s);
            return s == onDeck || (allowUnread && s.empty());
        };
        if (!same(0, 0, deck.strTitle) || !same(1, 0, deck.strKana))
            return ::testing::AssertionFailure() << "disc title";
        for (size_t i = 0; i < deck.tracks.size(); ++i) {
            const int t = static_cast<int>(i) + 1;
            const SimTrack& tr = deck.tracks[i];
            if (!same(0, t + 1, tr.strTitle) || !same(1, t + 1, tr.strKana))
                return ::testing::AssertionFailure() << "title of track " << t;
            const uint16_t w = r.GetTime(t);
            const uint16_t expected = static_cast<uint16_t>((tr.nSeconds / 60) << 8 | tr.nSeconds % 60);
            if (w != expected && !(allowUnread && w == 0xFFFF))
                return ::testing::AssertionFailure() << "time of track " << t << ": " << std::hex << w;
        }
        return ::testing::AssertionSuccess();
    }

    // The rule after a lost reply.
    void ExpectAgreesOrNotRead() {
        const bool complete = md().IsTextComplete(0);
        if (complete) {
            EXPECT_EQ(md().GetTrackCount(0), static_cast<int>(Deck().tracks.size()));
        }
        if (md().GetTrackCount(0) == static_cast<int>(Deck().tracks.size()))
            EXPECT_TRUE(Agrees(md().Record(0), !complete));
        else
            EXPECT_FALSE(complete);
        // md1.db holds the disc only when it was read in full, and then as the deck has it.
        if (md().GetRecordNumber() >= 0) {
            EXPECT_TRUE(complete);
            CDiscRecord r;
            r.InitSets(2);
            ASSERT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), r), 0);
            EXPECT_TRUE(Agrees(r, false));
        }
    }

    // A clean run over the same md1.db reads the deck as it is now.
    void ExpectCleanRunCorrects() {
        SimLibrary now;
        now.bHasMd = true;
        now.mdDisc = Deck();
        Run(now);
        ASSERT_EQ(md().Initialise(), 0);
        EXPECT_EQ(md().GetReadError(), 0);
        EXPECT_TRUE(md().IsTextComplete(0));
        EXPECT_TRUE(Agrees(md().Record(0), false));
        if (!Deck().tracks.empty()) {
            ASSERT_GE(md().GetRecordNumber(), 0);
            CDiscRecord r;
            r.InitSets(2);
            ASSERT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), r), 0);
            EXPECT_TRUE(Agrees(r, false));
        }
    }

    // Runs `op` once on a clean line to count its requests, then once per request with that
    // request's reply lost, checking the rule, the waits and a clean run after each.
    void ForEachLostReply(const std::function<void()>& op, bool settle) {
        RunLossy(Library());
        ASSERT_EQ(md().Initialise(), 0);
        const size_t from = sim->ReceivedFrames().size();
        const uint32_t t0 = clock.TickMs();
        op();
        const uint32_t clean = clock.TickMs() - t0;
        if (settle) Settle();
        const size_t requests = sim->ReceivedFrames().size() - from;
        ASSERT_GT(requests, 0u);
        for (size_t k = 0; k < requests; ++k) {
            SCOPED_TRACE("reply to request " + std::to_string(k) + " lost");
            FreshFolder();
            RunLossy(Library());
            ASSERT_EQ(md().Initialise(), 0);
            line->DropReplyTo(sim->ReceivedFrames().size() + k);
            const uint32_t start = clock.TickMs();
            op();
            EXPECT_LE(clock.TickMs() - start, clean + kReplyTimeoutMs + 1500);
            if (settle) Settle();
            ExpectAgreesOrNotRead();
            ExpectCleanRunCorrects();
        }
    }
};

TEST_F(MdLostReply, FirstReadOfAnUnknownDisc) {
    RunLossy(Library());
    uint32_t t0 = clock.TickMs();
    const size_t from = sim->ReceivedFrames().size();
    ASSERT_EQ(md().Initialise(), 0);
    const uint32_t clean = clock.TickMs() - t0;
    const size_t requests = sim->ReceivedFrames().size() - from;
    // Lost, or refused by the deck (5:03) in place of its answer.
    for (uint16_t instead : {uint16_t{0}, uint16_t{0x0503}}) {
        for (size_t k = 0; k < requests; ++k) {
            SCOPED_TRACE("reply to request " + std::to_string(k) + (instead ? " refused" : " lost"));
            FreshFolder();
            RunLossy(Library());
            line->ReplaceReplyTo(sim->ReceivedFrames().size() + k, instead);
            t0 = clock.TickMs();
            md().Initialise();
            EXPECT_LE(clock.TickMs() - t0, clean + kReplyTimeoutMs + 1000);
            if (md().GetReadError() != 0) {
                EXPECT_FALSE(md().IsTextComplete(0));
            }
            ExpectAgreesOrNotRead();
            ExpectCleanRunCorrects();
        }
    }
}

TEST_F(MdLostReply, TitleWrite) {
    for (int set : {CMdUnit::kKana, CMdUnit::kKanji}) {
        SCOPED_TRACE(set == CMdUnit::kKana ? "kana" : "kanji");
        ForEachLostReply(
            [&] {
                std::string title = set == CMdUnit::kKana ? std::string(36, 'N') : "New title";
                md().SetTrackTitle(set, 2, title, 0);
            },
            true);
    }
}

TEST_F(MdLostReply, Edits) {
    struct Case {
        const char* name;
        std::function<void()> op;
    } cases[] = {
        {"erase 3", [this] { md().EraseTrack(3); }},
        {"erase 5 then 3", [this] { if (md().EraseTrack(5) == 0) md().EraseTrack(3); }},
        {"erase the disc", [this] { md().EraseTrack(0); }},
        {"move 1 to 3", [this] { md().MoveTrack(1, 3); }},
        {"combine 2 and 5", [this] { if (md().CombineRehearse(2, 5) == 0) md().CombineExecute(2, 5); }},
        {"divide track 4", [this] {
             md().Cue(0, 4);
             Settle(1000);
             md().m_nTrack = 4;
             if (md().DivideStart() == 0 && md().DivideStep(1) == 0) md().DivideExecute();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForEachLostReply(c.op, true);
    }
}

}  // namespace
