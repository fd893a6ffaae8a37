// CD text from the PC's drive: a raw image's cue sheet carries it in its TITLE and PERFORMER
// lines, as a disc carries it in its lead-in.
#include <gtest/gtest.h>

#include <vector>

#include "cd_tone_image.h"
#include "cp932_text.h"
#include "deck_fixture.h"
#include "platform/cdio_audio_cd.h"
#include "units/title_db.h"

namespace {

constexpr int kSec = kCdFramesPerSecond;

TEST(CdText, IsReadAsTheMdsCharacterSetLeavingOutWhatItLacks) {
    TestDir dir("cd_text_");
    // Track 2 has no title; the last title has a character CP932 lacks (é) beside one it has.
    const CdToneImage image(dir.Path(), {kSec, kSec, kSec},
                            {"夜の港", "Kaito Ensemble", {"Harbour", "", "Café ♪"}});
    CdioAudioCd cd;
    ASSERT_EQ(cd.Open(image.Cue()), 0) << cd.Reason();
    AudioCdTitles titles;
    ASSERT_EQ(cd.ReadTitles(titles), 0) << cd.Reason();
    EXPECT_EQ(titles.strDisc, Sjis("夜の港"));
    EXPECT_EQ(titles.strArtist, "Kaito Ensemble");
    EXPECT_EQ(titles.tracks, (std::vector<std::string>{"Harbour", "", "Caf " + Sjis("♪")}));
    ASSERT_EQ(cd.TitleProblems().size(), 1u);
    EXPECT_NE(cd.TitleProblems()[0].find("track 3"), std::string::npos) << cd.TitleProblems()[0];
}

TEST(CdText, ADiscWithoutItSaysSo) {
    TestDir dir("cd_text_");
    const CdToneImage image(dir.Path(), {kSec, kSec});
    CdioAudioCd cd;
    ASSERT_EQ(cd.Open(image.Cue()), 0) << cd.Reason();
    AudioCdTitles titles;
    EXPECT_EQ(cd.ReadTitles(titles), kCdErrUnsupported);
    EXPECT_TRUE(titles.tracks.empty());
}

class PcCdText : public DeckFixture {
protected:
    std::unique_ptr<CdioAudioCd> drive;

    void Up(const std::string& cue) {
        doc.reset();
        drive = std::make_unique<CdioAudioCd>();
        Start(CdLibrary(1, {}));
        doc = std::make_unique<CDeckDocument>(host, folder, drive.get());
        Link().plat.units = doc.get();
        ASSERT_EQ(LinkOpen(1), 0);
        doc->PcDrive()->SetDevice(cue);
        ASSERT_EQ(doc->PcDrive()->Open(), 0) << doc->PcDrive()->Reason();
        ASSERT_EQ(doc->PcCd()->Initialise(), 0);
    }
};

// The deck names the disc from its CD text, what the text lacks as "track%d", and files it in
// pccd1.db, where the next start finds it (and a title typed over it) again.
TEST_F(PcCdText, TitlesComeFromTheDiscAndAreFiled) {
    TestDir dir("cd_text_");
    const CdToneImage image(dir.Path(), {2 * kSec, 3 * kSec}, {"Night Pier", "", {"", "Lanterns"}});
    Up(image.Cue());
    CPcCdUnit& pc = *doc->PcCd();
    EXPECT_EQ(DiscTitle(pc), "Night Pier");
    EXPECT_EQ(TrackTitle(pc, 1), "track1");
    EXPECT_EQ(TrackTitle(pc, 2), "Lanterns");
    const int record = pc.GetRecordNumber();
    ASSERT_GE(record, 0);
    CDiscRecord r;
    r.InitSets(1);
    ASSERT_EQ(TitleDbReadRecord(pc.GetDbHandle(), record, r), 0);
    std::string text;
    r.GetText(0, 3, text);
    EXPECT_EQ(text, "Lanterns");
    std::string typed = "Harbour Lights";
    ASSERT_EQ(pc.SetTrackTitle(0, 1, typed, 0), 0);

    Up(image.Cue());
    EXPECT_EQ(doc->PcCd()->GetRecordNumber(), record);
    EXPECT_EQ(TrackTitle(*doc->PcCd(), 1), "Harbour Lights");
    EXPECT_EQ(TrackTitle(*doc->PcCd(), 2), "Lanterns");
}

}  // namespace
