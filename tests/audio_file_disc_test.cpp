// The PC's audio files as a disc: reading a folder, a playlist and a cue sheet into tracks and
// titles, playing them as the PC's drive plays a CD (on the null output and the virtual clock),
// the mixer check of the PCM line, and dubbing them to the simulated MD.
#include <algorithm>
#include <iterator>

#include "audio_tone_files.h"
#include "cp932_text.h"
#include "deck_fixture.h"

#include "link/link_dispatch.h"
#include "md/md_unit.h"
#include "platform/audio_file_cd.h"
#include "platform/fake_mixer.h"
#include "platform/null_pcm_player.h"
#include "resources/strings.h"
#include "sim/sim_md_deck.h"
#include "units/mixer_check.h"
#include "units/title_db.h"

namespace {

namespace fs = std::filesystem;

class AudioFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = MakeTestDir("tessaline_files_");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Tone(const std::string& name, double seconds, const ToneTags& tags = {}, int format = SF_FORMAT_FLAC,
                  int rate = 44100, int channels = 2) {
        const fs::path p = dir / name;
        EXPECT_TRUE(WriteTone(p, seconds, format, rate, channels)) << name;
        if (!tags.title.empty() || !tags.album.empty() || !tags.artist.empty()) {
            EXPECT_TRUE(TagFile(p, tags)) << name;
        }
        return p;
    }
    // Two tracks: 2 s of stereo at 44.1 kHz with a kanji title and the album's tags, and 1.5 s
    // of mono at 22.05 kHz.
    void TwoTracks() {
        Tone("01 harbour.flac", 2.0, {"夜の港", "港の灯", "Kaito Ensemble", "Kaito"});
        Tone("02 pier.flac", 1.5, {"Night Pier", "港の灯", "", "Mina"}, SF_FORMAT_FLAC, 22050, 1);
    }
    static std::vector<int> Sectors(const AudioFileDisc& disc) {
        std::vector<int> v;
        for (const auto& t : disc.Tracks()) v.push_back(t.nSectors);
        return v;
    }
    static std::vector<std::string> Titles(const AudioFileDisc& disc) {
        std::vector<std::string> v;
        for (const auto& t : disc.Tracks()) v.push_back(Utf8(t.strTitle));
        return v;
    }
};

// A folder: its audio files in name order, a damaged one named and left out, what is not audio
// ignored; titles from the tags (the file name where there is none), the disc from the album.
TEST_F(AudioFiles, AFolderIsReadIntoTracksWithTheirLengthsAndTitles) {
    TwoTracks();
    WriteText(dir / "03 broken.flac", "fLaC this is no sound at all");
    WriteText(dir / "cover.jpg", "not audio");
    Tone("04 wave.wav", 1.0, {}, SF_FORMAT_WAV);

    AudioFileDisc disc;
    ASSERT_TRUE(disc.Load(dir.string())) << disc.Reason();
    EXPECT_EQ(Sectors(disc), (std::vector<int>{150, 113, 75}));
    EXPECT_EQ(Titles(disc), (std::vector<std::string>{"夜の港", "Night Pier", "04 wave"}));
    EXPECT_EQ(Utf8(disc.Title()), "港の灯");
    EXPECT_EQ(disc.Artist(), "Kaito Ensemble");
    ASSERT_EQ(disc.Problems().size(), 1u);
    EXPECT_NE(disc.Problems()[0].find("03 broken.flac: cannot be played"), std::string::npos) << disc.Problems()[0];

    AudioFileDisc empty;
    fs::create_directories(dir / "nothing");
    EXPECT_FALSE(empty.Load((dir / "nothing").string()));
    EXPECT_NE(empty.Reason().find("no audio file that can be played"), std::string::npos);
}

