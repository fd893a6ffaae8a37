/*
 * Tests the libcdio-backed audio CD reader against a generated cue-sheet image, then the PC drive
 * object on top of it. Also checks the error reasons for paths that are no drive, and the fake
 * CD's play timing under a virtual clock. Each CueImage lives in its own temporary folder, removed
 * when the test ends.
 */
#include "platform/cdio_audio_cd.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "platform/fake_audio_cd.h"
#include "platform/clock.h"
#include "recording_deck_host.h"
#include "units/pc_cd_drive.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSec = kCdFramesPerSecond;
constexpr int kSectorBytes = 2352;

// A disc image of silence in a folder of its own: a cue sheet and its (sparse) bin file.
class CueImage {
public:
    // Track lengths in sectors.
    explicit CueImage(const std::vector<int>& tracks) {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a
        // literal.
        char tmpl[] = "/tmp/tessaline-cue-XXXXXX";
        m_dir = mkdtemp(tmpl);
        int total = 0;
        std::ofstream cue(Cue());
        cue << "FILE \"disc.bin\" BINARY\n";
        for (size_t i = 0; i < tracks.size(); ++i) {
            const int at = total;
            // Track numbers are written with two digits: tracks 1 to 9 get a leading zero.
            cue << "  TRACK " << (i < 9 ? "0" : "") << i + 1 << " AUDIO\n"
                << "    INDEX 01 " << Msf(at) << "\n";
            total += tracks[i];
        }
        cue.close();
        // The bin is created empty and then resized, giving a sparse file of total sectors × 2352
        // bytes that reads as silence.
        std::ofstream(m_dir / "disc.bin").close();
        fs::resize_file(m_dir / "disc.bin", static_cast<uintmax_t>(total) * kSectorBytes);
    }
    ~CueImage() { fs::remove_all(m_dir); }
    std::string Cue() const { return (m_dir / "disc.cue").string(); }
    fs::path Dir() const { return m_dir; }

private:
    // Sectors become mm:ss:ff with kSec frames to a second; 125 * kSec gives "02:05:00".
    static std::string Msf(int sector) {
        char buf[16];
        snprintf(buf, sizeof buf, "%02d:%02d:%02d", sector / kSec / 60, sector / kSec % 60,
                 sector % kSec);
        return buf;
    }
    fs::path m_dir;
};

TEST(CdioAudioCd, ReadsTheTableOfContentsOfACueSheetImage) {
    const CueImage image({125 * kSec, 210 * kSec + 30, 61 * kSec});
    CdioAudioCd cd;
    ASSERT_EQ(cd.Open(image.Cue()), 0) << cd.Reason();
    AudioCdToc toc;
    ASSERT_EQ(cd.ReadToc(toc), 0) << cd.Reason();
    EXPECT_EQ(toc.nFirstTrack, 1);
    EXPECT_EQ(toc.nLastTrack, 3);
    EXPECT_EQ(toc.Start(1), 0);
    EXPECT_EQ(toc.Start(2), 125 * kSec);
    EXPECT_EQ(toc.Length(2), 210 * kSec + 30);
    EXPECT_EQ(toc.Length(3), 61 * kSec);
    // The 30 extra frames of track 2 appear in the disc length too.
    EXPECT_EQ(toc.DiscLength(), (125 + 210 + 61) * kSec + 30);

    AudioCdStatus st;
    ASSERT_EQ(cd.GetStatus(st), 0);
    EXPECT_EQ(st.mode, AudioCdMode::Stopped);
    EXPECT_EQ(st.nTrack, 1);
    // An image plays nothing, and says so.
    EXPECT_EQ(cd.Play(0), kCdErrUnsupported);
    EXPECT_EQ(cd.OpenTray(), kCdErrUnsupported);
}

