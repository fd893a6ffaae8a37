#include "units/pc_cd_drive.h"

#include <vector>

#include "link_fixture.h"
#include "platform/fake_audio_cd.h"
#include "recording_deck_host.h"
#include "resources/strings.h"

namespace {

constexpr int kSec = kCdFramesPerSecond;

class RecordingMdDeck final : public IPcCdDriveListener {
public:
    int nRecState = 0;
    int nRemoved = 0;
    int GetRecState() override { return nRecState; }
    void OnPcSourceRemoved() override { ++nRemoved; }
};

struct Position {
    int track, minutes, seconds;
    bool operator==(const Position&) const = default;
};

// A five-track disc: 0:20, 0:30.5, 0:25, 0:40, 3:10.
class PcCdDriveTest : public LinkFixture {
protected:
    FakeAudioCd cd{clock};
    RecordingDeckHost host;
    RecordingMdDeck md;
    CPcCdDrive drive{cd, host};

    void SetUp() override {
        LinkFixture::SetUp();
        cd.InsertDisc({20 * kSec, 30 * kSec + 37, 25 * kSec, 40 * kSec, 190 * kSec});
        drive.SetListener(&md);
        ASSERT_EQ(drive.Open(), 0);
        uint8_t info[6];
        ASSERT_EQ(drive.GetDiscInfo(info), 0);
        Posted();
    }

    // The category:code of every notice the drive has posted since the last call.
    std::vector<uint32_t> Posted() {
        std::vector<uint32_t> out;
        UserMessage m;
        while (messages.Take(m)) {
            EXPECT_EQ(m.wParam, 0x700Au);
            out.push_back(m.lParam);
        }
        return out;
    }
    // The last notice posted since the last call, 0 when none.
    uint32_t LastPosted() {
        const auto posted = Posted();
        return posted.empty() ? 0 : posted.back();
    }
    static bool Has(const std::vector<uint32_t>& posted, uint32_t catCode) {
        for (uint32_t c : posted)
            if (c == catCode) return true;
        return false;
    }
    Position Where() {
        Position p{};
        EXPECT_EQ(drive.GetPosition(p.track, p.minutes, p.seconds), 0);
        return p;
    }
    bool Playing() {
        AudioCdStatus st;
        return cd.GetStatus(st) == 0 && st.mode == AudioCdMode::Playing;
    }
    // Plays track from its start, with the position timer running, and lets ms pass.
    void PlayInto(int track, uint32_t ms) {
        ASSERT_EQ(drive.SelectTrack(track, 1), 0);
        drive.Command(0x0210);
        clock.SleepMs(ms);
        Posted();
    }
    void PositionTick() { host.timers.Fire(kTimerPcPosition); }
    void MediaTick() { host.timers.Fire(kTimerPcMedia); }
};

TEST_F(PcCdDriveTest, PreviousTrackGoesBackOnlyWithinTheFirstThreeSeconds) {
    struct Case {
        int track;
        uint32_t ms;
        int expected;
    };
    // Track 3 lasts 25 s: 26 s in, the play has moved on to track 4 by itself, and no position
    // tick has told the drive yet.
    for (const Case& c : {Case{5, 2000, 4}, Case{5, 10000, 5}, Case{1, 2000, 1}, Case{3, 26000, 3}}) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " after " << c.ms << " ms");
        PlayInto(c.track, c.ms);
        drive.Command(0x0215);
        EXPECT_EQ(Where(), (Position{c.expected, 0, 0}));
        EXPECT_TRUE(Playing());
        EXPECT_EQ(drive.GetCurrentTrack(), c.expected);
        EXPECT_EQ(Link().status[10].wTrack, c.expected);
        drive.Command(0x0202);
    }
}

TEST_F(PcCdDriveTest, PreviousTrackOnAStoppedDriveKeepsItStopped) {
    PlayInto(3, 10000);
    drive.Command(0x0202);
    drive.Command(0x0215);
    AudioCdStatus st;
    ASSERT_EQ(cd.GetStatus(st), 0);
    EXPECT_EQ(st.mode, AudioCdMode::Stopped);
    EXPECT_EQ(Where(), (Position{1, 0, 0}));
    EXPECT_FALSE(Has(Posted(), 0x0203));
}