// A playlist names files beside it; a cue sheet cuts one file into tracks at its indexes and
// titles them from its own lines. Which paths are files at all, and which a drive or an image.
TEST_F(AudioFiles, APlaylistAndACueSheetAreDiscsToo) {
    TwoTracks();
    WriteText(dir / "list.m3u8", "\xEF\xBB\xBF#EXTM3U\n02 pier.flac\n# a comment\ngone.flac\n" +
                                     (dir / "01 harbour.flac").string() + "\n");
    AudioFileDisc list;
    ASSERT_TRUE(list.Load((dir / "list.m3u8").string())) << list.Reason();
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Night Pier", "夜の港"}));
    ASSERT_EQ(list.Problems().size(), 1u);
    EXPECT_NE(list.Problems()[0].find("gone.flac"), std::string::npos);

    Tone("side.wav", 6.0, {}, SF_FORMAT_WAV);
    WriteText(dir / "side.cue",
              "PERFORMER \"Kaito Ensemble\"\nTITLE \"Side A\"\nFILE \"side.wav\" WAVE\n"
              "  TRACK 01 AUDIO\n    TITLE \"Dawn\"\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    TITLE \"Noon\"\n    INDEX 00 00:01:70\n    INDEX 01 00:02:00\n"
              "  TRACK 03 AUDIO\n    TITLE \"Dusk\"\n    INDEX 01 00:04:30\n");
    AudioFileDisc cue;
    ASSERT_TRUE(cue.Load((dir / "side.cue").string())) << cue.Reason();
    EXPECT_EQ(Sectors(cue), (std::vector<int>{150, 180, 120}));
    EXPECT_EQ(Titles(cue), (std::vector<std::string>{"Dawn", "Noon", "Dusk"}));
    EXPECT_EQ(cue.Title(), "Side A");
    EXPECT_EQ(cue.Artist(), "Kaito Ensemble");

    WriteText(dir / "image.cue", "FILE \"image.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    const std::pair<fs::path, bool> kinds[] = {{dir, true},
                                               {dir / "list.m3u8", true},
                                               {dir / "side.cue", true},
                                               {dir / "01 harbour.flac", true},
                                               {dir / "image.cue", false},
                                               {"/dev/sr0", false}};
    for (const auto& [path, files] : kinds) EXPECT_EQ(AudioFileDisc::IsFileSource(path.string()), files) << path;
}

// A character the MD's code page lacks is left out of the title and named; the rest stays.
TEST_F(AudioFiles, ACharacterTheCodePageLacksIsLeftOutAndNamed) {
    Tone("01.flac", 1.0, {"Café ♫ 夜", "Ænima", "", ""});
    AudioFileDisc disc;
    ASSERT_TRUE(disc.Load(dir.string()));
    EXPECT_EQ(Utf8(disc.Tracks()[0].strTitle), "Caf  夜");
    EXPECT_EQ(Utf8(disc.Title()), "nima");
    ASSERT_EQ(disc.Problems().size(), 3u);
    EXPECT_EQ(disc.Problems()[0],
              "the title of track 1: the character \"é\" has no code in the MD's character set and is left out");
    EXPECT_NE(disc.Problems()[1].find("\"♫\""), std::string::npos);
    EXPECT_NE(disc.Problems()[2].find("the disc title: the character \"Æ\""), std::string::npos);
}

// --- playing ----------------------------------------------------------------------------------

class AudioFilePlay : public AudioFiles {
protected:
    VirtualClock clock;
    NullPcmPlayer player{clock};
    AudioFileCd cd{player};
    AudioCdStatus Status() {
        AudioCdStatus st;
        EXPECT_EQ(cd.GetStatus(st), 0);
        return st;
    }
    std::vector<PlayEnd> Ended() {
        std::vector<PlayEnd> v;
        PlayEnd why;
        while (cd.TakePlayEnded(&why)) v.push_back(why);
        return v;
    }
};

// A play runs over the file boundary (and a change of rate and channels) to the end, with the
// position in sectors as the clock goes, every frame decoded once, and one "completed".
TEST_F(AudioFilePlay, APlayRunsThroughEveryFileToTheEnd) {
    TwoTracks();
    ASSERT_EQ(cd.Open(dir.string()), 0) << cd.Reason();
    AudioCdToc toc;
    ASSERT_EQ(cd.ReadToc(toc), 0);
    EXPECT_EQ(toc.nLastTrack, 2);
    EXPECT_EQ(toc.nLeadOut, 263);
    AudioCdTitles titles;
    ASSERT_EQ(cd.ReadTitles(titles), 0);
    EXPECT_EQ(titles.tracks, (std::vector<std::string>{Sjis("夜の港"), "Night Pier"}));
    EXPECT_TRUE(cd.PlaysThroughPcm());

    ASSERT_EQ(cd.Play(0), 0);
    clock.SleepMs(1000);
    AudioCdStatus st = Status();
    EXPECT_EQ(st.mode, AudioCdMode::Playing);
    EXPECT_EQ(st.nSector, 75);
    EXPECT_EQ(st.nTrack, 1);
    clock.SleepMs(1500);
    st = Status();
    EXPECT_EQ(st.nTrack, 2);
    EXPECT_EQ(st.nInTrack, 37);
    EXPECT_TRUE(Ended().empty());
    clock.SleepMs(1000);
    EXPECT_EQ(Status().mode, AudioCdMode::Stopped);
    EXPECT_EQ(Ended(), std::vector<PlayEnd>{PlayEnd::Completed});
    EXPECT_EQ(player.FramesRead(), 88200 + 33075);
}

