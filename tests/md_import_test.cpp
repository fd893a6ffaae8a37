// Titles imported from a file onto the simulated MD deck: the preview asks the deck only for its
// room and writes nothing, and what it foretells about the room is what the deck then does.
#include "deck_fixture.h"

#include <filesystem>
#include <string>

#include "link/link_codec.h"
#include "link/link_requests.h"
#include "md/md_unit.h"
#include "sim/sim_md_deck.h"
#include "export/title_import.h"
#include "text/title_text.h"

namespace {

// An MD of `tracks` tracks titled "Track t" in both kinds (the kanji titles full-width), disc
// "DISC", with text memories of the given sizes.
SimLibrary MdLibrary(int tracks, int kanaMemory, int kanjiMemory) {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc disc;
    disc.strKana = "DISC";
    disc.strTitle = PcToUnitCodes(ToFullWidth("DISC"));
    disc.nKanaTextCapacity = kanaMemory;
    disc.nKanjiTextCapacity = kanjiMemory;
    for (int t = 1; t <= tracks; ++t) {
        SimTrack tr;
        tr.nSeconds = 180 + t;
        tr.strKana = "Track " + std::to_string(t);
        tr.strTitle = PcToUnitCodes(ToFullWidth(tr.strKana));
        disc.tracks.push_back(tr);
    }
    lib.mdDisc = disc;
    return lib;
}

class MdImport : public DeckFixture {
protected:
    CMdUnit& md() { return doc->Md(); }
    const SimMdDisc& Deck() { return *sim->Md()->Disc(); }

    // The preview as the command-line tool makes it: one request for the disc title's room.
    ImportPreview Preview(const std::string& file, ImportTarget target) {
        uint16_t room = 0;
        EXPECT_EQ(RequestTrackValue(Link().nPort, kAddrMdDeck, target == ImportTarget::MdKanji ? 1 : 0, 0, &room), 0);
        const ImportedTitles titles = ParseTitleImport(file, target);
        EXPECT_TRUE(titles.problems.empty());
        return PreviewTitleImport(titles, md().Record(0), md().GetTrackCount(0), target, room);
    }
    // Writes the rows in order through the deck's title operations, up to the first refusal:
    // the row it stopped at (or null) and the deck's code.
    const ImportRow* Apply(const ImportPreview& p, int set, int* code) {
        for (const ImportRow& row : p.rows) {
            if (row.action != ImportAction::Write && row.action != ImportAction::Refused) continue;
            std::string text = row.strFile;
            *code = row.item == ImportItem::DiscTitle ? md().SetDiscTitle(set, text, 0)
                                                      : md().SetTrackTitle(set, row.nTrack, text, 0);
            if (*code < 0) return &row;
        }
        *code = 0;
        return nullptr;
    }
    // Title writes (0x0470-0x0477) the program sent to the MD deck from frame `from` on.
    int TitleWrites(size_t from) const {
        int n = 0;
        const auto& frames = sim->ReceivedFrames();
        for (size_t i = from; i < frames.size(); ++i) {
            if (frames[i].size() < 5 || static_cast<uint8_t>(frames[i][3]) != UnitBusAddressTo(5)) continue;
            const int command = WireToCommand(LinkFamily::Md, static_cast<uint8_t>(frames[i][4]));
            if (command >= 0x0470 && command <= 0x0477) ++n;
        }
        return n;
    }
};

TEST_F(MdImport, ThePreviewWritesNothingAndTheDeckStopsWhereItForetoldNoRoom) {
    // Kana memory of 60 units: "DISC" (4) and four tracks "Track n" (7 each).
    Run(MdLibrary(4, 60, 1792));
    ASSERT_EQ(md().Initialise(), 0);
    const SimMdDisc before = Deck();
    const size_t from = sim->ReceivedFrames().size();
    const std::string file = "Intro\nA much longer second title\nThird title is long\n4\nBonus\n";
    const ImportPreview p = Preview(file, ImportTarget::MdKana);
    EXPECT_EQ(TitleWrites(from), 0);
    EXPECT_EQ(Deck(), before);
    std::string kana;
    md().GetTrackTitle(1, 1, kana, 0);
    EXPECT_EQ(kana, "Track 1");

    ASSERT_EQ(p.rows.size(), 5u);
    EXPECT_EQ(p.rows[2].action, ImportAction::Refused);
    EXPECT_EQ(p.rows[2].nCode, kMdErrKanaFull);
    EXPECT_EQ(p.rows[4].action, ImportAction::NoSuchTrack);

    int code = 0;
    const ImportRow* stopped = Apply(p, 1, &code);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->nTrack, 3);
    EXPECT_EQ(code, kMdErrKanaFull);
    EXPECT_GT(TitleWrites(from), 0);
    EXPECT_EQ(Deck().tracks[0].strKana, "Intro");
    EXPECT_EQ(Deck().tracks[1].strKana, "A much longer second title");
    EXPECT_EQ(Deck().tracks[2].strKana, "Track 3");
    EXPECT_EQ(Deck().tracks[3].strKana, "Track 4");
}

// A file that fits leaves on the deck the room the preview said it would, for either kind.
TEST_F(MdImport, TheRoomLeftIsWhatThePreviewSaid) {
    struct Case {
        ImportTarget target;
        int set;
        int kind;  // of the capacity request
        std::string file;
    };
    const Case cases[] = {
        {ImportTarget::MdKana, 1, 0, ",\"Summer [Drive]\",027'53\",\n  2,\"ｳﾐﾍﾞ\",004'38\",\n  3,\"x\",--'--\",\n"},
        {ImportTarget::MdKanji, 0, 1, ",\"Summer\",027'53\",\n  1,\"\x89\xC4\",004'38\",\n  3,\"A\",--'--\",\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // A program folder of its own: the same disc is not to be found in md1.db.
        doc.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Run(MdLibrary(3, 120, 120));
        ASSERT_EQ(md().Initialise(), 0);
        const ImportPreview p = Preview(c.file, c.target);
        ASSERT_TRUE(p.bCapacity);
        EXPECT_EQ(p.nCapacity, 120);
        EXPECT_EQ(p.Count(ImportAction::Write), 3);
        int code = 0;
        EXPECT_EQ(Apply(p, c.set, &code), nullptr) << code;
        uint16_t room = 0;
        ASSERT_EQ(RequestTrackValue(Link().nPort, kAddrMdDeck, c.kind, 0, &room), 0);
        std::string disc;
        md().GetDiscTitle(c.set, disc, 0);
        const int discTakes = c.target == ImportTarget::MdKana ? EncodedLength(disc)
                                                               : static_cast<int>(PcToUnitCodes(disc).size());
        EXPECT_EQ(room - discTakes, p.nLeft);
    }
}

}  // namespace
