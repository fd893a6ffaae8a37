// The PC's CD-ROM drive as a deck, on a drive in memory.
#include "deck_fixture.h"

#include "platform/fake_audio_cd.h"
#include "units/title_db.h"

namespace {

class PcCdDeck : public DeckFixture {
protected:
    std::unique_ptr<FakeAudioCd> drive;

    void RunWithDrive(std::vector<int> trackSeconds) {
        doc.reset();
        drive = std::make_unique<FakeAudioCd>(clock);
        std::vector<int> sectors;
        for (int s : trackSeconds) sectors.push_back(s * kCdFramesPerSecond);
        drive->InsertDisc(sectors);
        Start(CdLibrary(1, {}));
        doc = std::make_unique<CDeckDocument>(host, folder, drive.get());
        Link().plat.units = doc.get();
        ASSERT_EQ(LinkOpen(1), 0);
        ASSERT_EQ(doc->PcDrive()->Open(), 0);
    }
};

TEST_F(PcCdDeck, AnAudioCdIsNamedFiledAndKnownAgain) {
    RunWithDrive({185, 242, 301});
    CPcCdUnit& pc = *doc->PcCd();
    ASSERT_EQ(pc.Initialise(), 0);
    EXPECT_EQ(pc.GetDbPath(), folder + "/pccd1.db");
    EXPECT_EQ(pc.GetSlotCount(), 1);
    EXPECT_EQ(DiscTitle(pc), "disc1");
    EXPECT_EQ(TrackTitle(pc, 3), "track3");
    EXPECT_EQ(pc.GetTrackTime(0, 2), 242);
    EXPECT_TRUE(host.Sent(0x081F0000, 1));
    const int record = pc.GetRecordNumber();
    ASSERT_GE(record, 0);
    std::string t = "Opening";
    ASSERT_EQ(pc.SetTrackTitle(0, 1, t, 0), 0);

    RunWithDrive({185, 242, 301});
    ASSERT_EQ(doc->PcCd()->Initialise(), 0);
    EXPECT_EQ(doc->PcCd()->GetRecordNumber(), record);
    EXPECT_EQ(TrackTitle(*doc->PcCd(), 1), "Opening");
}

TEST_F(PcCdDeck, KeysReachTheDriveAndItsFramesReachTheDeck) {
    RunWithDrive({185, 242, 301});
    CPcCdUnit& pc = *doc->PcCd();
    ASSERT_EQ(pc.Initialise(), 0);
    pc.Play(0, 2);
    doc->RunLink(messages, 1500);
    EXPECT_EQ(pc.GetPlayState(), 0x0100);
    EXPECT_EQ(pc.GetCurrentTrack(), 2);
    EXPECT_GE(pc.GetElapsed(), 1);
    pc.Transport(2);  // stop
    doc->RunLink(messages, 200);
    EXPECT_EQ(pc.GetPlayState(), 0);
    EXPECT_EQ(pc.GetElapsed(), 0);
}

}  // namespace