// Pause, seek, a new play over a running one and the tray end a play exactly once each, as the
// drive's do; a play from the middle of track 2 starts there.
TEST_F(AudioFilePlay, TheKeysEndAPlayOnceAndKeepThePosition) {
    TwoTracks();
    ASSERT_EQ(cd.Open(dir.string()), 0);
    ASSERT_EQ(cd.Play(150 + 30), 0);
    clock.SleepMs(400);
    ASSERT_EQ(cd.Pause(), 0);
    AudioCdStatus st = Status();
    EXPECT_EQ(st.mode, AudioCdMode::Paused);
    EXPECT_EQ(st.nSector, 210);
    clock.SleepMs(5000);
    EXPECT_EQ(Status().nSector, 210);
    EXPECT_EQ(Ended(), std::vector<PlayEnd>{PlayEnd::Aborted});

    ASSERT_EQ(cd.Play(10), 0);
    ASSERT_EQ(cd.Play(20), 0);
    ASSERT_EQ(cd.Seek(100), 0);
    EXPECT_EQ(Ended(), (std::vector<PlayEnd>{PlayEnd::Superseded, PlayEnd::Aborted}));
    EXPECT_EQ(Status().mode, AudioCdMode::Stopped);
    EXPECT_EQ(Status().nSector, 100);
    EXPECT_EQ(cd.Play(263), kCdErrOutOfRange);

    ASSERT_EQ(cd.Play(0), 0);
    ASSERT_EQ(cd.OpenTray(), 0);
    EXPECT_EQ(Status().mode, AudioCdMode::TrayOpen);
    EXPECT_EQ(cd.Play(0), kCdErrNotReady);
    ASSERT_EQ(cd.CloseTray(), 0);
    EXPECT_EQ(Status().mode, AudioCdMode::Stopped);
    EXPECT_EQ(Ended(), std::vector<PlayEnd>{PlayEnd::Aborted});
}

// A file damaged after the disc was read plays as silence for its length, is named in plain
// words, and the tracks after it play where they should.
TEST_F(AudioFilePlay, AFileDamagedAfterReadingIsSilenceAndNamed) {
    TwoTracks();
    ASSERT_EQ(cd.Open(dir.string()), 0);
    WriteText(dir / "01 harbour.flac", "gone bad");
    ASSERT_EQ(cd.Play(0), 0);
    clock.SleepMs(2100);
    EXPECT_EQ(Status().nTrack, 2);
    EXPECT_NE(cd.TakePlayProblem().find("track 1: 01 harbour.flac: cannot be played"), std::string::npos);
    clock.SleepMs(2000);
    EXPECT_EQ(Ended(), std::vector<PlayEnd>{PlayEnd::Completed});
}

// The PCM line carries the files' sound: a muted "Wave" line is the warning, no such line no
// result.
TEST(PcmMixerCheck, TheWaveLineMustPlay) {
    const std::pair<std::vector<MixerLine>, int> cases[] = {
        {{MixerLine{"CD", false, true, true, false, true}, MixerLine{"Wave", false, true, true, false, false}}, 0},
        {{MixerLine{"CD", false, true, true, false, false}, MixerLine{"Wave", false, true, true, false, true}}, 4},
        {{MixerLine{"CD", false, true, true, false, false}}, -1},
        {{MixerLine{"Wave", true, false, false, false, false}}, 4},  // unreadable counts as muted
    };
    for (const auto& [lines, expect] : cases) {
        FakeMixer mixer;
        mixer.destinations = {lines};
        EXPECT_EQ(CheckPcmMixer(mixer), expect) << lines.size();
        EXPECT_FALSE(mixer.bOpen);
    }
}

// --- dubbing ----------------------------------------------------------------------------------

class AudioFileDubbing : public DeckFixture {
protected:
    fs::path files;
    std::unique_ptr<NullPcmPlayer> player;
    std::unique_ptr<AudioFileCd> drive;
    CMdUnit& md() { return doc->Md(); }

