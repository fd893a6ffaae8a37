/*
 * Checks that a disc image opened through PcCdAudio is read digitally into a PCM player. A
 * capturing player compares the first 2000 frames of each play with the image's known samples, and
 * the playback setting chooses analog or digital. A CPcCdDrive over a NullPcmPlayer on the virtual
 * clock is then played, paused and run past the disc's end. The CdPlayback setting is read from
 * its stored word.
 */
#include "platform/cdio_digital_cd.h"

#include <gtest/gtest.h>

#include <vector>

#include "cd_tone_image.h"
#include "link_fixture.h"
#include "platform/null_pcm_player.h"
#include "platform/pc_cd_audio.h"
#include "recording_deck_host.h"
#include "test_dir.h"
#include "units/pc_cd_drive.h"

namespace {

// Tracks are sized in CD frames (sectors), so n * kSec sectors is n seconds of a track.
constexpr int kSec = kCdFramesPerSecond;

// Takes the first frames of every play it is given and keeps them.
class CapturePlayer final : public IPcmPlayer {
public:
    // Interleaved stereo samples, two per frame, from the most recent Start only; each Start
    // overwrites it.
    std::vector<int16_t> heard;
    PcmFormat format;
    // Reads once and at once, without keeping the source, so only the opening 2000 frames of a
    // play are ever seen.
    int Start(IPcmSource& source) override {
        format = source.Format();
        heard.assign(2000 * 2, 0);
        const long got = source.Read(heard.data(), 2000);
        // A short read shrinks the buffer to what was got, which the size check below then
        // catches.
        heard.resize(static_cast<size_t>(got * 2));
        return 0;
    }
    void Stop() override {}
    int64_t PlayedMs() override { return 0; }
    bool Finished() override { return false; }
    std::string Reason() const override { return {}; }
};

TEST(CdioDigitalCd, AnImageIsReadDigitallyFromWhereThePlayBegins) {
    TestDir dir("cd_digital_");
    const CdToneImage image(dir.Path(), {3 * kSec, 2 * kSec});
    PcCdAudio cd;
    auto owned = std::make_unique<CapturePlayer>();
    CapturePlayer& player = *owned;
    cd.SetPlayer(std::move(owned));
    ASSERT_EQ(cd.Open(image.Cue()), 0) << cd.Reason();
    // An image has no analog output: by default it is read digitally.
    EXPECT_TRUE(cd.IsDigital());
    EXPECT_TRUE(cd.PlaysThroughPcm());
    AudioCdToc toc;
    ASSERT_EQ(cd.ReadToc(toc), 0);
    ASSERT_EQ(toc.nLastTrack, 2);

    // Two plays, the second mid-way through a sector run, over the first.
    for (int sector : {toc.Start(2) + 7, 40}) {
        ASSERT_EQ(cd.Play(sector), 0) << cd.Reason();
        EXPECT_EQ(player.format, (PcmFormat{44100, 2}));
        ASSERT_EQ(player.heard.size(), 4000u);
        // For sector 40 the first frame is 40 * 588 = 23520; frames 587 and 588 straddle the end
        // of the first sector read.
        const int64_t first = static_cast<int64_t>(sector) * CdToneImage::kFramesPerSector;
        for (int f : {0, 1, 587, 588, 1999}) {
            EXPECT_EQ(player.heard[static_cast<size_t>(2 * f)], CdToneImage::Left(first + f)) << sector << " " << f;
            EXPECT_EQ(player.heard[static_cast<size_t>(2 * f + 1)], CdToneImage::Right(first + f)) << sector << " " << f;
        }
    }
    PlayEnd why;
    // Only the replaced play has ended; the second is still open, because Finished always returns
    // false.
    ASSERT_TRUE(cd.TakePlayEnded(&why));
    EXPECT_EQ(why, PlayEnd::Superseded);
}

TEST(CdioDigitalCd, TheSettingsChooseAnalogOrDigital) {
    TestDir dir("cd_digital_");
    const CdToneImage image(dir.Path(), {kSec});
    struct Case {
        PcCdPlayback playback;
        bool digital;
    };
    // Auto chooses digital for an image, as the default in the first test does.
    for (const Case c : {Case{PcCdPlayback::Auto, true}, Case{PcCdPlayback::Digital, true},
                         Case{PcCdPlayback::Analog, false}}) {
        PcCdAudio cd;
        cd.SetPlayer(std::make_unique<CapturePlayer>());
        cd.SetPlayback(c.playback);
        ASSERT_EQ(cd.Open(image.Cue()), 0) << cd.Reason();
        EXPECT_EQ(cd.IsDigital(), c.digital) << static_cast<int>(c.playback);
        // An image has no cable to play through.
        EXPECT_EQ(cd.Play(0), c.digital ? 0 : kCdErrUnsupported);
    }
}

// The drive object over a digitally read disc behaves as over a drive playing by itself.
class DigitalDriveTest : public LinkFixture {
protected:
    TestDir dir{"cd_digital_"};
    CdToneImage image{dir.Path(), {4 * kSec, 3 * kSec}};
    PcCdAudio cd;
    RecordingDeckHost host;
    CPcCdDrive drive{cd, host};
    NullPcmPlayer* player = nullptr;

