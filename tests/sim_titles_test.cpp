// Titles written to the units in chunks, stored there and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_cd_unit.h"
#include "sim/sim_md_deck.h"
#include "text/title_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

SimLibrary Library() {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc md;
    md.tracks.resize(3);
    for (SimTrack& t : md.tracks) t.nSeconds = 200;
    lib.mdDisc = md;
    lib.nCdSlots = 5;
    SimCdDisc cd;
    cd.nSlot = 1;
    cd.tracks.resize(2);
    for (SimTrack& t : cd.tracks) t.nSeconds = 150;
    lib.cdDiscs = {cd};
    return lib;
}

// A title text of n bytes, none of them zero.
std::string Text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
    return s;
}

struct Chunk {
    uint16_t command;
    Bytes data;
};

// The chunks of a title write as the program sends them: a first chunk [n, kind, 0, 14 bytes]
// (extended text protocol) or [n, 16 bytes] (old protocol), further chunks [i, 16 bytes], 17
// data bytes each; a text that fills its last chunk is followed by an empty one.
std::vector<Chunk> WriteChunks(bool extended, uint16_t first, uint16_t next, int n, int kindByte,
                               const std::string& text) {
    std::vector<Chunk> chunks;
    Bytes head = extended ? Bytes{uint8_t(n), uint8_t(kindByte), 0} : Bytes{uint8_t(n)};
    size_t room = 17 - head.size(), pos = 0;
    for (int i = 1;; ++i) {
        Bytes d = head;
        const size_t take = std::min(room, text.size() - pos);
        d.insert(d.end(), text.begin() + pos, text.begin() + pos + take);
        pos += take;
        d.resize(17, 0);
        chunks.push_back({i == 1 ? first : next, d});
        if (take < room) break;
        head = {uint8_t(i + 1)};
        room = 16;
    }
    return chunks;
}

// Writes a title chunk by chunk, each after the acceptance of the one before; returns the
// category:code answered to each chunk. The MD's new disc information that follows a stored
// title (sim_md_editing_test) is waited for and left out.
std::vector<uint16_t> Write(LineProbe& probe, uint16_t address, const std::vector<Chunk>& chunks) {
    std::vector<uint16_t> answers;
    auto keep = [&answers](const std::vector<LinkFrame>& frames) {
        for (const LinkFrame& f : frames)
            if (f.CatCode() != 0x0460) answers.push_back(f.CatCode());
    };
    for (const Chunk& c : chunks) {
        EXPECT_TRUE(probe.Send(address, c.command, c.data));
        keep(probe.Wait(200));
    }
    keep(probe.Wait(600));
    return answers;
}

uint16_t Room(LineProbe& probe, int kanji, int track) {
    const auto f = probe.Ask(kAddrMd1, 0x0455, {uint8_t(kanji), uint8_t(track)});
    EXPECT_EQ(f.size(), 1u);
    return f.size() == 1 ? uint16_t(f[0].Data()[2] * 256 + f[0].Data()[3]) : 0xFFFF;
}

// Reads a title the way the program's title reader assembles it: the first chunk's text from
// data byte 3, at most 14 bytes; further chunks' from data byte 1, at most 16; the title ends
// with the first chunk shorter than it can hold. Returns the category:code of the first answer.
uint16_t Read(LineProbe& probe, uint16_t address, uint16_t command, const Bytes& request, std::string& text) {
    text.clear();
    EXPECT_TRUE(probe.Send(address, command, request));
    const std::vector<LinkFrame> frames = probe.Wait(2000);
    if (frames.empty()) return 0;
    const uint16_t first = frames[0].CatCode();
    if ((first >> 8) != 0x04 || first == 0x0485 || first == 0x0486) return first;  // no title
    bool ended = false;
    for (size_t i = 0; i < frames.size() && !ended; ++i) {
        if (i > 0) {
            EXPECT_EQ(frames[i].CatCode(), first + 1) << "a further chunk";
        }
        const uint8_t* d = frames[i].Data();
        const size_t from = i == 0 ? 3 : 1, room = i == 0 ? 14 : 16;
        size_t len = 0;
        while (len < room && from + len < 17 && d[from + len] != 0) ++len;
        text.append(reinterpret_cast<const char*>(d + from), len);
        if (len < room) {
            EXPECT_EQ(i + 1, frames.size()) << "chunks after the end of the title";
            ended = true;
        }
    }
    // Without a chunk shorter than full the program would wait for more until it times out.
    EXPECT_TRUE(ended) << "the title never ends";
    return first;
}

}  // namespace