    void SetUp() override {
        DeckFixture::SetUp();
        files = fs::path(folder) / "music";
        fs::create_directories(files);
    }
    void Up() {
        doc.reset();
        player = std::make_unique<NullPcmPlayer>(clock);
        drive = std::make_unique<AudioFileCd>(*player);
        SimLibrary lib;
        lib.bHasMd = true;
        lib.mdDisc = SimMdDisc{};
        Start(lib);
        doc = std::make_unique<CDeckDocument>(host, folder, drive.get());
        Link().plat.units = doc.get();
        ASSERT_EQ(LinkOpen(1), 0);
        doc->PcDrive()->SetDevice(files.string());
        ASSERT_EQ(doc->PcDrive()->Open(), 0) << doc->PcDrive()->Reason();
        ASSERT_EQ(doc->PcCd()->Initialise(), 0);
        ASSERT_EQ(md().Initialise(), 0);
        doc->RunLink(messages, 1000);
    }
    void Follow(uint32_t limitMs = 600000) {
        for (uint32_t waited = 0; waited < limitMs; waited += 1000) {
            doc->RunLink(messages, 1000);
            if (md().GetRecState() == 0 && waited > 2000) break;
        }
        doc->RunLink(messages, 2000);
    }
};

// Two files dubbed as a CD's tracks: their lengths, the kanji title in the kanji set and the
// plain one in the kana set, on the deck and in md1.db; the mixer check looks at the PCM line.
TEST_F(AudioFileDubbing, TwoFilesAreDubbedWithTheirTitles) {
    ASSERT_TRUE(WriteTone(files / "01.flac", 8.0));
    ASSERT_TRUE(TagFile(files / "01.flac", {"夜の港", "港の灯", "Kaito Ensemble", ""}));
    ASSERT_TRUE(WriteTone(files / "02.flac", 6.0, SF_FORMAT_FLAC, 22050, 1));
    ASSERT_TRUE(TagFile(files / "02.flac", {"Night Pier", "", "", ""}));
    Up();
    CPcCdUnit& pc = *doc->PcCd();
    EXPECT_EQ(DiscTitle(pc), Sjis("港の灯"));
    EXPECT_EQ(TrackTitle(pc, 1), Sjis("夜の港"));
    EXPECT_EQ(TrackTitle(pc, 2), "Night Pier");

    FakeMixer mixer;
    mixer.destinations = {{MixerLine{"Wave", false, true, true, false, true}}};
    doc->SetMixer(&mixer);
    host.windowOpen[SubWindow::PcCd] = true;
    md().SetShown(true);
    pc.SetTrackAttr(1, kAttrRegistered, 0);
    pc.SetTrackAttr(2, kAttrRegistered, 0);
    ASSERT_EQ(md().RegisterTracks(pc, 0, 0, 0), 0);
    doc->RunLink(messages, 1500);
    ASSERT_EQ(host.inputConfirmations.size(), 1u);
    EXPECT_EQ(host.inputConfirmations[0].first, std::string(str::kInputAnalog) + str::kMixerWaveMuted);
    // A track change to track 1 that the drive's position timer reported while the deck got
    // ready is still queued when the record key is pressed: it is not a skip.
    LinkFrame stale;
    const uint8_t bytes[] = {0x90, 11, 0x70, 0x0A, 4, 0x50, 1, 1, 0, 8, 0xFF};
    std::copy(std::begin(bytes), std::end(bytes), stale.b);
    LinkDispatch(stale);
    md().Transport(1);
    Follow();
    ASSERT_EQ(md().GetRecState(), 0);

    const SimMdDisc& deck = *sim->Md()->Disc();
    ASSERT_EQ(deck.tracks.size(), 2u);
    EXPECT_NEAR(deck.tracks[0].nSeconds, 8, 2);
    EXPECT_NEAR(deck.tracks[1].nSeconds, 6, 2);
    EXPECT_EQ(deck.tracks[1].strKana, "Night Pier");
    std::string kanji;
    md().Record(0).GetText(0, 2, kanji);
    EXPECT_EQ(kanji, Sjis("夜の港"));
    CDiscRecord r;
    r.InitSets(2);
    ASSERT_GE(md().GetRecordNumber(), 0);
    ASSERT_EQ(TitleDbReadRecord(md().GetDbHandle(), md().GetRecordNumber(), r), 0);
    std::string s;
    r.GetText(0, 2, s);
    EXPECT_EQ(s, Sjis("夜の港"));
    r.GetText(1, 3, s);
    EXPECT_EQ(s, "Night Pier");
}

}  // namespace