TEST(CdioAudioCd, TheDriveObjectReadsAnImageAsADisc) {
    const CueImage image({125 * kSec, 210 * kSec + 30, 61 * kSec});
    LinkSetPlatform(LinkPlatform{});
    CdioAudioCd cd;
    RecordingDeckHost host;
    CPcCdDrive drive(cd, host);
    drive.SetDevice(image.Cue());
    ASSERT_EQ(drive.Open(), 0) << drive.Reason();
    EXPECT_TRUE(drive.IsDiscIn());
    uint8_t info[6];
    ASSERT_EQ(drive.GetDiscInfo(info), 0);
    // The three tracks total 125 + 210 + 61 = 396 s, reported as 6 min 36 s; the 30 extra frames
    // do not add a second.
    EXPECT_EQ(std::vector<uint8_t>(info, info + 6), (std::vector<uint8_t>{1, 1, 3, 6, 36, 0}));
    uint8_t len[4];
    ASSERT_EQ(drive.GetTrackLength(2, len), 0);
    // Track 2's 210 s read as 3 min 30 s.
    EXPECT_EQ(std::vector<uint8_t>(len, len + 4), (std::vector<uint8_t>{1, 2, 3, 30}));
    // An image cannot play; the drive object swallows the failure and its mode stays 0.
    drive.Command(0x0201);  // fails inside; nothing breaks
    EXPECT_EQ(drive.GetMode(), 0);
}

TEST(CdioAudioCd, OpeningWhatIsNoDriveFailsWithTheDeviceNamed) {
    const CueImage image({10 * kSec});
    const std::string notADrive = (image.Dir() / "disc.bin").string();
    struct Case {
        std::string device;
        std::string reasonHas;
    };
    // A missing device, an existing plain file and a cue path in a folder that does not exist.
    // Each must fail with kCdErrCannotOpen, name the path in its reason and leave the reader
    // closed.
    for (const Case& c : {Case{"/dev/no-such-cdrom", "/dev/no-such-cdrom: no such device"},
                          Case{notADrive, notADrive + " is not a CD-ROM drive"},
                          Case{"/nowhere/disc.cue", "/nowhere/disc.cue"}}) {
        SCOPED_TRACE(c.device);
        CdioAudioCd cd;
        EXPECT_EQ(cd.Open(c.device), kCdErrCannotOpen);
        EXPECT_NE(cd.Reason().find(c.reasonHas), std::string::npos) << cd.Reason();
        EXPECT_FALSE(cd.IsOpen());
        AudioCdStatus st;
        EXPECT_EQ(cd.GetStatus(st), kCdErrNotOpen);
    }
}

TEST(CdioAudioCd, WithoutADriveTheFirstDriveIsReportedMissing) {
    CdioAudioCd cd;
    const int r = cd.Open("");
    // Open("") takes the machine's first drive, so the test only makes sense where there is none.
    if (r == 0) GTEST_SKIP() << "this machine has a CD drive: " << cd.Device();
    EXPECT_EQ(r, kCdErrCannotOpen);
    EXPECT_FALSE(cd.Reason().empty());
}

TEST(FakeAudioCd, APlayRunsWithTheClockAndEndsOnceAtTheEndOfTheDisc) {
    VirtualClock clock;
    FakeAudioCd cd(clock);
    ASSERT_EQ(cd.Open(""), 0);
    cd.InsertDisc({10 * kSec, 5 * kSec});
    // Track 1 is 10 s long, so a play from 8 s stands 1 s into track 2 after 3 s. Five seconds
    // later it has passed the disc's 15 s end, and the end is reported exactly once.
    ASSERT_EQ(cd.Play(8 * kSec), 0);
    clock.SleepMs(3000);
    AudioCdStatus st;
    ASSERT_EQ(cd.GetStatus(st), 0);
    EXPECT_EQ(st.mode, AudioCdMode::Playing);
    EXPECT_EQ(st.nTrack, 2);
    EXPECT_EQ(st.nInTrack, 1 * kSec);
    PlayEnd why;
    EXPECT_FALSE(cd.TakePlayEnded(&why));
    clock.SleepMs(5000);
    ASSERT_TRUE(cd.TakePlayEnded(&why));
    EXPECT_EQ(why, PlayEnd::Completed);
    EXPECT_FALSE(cd.TakePlayEnded(&why));
    ASSERT_EQ(cd.GetStatus(st), 0);
    EXPECT_EQ(st.mode, AudioCdMode::Stopped);
}

}  // namespace