TEST(SimTitles, MdStoresChunkedWritesAndReadsThemBackInTheExtendedProtocol) {
    for (size_t len : {0u, 1u, 13u, 14u, 15u, 29u, 30u, 31u, 46u, 120u}) {
        KestrelSystem sys(Library());
        LineProbe probe(sys);
        const std::string kanji = Text(len), kana = Text(len + 1).substr(1);
        // Disc title in kanji (kind byte 2), track 2's title in kana (kind byte 0).
        const auto discChunks = WriteChunks(true, 0x0474, 0x0475, 1, 2, kanji);
        const auto trackChunks = WriteChunks(true, 0x0476, 0x0477, 2, 0, kana);
        EXPECT_EQ(Write(probe, kAddrMd1, discChunks), std::vector<uint16_t>(discChunks.size(), 0x0487)) << len;
        EXPECT_EQ(Write(probe, kAddrMd1, trackChunks), std::vector<uint16_t>(trackChunks.size(), 0x0487)) << len;
        EXPECT_EQ(discChunks.size(), len < 14 ? 1u : 2 + (len - 14) / 16) << len;

        const SimMdDisc& disc = *sys.Md()->Disc();
        EXPECT_EQ(disc.strTitle, kanji);
        EXPECT_TRUE(disc.strKana.empty());
        EXPECT_EQ(disc.tracks[1].strKana, kana);
        EXPECT_TRUE(disc.tracks[1].strTitle.empty());

        std::string text;
        // Disc title [slot, 1 kanji / 0 kana]; track title [track, 1 / 0].
        EXPECT_EQ(Read(probe, kAddrMd1, 0x044D, {1, 1}, text), len ? 0x0458 : 0x0485) << len;
        EXPECT_EQ(text, kanji);
        EXPECT_EQ(Read(probe, kAddrMd1, 0x044E, {2, 0}, text), len ? 0x045A : 0x0486) << len;
        EXPECT_EQ(text, kana);
        EXPECT_EQ(Read(probe, kAddrMd1, 0x044D, {1, 0}, text), 0x0485);
        EXPECT_EQ(Read(probe, kAddrMd1, 0x044E, {2, 1}, text), 0x0486);
        EXPECT_EQ(Read(probe, kAddrMd1, 0x044E, {4, 1}, text), 0x0486);  // no track 4
    }
}

TEST(SimTitles, CdUnitStoresTitlesOfTheOldProtocolAndReadsThemBack) {
    for (size_t len : {0u, 15u, 16u, 17u, 32u, 100u}) {
        KestrelSystem sys(Library());
        LineProbe probe(sys);
        const std::string title = Text(len);
        const auto chunks = WriteChunks(false, 0x0470, 0x0471, 1, 0, title);
        EXPECT_EQ(chunks.size(), 1 + len / 16) << len;
        EXPECT_EQ(Write(probe, kAddrCd1, chunks), std::vector<uint16_t>(chunks.size(), 0x0487)) << len;
        EXPECT_EQ(sys.Cd()->Disc(1)->strTitle, title);

        std::string text;
        EXPECT_EQ(Read(probe, kAddrCd1, 0x0448, {1}, text), len ? 0x0448 : 0x0485) << len;
        EXPECT_EQ(text, title);
    }
    // A track title fits one chunk of the old protocol only.
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    EXPECT_EQ(Write(probe, kAddrCd1, WriteChunks(false, 0x0472, 0, 2, 0, "Northern Pier")), std::vector<uint16_t>{0x0487});
    std::string text;
    EXPECT_EQ(Read(probe, kAddrCd1, 0x044A, {2}, text), 0x044A);
    EXPECT_EQ(text, "Northern Pier");
    // The flags now tell the program that the disc has texts.
    const auto flags = probe.Ask(kAddrCd1, 0x0421);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].Data()[0], 0x20);
}