TEST_F(PcCdDriveTest, StepBackCrossesToTheEndOfThePreviousTrackButNotBeforeTheDisc) {
    struct Case {
        int track;
        Position expected;
    };
    // Track 2 lasts 0:30.5: one second before its end is 0:29.
    for (const Case& c : {Case{3, {2, 0, 29}}, Case{1, {1, 0, 0}}, Case{4, {4, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "track " << c.track);
        PlayInto(c.track, c.track == 4 ? 4000 : 2000);
        drive.StepBack();
        EXPECT_EQ(Where(), c.expected);
        EXPECT_FALSE(Playing());
        EXPECT_EQ(drive.GetMode(), 2);
        drive.Command(0x0202);
    }
}

TEST_F(PcCdDriveTest, StepForwardStopsAtTheLastTracksEndAndPlayGoesOnFromThere) {
    PlayInto(5, (3 * 60 + 8) * 1000);  // 3:08 of 3:10
    drive.StepForward();
    EXPECT_EQ(Where(), (Position{5, 3, 9}));
    drive.Command(0x0201);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Where(), (Position{5, 3, 9}));
    EXPECT_TRUE(Has(Posted(), 0x0201));
}

TEST_F(PcCdDriveTest, PlayIsIgnoredInHoldModeAndStopLeavesHoldMode) {
    drive.SetHold(true);
    drive.Command(0x0201);
    EXPECT_EQ(cd.PlayCount(), 0);
    EXPECT_TRUE(Posted().empty());
    drive.Command(0x0202);
    EXPECT_FALSE(drive.IsHold());
    EXPECT_EQ(Posted(), std::vector<uint32_t>{0x0202});
    drive.Command(0x0201);
    EXPECT_TRUE(Playing());
}

TEST_F(PcCdDriveTest, TrayOpenedDuringPlayIsReportedButNotWhenIdle) {
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "idle");
        host.Clear();
        if (playing) PlayInto(2, 3000);
        drive.Command(0x0240);
        EXPECT_TRUE(cd.IsTrayOpen());
        EXPECT_TRUE(host.Sent(0x08110000, 2));
        EXPECT_FALSE(host.timers.IsSet(kTimerPcPosition));
        MediaTick();
        const auto posted = Posted();
        EXPECT_TRUE(Has(posted, 0x0202));
        EXPECT_TRUE(Has(posted, 0x0240));
        EXPECT_FALSE(drive.IsDiscIn());
        EXPECT_EQ(host.Showed(str::kTrayIsOpen), playing);
        if (playing && !host.boxes.empty()) {
            EXPECT_EQ(host.boxes.back().icon, MbIcon::Exclamation);
        }
        // Closing the tray again brings the disc back.
        drive.Command(0x0240);
        MediaTick();
        EXPECT_TRUE(drive.IsDiscIn());
        EXPECT_EQ(Posted(), std::vector<uint32_t>{0x0482});
    }
}

TEST_F(PcCdDriveTest, ADiscPlayedToItsEndLeavesTheDriveStoppedAtTrackOne) {
    PlayInto(5, (3 * 60 + 11) * 1000);
    PositionTick();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(drive.GetMode(), 0);
    EXPECT_EQ(drive.GetCurrentTrack(), 1);
    EXPECT_EQ(Where(), (Position{1, 0, 0}));
    EXPECT_FALSE(host.timers.IsSet(kTimerPcPosition));
    EXPECT_EQ(LastPosted(), 0x0202u);
    EXPECT_EQ(Link().status[10].wState, 0x00C0);
}

TEST_F(PcCdDriveTest, MadeUpFramesReachTheStatusTableAndTheDecks) {
    PlayInto(1, 18000);
    UnitStatus st;
    ASSERT_EQ(drive.GetStatus(st), 0);
    EXPECT_EQ(st.wState, 0x01C0);
    EXPECT_EQ(st.wTrack, 1);
    const uint8_t status[] = {0x90, 0x0C, 0x70, 0x0A, 0x04, 0x20,
                              0x01, 0xC0, 0x00, 0x01, 0x01, 0xFF};
    EXPECT_EQ(Bytes(Link().lastStatusPc.b, Link().lastStatusPc.b + sizeof status),
              Bytes(status, status + sizeof status));
    const UnitStatus& entry = Link().status[10];
    EXPECT_EQ(entry.wSlots, 1);
    EXPECT_EQ(entry.wCaps, 1);
    EXPECT_EQ(entry.wDisc, 1);
    EXPECT_EQ(entry.wState2, 0);
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0420}));  // 4:10 posts nothing

    // Play time goes straight to the deck, without a notice.
    PositionTick();
    ASSERT_FALSE(units.times.empty());
    EXPECT_EQ(units.times.back().unit, 0x700A);
    EXPECT_EQ(units.times.back().seconds, 18);
    EXPECT_TRUE(Posted().empty());

    // Into track 2 (0:30.5 long): a track change with its length.
    clock.SleepMs(3000);
    PositionTick();
    const uint8_t change[] = {0x90, 0x0B, 0x70, 0x0A, 0x04, 0x50, 0x01, 0x02, 0x00, 0x1E, 0xFF};
    EXPECT_EQ(Bytes(Link().lastTrackChange.b, Link().lastTrackChange.b + sizeof change),
              Bytes(change, change + sizeof change));
    EXPECT_EQ(entry.wTrack, 2);
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0450}));

    uint8_t info[6];
    ASSERT_EQ(drive.GetDiscInfo(info), 0);
    EXPECT_EQ(Bytes(info, info + 6), (Bytes{1, 1, 5, 5, 5, 0}));  // 5:05.5 in all
    uint8_t len[4];
    ASSERT_EQ(drive.GetTrackLength(5, len), 0);
    EXPECT_EQ(Bytes(len, len + 4), (Bytes{1, 5, 3, 10}));
    EXPECT_EQ(drive.GetTrackLength(6, len), kCdErrOutOfRange);
}

