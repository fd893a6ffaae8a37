// Ctrl+O of the windows: the PC's audio files opened as the PC-CD deck's disc, on a program that
// found no CD drive at start-up.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>

#include "app_fixture.h"
#include "audio_tone_files.h"
#include "platform/null_pcm_player.h"
#include "platform/pc_cd_audio.h"
#include "units/pc_cd_unit.h"
#include "views/qt/disc_window.h"

namespace {

namespace fs = std::filesystem;

class PcFilesOpen : public apptest::AppFixture {
protected:
    PcCdAudio drive;
    void SetUp() override {
        AppFixture::SetUp();
        drive.SetPlayer(std::make_unique<NullPcmPlayer>(clock));
        // No drive answers at start-up: the device named is not there.
        options.strCdDevice = folder + "/no-drive";
        cdDrive = &drive;
    }
};

TEST_F(PcFilesOpen, AChosenAudioFileOpensItsFolderAsThePcDisc) {
    const fs::path music = fs::path(folder) / "music";
    fs::create_directories(music);
    ASSERT_TRUE(WriteTone(music / "01.flac", 3.0));
    ASSERT_TRUE(TagFile(music / "01.flac", {"Harbour", "Night Pier", "", ""}));
    ASSERT_TRUE(WriteTone(music / "02.flac", 2.0));
    prompts.Answer(IDOK);  // the start-up's "cannot read the device"
    ASSERT_EQ(Start(), StartupEnd::Running);
    ASSERT_FALSE(app->PcOpen());
    const size_t boxes = prompts.Shown().size();

    ASSERT_TRUE(app->OpenPcFiles((music / "02.flac").string()));
    EXPECT_EQ(prompts.Shown().size(), boxes);
    EXPECT_TRUE(app->PcOpen());
    EXPECT_TRUE(app->IsWindowOpen(SubWindow::PcCd));
    CPcCdUnit& pc = *app->Doc()->PcCd();
    EXPECT_EQ(pc.GetTrackCount(0), 2);
    std::string title;
    pc.GetDiscTitle(0, title, 0);
    EXPECT_EQ(title, "Night Pier");
}

TEST_F(PcFilesOpen, WhatCannotBeOpenedIsSaidInAMessageBox) {
    prompts.Answer(IDOK);
    ASSERT_EQ(Start(), StartupEnd::Running);
    const size_t boxes = prompts.Shown().size();
    EXPECT_FALSE(app->OpenPcFiles(folder + "/empty.m3u"));
    ASSERT_EQ(prompts.Shown().size(), boxes + 1);
    EXPECT_NE(prompts.Shown().back().strText.find("cannot be opened"), std::string::npos)
        << prompts.Shown().back().strText;
    EXPECT_FALSE(app->PcOpen());
}

}  // namespace