TEST(SimTitles, EachTitleKindHasItsOwnTextMemoryThatFillsUpAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* what;
        int kindByte;        // of the title write
        int kanji;           // of the capacity request
        std::string first;   // track 1's title at the start
        uint16_t room;       // what is left for any other title
        std::string longer;  // one unit more than track 1 may take once the rest is full
    };
    const Case cases[] = {
        {"kanji: bytes", 2, 1, Text(10), 30, Text(11)},
        // Half-width katakana take two units and one for each change of kind: 4 * 2 + 1.
        {"kana: units", 0, 0, "\xB1\xB2\xB3\xB4", 31, "\xB1\xB2\xB3\xB4\xB5"},
    };
    for (const Case& c : cases) {
        SimLibrary lib = Library();
        lib.mdDisc->nKanjiTextCapacity = lib.mdDisc->nKanaTextCapacity = 40;
        (c.kanji ? lib.mdDisc->tracks[0].strTitle : lib.mdDisc->tracks[0].strKana) = c.first;
        KestrelSystem sys(std::move(lib));
        LineProbe probe(sys);
        auto write = [&](int track, const std::string& text) {
            return Write(probe, kAddrMd1, WriteChunks(true, 0x0476, 0x0477, track, c.kindByte, text));
        };
        auto title = [&](int track) {
            const SimTrack& t = sys.Md()->Disc()->tracks[size_t(track - 1)];
            return c.kanji ? t.strTitle : t.strKana;
        };
        // What a title may take: the memory less every other title of its kind.
        EXPECT_EQ(Room(probe, c.kanji, 2), c.room) << c.what;
        EXPECT_EQ(Room(probe, c.kanji, 0), c.room) << c.what;  // the disc title
        // One more: every chunk but the last is taken, the last refused, nothing stored.
        const auto tooLong = write(2, Text(c.room + 1));
        ASSERT_EQ(tooLong.size(), 3u) << c.what;
        EXPECT_EQ(tooLong, (std::vector<uint16_t>{0x0487, 0x0487, 0x0503})) << c.what;
        EXPECT_TRUE(title(2).empty()) << c.what;
        // Exactly the room fits, and the memory is full for the others.
        EXPECT_EQ(write(2, Text(c.room)).back(), 0x0487) << c.what;
        EXPECT_EQ(title(2), Text(c.room)) << c.what;
        EXPECT_EQ(Room(probe, c.kanji, 3), 0) << c.what;
        EXPECT_EQ(write(3, "x").back(), 0x0503) << c.what;
        // A title may always be rewritten in the room of its own text, not in more.
        EXPECT_EQ(Room(probe, c.kanji, 1), 40 - c.room) << c.what;
        EXPECT_EQ(write(1, c.first).back(), 0x0487) << c.what;
        EXPECT_EQ(write(1, c.longer).back(), 0x0503) << c.what;
        EXPECT_EQ(title(1), c.first) << c.what;
        // The other kind's memory is untouched.
        EXPECT_EQ(Room(probe, 1 - c.kanji, 3), 40) << c.what;
    }
    // A title for a track the disc does not have is refused too.
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    EXPECT_EQ(Write(probe, kAddrMd1, WriteChunks(true, 0x0476, 0x0477, 9, 0, "x")).back(), 0x0503);
}

TEST(SimTitles, ChunksOutOfTurnAreRefusedAndTheUnfinishedTitleForgotten) {
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    auto chunks = WriteChunks(true, 0x0474, 0x0475, 1, 2, Text(40));
    ASSERT_EQ(chunks.size(), 3u);
    chunks[1].data[0] = 3;  // number 2 skipped
    EXPECT_EQ(Write(probe, kAddrMd1, chunks), (std::vector<uint16_t>{0x0487, 0x0503, 0x0503}));
    EXPECT_TRUE(sys.Md()->Disc()->strTitle.empty());
    // A disc title's chunk does not continue a track title.
    auto mixed = WriteChunks(true, 0x0476, 0x0477, 1, 2, Text(20));
    mixed[1].command = 0x0475;
    EXPECT_EQ(Write(probe, kAddrMd1, mixed), (std::vector<uint16_t>{0x0487, 0x0503}));
}

TEST(SimTitles, DeckWithoutTheExtendedProtocolDoesNotKnowItsCommands) {
    KestrelSystem sys(Library());
    sys.SetExtendedText(false);
    LineProbe probe(sys);
    const auto caps = probe.Ask(kAddrMd1, 0x0410);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].Data()[1], 0x00);
    for (uint16_t command : {0x044D, 0x044E, 0x0474, 0x0476}) {
        const auto answer = probe.Ask(kAddrMd1, command, {1, 1});
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0].CatCode(), 0x0502) << std::hex << command;
    }
}

TEST(SimTitles, DemoDiscGivesBackItsKanjiTitleInTheDecksCodes) {
    KestrelSystem sys(DemoLibrary());
    LineProbe probe(sys);
    std::string text;
    ASSERT_EQ(Read(probe, kAddrMd1, 0x044E, {5, 1}, text), 0x045A);
    EXPECT_EQ(text, DemoLibrary().mdDisc->tracks[4].strTitle);
    // Back on the PC side the deck's circled one is the PC's again.
    EXPECT_EQ(UnitToPcCodes(text).substr(UnitToPcCodes(text).size() - 2), "\x87\x40");
    ASSERT_EQ(Read(probe, kAddrMd1, 0x044E, {1, 0}, text), 0x045A);
    EXPECT_EQ(text, "\xB3\xD0\xCD\xDE\xC9 \xCF\xC1\xCD");  // ｳﾐﾍﾞﾉ ﾏﾁﾍ
}