    void SetUp() override {
        LinkFixture::SetUp();
        auto owned = std::make_unique<NullPcmPlayer>(clock);
        player = owned.get();
        cd.SetPlayer(std::move(owned));
        drive.SetDevice(image.Cue());
        ASSERT_EQ(drive.Open(), 0) << drive.Reason();
        uint8_t info[6];
        ASSERT_EQ(drive.GetDiscInfo(info), 0);
        EXPECT_EQ(std::vector<uint8_t>(info, info + 6), (std::vector<uint8_t>{1, 1, 2, 0, 7, 0}));
        Posted();
    }
    // Drains the message queue and returns each message's lParam in order; SetUp calls it to drop
    // what Open posted.
    std::vector<uint32_t> Posted() {
        std::vector<uint32_t> out;
        UserMessage m;
        while (messages.Take(m)) out.push_back(m.lParam);
        return out;
    }
    // The position timer runs only when the test fires it, so each call is one position update.
    void PositionTick() { host.timers.Fire(kTimerPcPosition); }
};

TEST_F(DigitalDriveTest, PlayPauseAndTheEndOfTheDiscAsOnADrive) {
    ASSERT_EQ(drive.SelectTrack(2, 1), 0);
    drive.Command(0x0210);
    clock.SleepMs(1500);
    PositionTick();
    int t = 0, m = 0, s = 0;
    ASSERT_EQ(drive.GetPosition(t, m, s), 0);
    // 1.5 s into track 2 reads as track 2 at 0 minutes 1 second, the seconds being whole.
    EXPECT_EQ((std::vector<int>{t, m, s}), (std::vector<int>{2, 0, 1}));
    // The samples were read off the disc as the time passed.
    EXPECT_NEAR(static_cast<double>(player->FramesRead()), 1.5 * 44100, 4096);

    drive.Command(0x0203);
    clock.SleepMs(5000);
    ASSERT_EQ(drive.GetPosition(t, m, s), 0);
    // Five seconds later the position has not moved, so the play is held.
    EXPECT_EQ((std::vector<int>{t, m, s}), (std::vector<int>{2, 0, 1}));
    drive.Command(0x0203);  // resumes
    Posted();
    // Resumed at about 0:01 of a 3 s track 2, three more seconds carry the play past the last
    // track.
    clock.SleepMs(3000);
    PositionTick();
    PositionTick();
    EXPECT_EQ(drive.GetMode(), 0);
    EXPECT_EQ(drive.GetCurrentTrack(), 1);
    const auto posted = Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), 0x0202u);
}

}  // namespace

#include "platform/settings.h"
#include "shell/app_settings.h"

namespace {

TEST(CdPlaybackSetting, IsReadByItsWordAndShownInTheSettingsWhenMissing) {
    struct Case {
        const char* stored;  // nullptr: not in the settings
        PcCdPlayback expected;
    };
    // The word is matched exactly: "Digital" in another case and a number both fall back to Auto.
    for (const Case c : {Case{nullptr, PcCdPlayback::Auto}, Case{"analog", PcCdPlayback::Analog},
                         Case{"digital", PcCdPlayback::Digital}, Case{"Digital", PcCdPlayback::Auto},
                         Case{"2", PcCdPlayback::Auto}}) {
        MemorySettings settings;
        if (c.stored) settings.SetString("MainBar", "CdPlayback", c.stored);
        EXPECT_EQ(LoadCdPlayback(settings), c.expected) << (c.stored ? c.stored : "(none)");
        // Only a missing entry is written back, as "auto"; a stored word, even an unknown one, is
        // left as it was.
        EXPECT_EQ(settings.GetString("MainBar", "CdPlayback", ""), c.stored ? c.stored : "auto");
    }
}

}  // namespace
