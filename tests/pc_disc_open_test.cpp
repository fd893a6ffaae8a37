// Opening the PC's audio files (or another disc image) as the PC-CD deck's disc at run time.
#include "shell/pc_disc_open.h"

#include <gtest/gtest.h>

#include "audio_tone_files.h"
#include "cd_tone_image.h"
#include "cp932_text.h"
#include "deck_fixture.h"
#include "platform/null_pcm_player.h"
#include "platform/pc_cd_audio.h"

namespace {

namespace fs = std::filesystem;

TEST(PcDiscSource, APlaylistOrCueSheetIsItselfAnAudioFileStandsForItsFolder) {
    TestDir dir("pc_disc_");
    const fs::path music = fs::path(dir.Path()) / "music";
    fs::create_directories(music);
    struct Case {
        fs::path chosen, source;
    };
    for (const Case& c : {Case{music, music}, Case{music / "album.M3U", music / "album.M3U"},
                          Case{music / "live.cue", music / "live.cue"}, Case{music / "01 Intro.flac", music}})
        EXPECT_EQ(PcDiscSourceFor(c.chosen.string()), c.source.string()) << c.chosen;
}

class PcDiscOpen : public DeckFixture {
protected:
    std::unique_ptr<PcCdAudio> drive;

    void SetUp() override {
        DeckFixture::SetUp();
        drive = std::make_unique<PcCdAudio>();
        drive->SetPlayer(std::make_unique<NullPcmPlayer>(clock));
        Start(CdLibrary(1, {}));
        doc = std::make_unique<CDeckDocument>(host, folder, drive.get());
        Link().plat.units = doc.get();
        ASSERT_EQ(LinkOpen(1), 0);
    }
};

// No drive at start-up (as on a PC without one): the files open as the deck's disc, and another
// source opened over them replaces them with its own tracks and titles.
TEST_F(PcDiscOpen, FilesOpenWithoutADriveAndAnotherSourceReplacesThem) {
    const fs::path music = fs::path(folder) / "music";
    fs::create_directories(music);
    ASSERT_TRUE(WriteTone(music / "01.flac", 3.0));
    ASSERT_TRUE(TagFile(music / "01.flac", {"夜の港", "港の灯", "", ""}));
    ASSERT_TRUE(WriteTone(music / "02.flac", 2.0));

    PcDiscOpenResult r = OpenPcDisc(*doc, PcDiscSourceFor((music / "02.flac").string()));
    ASSERT_EQ(r.nCode, 0) << r.strReason;
    EXPECT_TRUE(r.bFirstOpen);
    CPcCdUnit& pc = *doc->PcCd();
    EXPECT_EQ(pc.GetTrackCount(0), 2);
    EXPECT_EQ(DiscTitle(pc), Sjis("港の灯"));
    EXPECT_EQ(TrackTitle(pc, 1), Sjis("夜の港"));
    EXPECT_EQ(TrackTitle(pc, 2), "02");  // untagged: its file name
    EXPECT_EQ(pc.GetDbPath(), folder + "/pccd1.db");

    const fs::path image = fs::path(folder) / "image";
    fs::create_directories(image);
    const CdToneImage cd(image, {kCdFramesPerSecond, 2 * kCdFramesPerSecond, kCdFramesPerSecond},
                         {"Night Pier", "", {"", "Lanterns"}});
    r = OpenPcDisc(*doc, cd.Cue());
    ASSERT_EQ(r.nCode, 0) << r.strReason;
    EXPECT_FALSE(r.bFirstOpen);
    EXPECT_EQ(pc.GetTrackCount(0), 3);
    EXPECT_EQ(DiscTitle(pc), "Night Pier");
    EXPECT_EQ(TrackTitle(pc, 2), "Lanterns");

    r = OpenPcDisc(*doc, (fs::path(folder) / "gone").string());
    EXPECT_EQ(r.nCode, kCdErrCannotOpen);
    EXPECT_FALSE(r.strReason.empty());
}

}  // namespace