TEST_F(PcCdDriveTest, PauseAndResumeKeepThePosition) {
    PlayInto(2, 5000);
    drive.Command(0x0203);
    EXPECT_EQ(drive.GetMode(), 2);
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0203}));
    clock.SleepMs(4000);
    PositionTick();  // the paused play's end notice changes nothing
    drive.Command(0x0203);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Where(), (Position{2, 0, 5}));
    EXPECT_EQ(drive.GetMode(), 1);
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0201}));
}

TEST_F(PcCdDriveTest, ATrackChosenOverARunningPlayKeepsPlaying) {
    PlayInto(1, 2000);
    ASSERT_EQ(drive.SelectTrack(3, 1), 0);
    EXPECT_EQ(drive.GetMode(), 7);
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0450}));
    UnitStatus st;  // a status read in between does not lose the notice to come
    ASSERT_EQ(drive.GetStatus(st), 0);
    EXPECT_EQ(st.wState, 0x01C0);
    clock.SleepMs(500);
    PositionTick();  // the superseded play's end notice
    EXPECT_EQ(drive.GetMode(), 1);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Where().track, 3);
}

TEST_F(PcCdDriveTest, ATrackChosenWhilePausedPlaysToTheEndOfTheDisc) {
    PlayInto(1, 2000);
    drive.Command(0x0203);
    ASSERT_EQ(drive.SelectTrack(5, 1), 0);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Where(), (Position{5, 0, 0}));
    EXPECT_TRUE(Has(Posted(), 0x0201));
    drive.Command(0x0210);
    clock.SleepMs(191000);
    PositionTick();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(drive.GetMode(), 0);
    EXPECT_EQ(LastPosted(), 0x0202u);
}

TEST_F(PcCdDriveTest, AOneTrackPlayInHoldModeEndsWithPausedAndTrackEnd) {
    md.nRecState = 1;
    drive.SetHold(true);
    ASSERT_EQ(drive.SelectTrack(2, 0), 0);
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0203, 0x0450}));
    drive.Command(0x0281);
    drive.Command(0x0203);  // resumes: track 2 from its start
    EXPECT_EQ(Where(), (Position{2, 0, 0}));
    drive.Command(0x0210);
    Posted();
    clock.SleepMs(31000);
    PositionTick();  // in track 3: stopped, nothing said yet
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(drive.IsOneTrackEnded());
    EXPECT_TRUE(Posted().empty());
    PositionTick();
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0203, 0x0483}));
    EXPECT_FALSE(host.timers.IsSet(kTimerPcPosition));
}

TEST_F(PcCdDriveTest, APauseOrStopInHoldModeIsReportedAsItselfNotAsTheTrackEnd) {
    for (uint16_t key : {uint16_t{0x0203}, uint16_t{0x0202}}) {
        md.nRecState = 2;
        drive.SetHold(true);
        ASSERT_EQ(drive.SelectTrack(2, 0), 0);
        drive.Command(0x0281);
        drive.Command(0x0203);
        drive.Command(0x0210);
        clock.SleepMs(5000);
        PositionTick();
        Posted();
        drive.Command(key);  // the drive's own panel
        PositionTick();
        PositionTick();
        const std::vector<uint32_t> posted = Posted();
        EXPECT_FALSE(Has(posted, 0x0483)) << key;
        EXPECT_TRUE(Has(posted, key)) << key;
        EXPECT_FALSE(drive.IsOneTrackEnded()) << key;
        drive.Command(0x0202);
        Posted();
    }
}

TEST_F(PcCdDriveTest, ADiscTakenOutWhileRecordingEndsHoldModeAndTellsTheDeck) {
    md.nRecState = 2;
    drive.SetHold(true);
    cd.RemoveDisc();
    MediaTick();
    EXPECT_EQ(md.nRemoved, 1);
    EXPECT_FALSE(drive.IsHold());
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{0x0202, 0x0240}));
}

TEST(PcCdDriveOpen, FailuresAreTheDevicesErrorsAndStartNoTimer) {
    VirtualClock clock;
    for (bool busy : {false, true}) {
        FakeAudioCd cd(clock);
        cd.SetNoDrive(!busy);
        cd.SetInUse(busy);
        RecordingDeckHost host;
        CPcCdDrive drive(cd, host);
        EXPECT_EQ(drive.Open(), busy ? kCdErrInUse : kCdErrCannotOpen);
        EXPECT_FALSE(drive.Reason().empty());
        EXPECT_EQ(drive.GetDriveMask(), 0u);
        EXPECT_FALSE(host.timers.IsSet(kTimerPcMedia));
        UnitStatus st;
        EXPECT_EQ(drive.GetStatus(st), kCdErrNotOpen);
        drive.Command(0x0201);  // a drive that is not open does nothing
        EXPECT_EQ(cd.PlayCount(), 0);
    }
}

}  // namespace
