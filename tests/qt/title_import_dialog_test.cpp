// The windows' title import: the preview table of the file against the deck's disc, then the
// titles written with a progress bar.
#include "shell/qt/title_import_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app_fixture.h"
#include "md/md_unit.h"
#include "sim/sim_md_deck.h"
#include "units/deck_document.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the application and writes its import file into the fixture's folder.
class TitleImportDialogTest : public apptest::AppFixture {
protected:
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        // The file is written in binary mode so its bytes, line endings included, reach the dialog
        // exactly as given. The function returns the full path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A missing item reads as an empty string, so an absent cell fails the comparison instead of
    // crashing the test.
    static QString Cell(QTableWidget& t, int row, int col) { return t.item(row, col) ? t.item(row, col)->text() : QString(); }
    std::string MdKanaTitle(int track) {
        std::string s;
        // Reads the kana set of the document's record 0 for the given track. It passes `track + 1`
        // as the index to `GetText`.
        app->Doc()->Md().Record(0).GetText(CMdUnit::kKana, track + 1, s);
        return s;
    }
};

TEST_F(TitleImportDialogTest, ThePreviewShowsWhatChangesAndWriteWritesItWithProgress) {
    SimLibrary lib = DemoLibrary();
    lib.mdDisc = SimMdDisc{};
    lib.mdDisc->tracks = {SimTrack{200, "", "Keep"}, SimTrack{180, "", ""}};
    ASSERT_EQ(Start(lib), StartupEnd::Running);
    // Track 1 as it is, track 2 new, a third line for a track the disc does not have.
    const std::string path = WriteFile("titles.txt", "Keep\nLanterns\nNo Such\n");
    CTitleImportDialog dlg(*app->Doc(), app->Gate(), path, ImportTarget::MdKana);
    auto* table = dlg.findChild<QTableWidget*>(QStringLiteral("preview"));
    auto* write = dlg.findChild<QPushButton*>(QStringLiteral("write"));
    auto* progress = dlg.findChild<QProgressBar*>(QStringLiteral("progress"));
    ASSERT_TRUE(table && write && progress);
    // The table has exactly one row per preview row, one per line of the file.
    ASSERT_EQ(table->rowCount(), static_cast<int>(dlg.Preview().rows.size()));
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(Cell(*table, 0, 0), QStringLiteral("track 1"));
    EXPECT_EQ(Cell(*table, 0, 3), QStringLiteral("unchanged"));
    EXPECT_EQ(Cell(*table, 1, 1), QStringLiteral("(empty)"));
    EXPECT_EQ(Cell(*table, 1, 2), QStringLiteral("Lanterns"));
    EXPECT_EQ(Cell(*table, 1, 3), QStringLiteral("write"));
    EXPECT_TRUE(Cell(*table, 2, 3).startsWith(QStringLiteral("no such track"))) << Cell(*table, 2, 3).toStdString();
    EXPECT_TRUE(write->isEnabled());
    EXPECT_TRUE(progress->isHidden());

    QTest::mouseClick(write, Qt::LeftButton);
    // The bar only appears once writing starts.
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->maximum(), 1);
    EXPECT_EQ(progress->value(), 1);
    EXPECT_EQ(MdKanaTitle(2), "Lanterns");
    EXPECT_EQ(Sim().Md()->Disc()->tracks[1].strKana, "Lanterns");
    // After writing, Write is disabled and the summary counts one title written of one.
    EXPECT_FALSE(write->isEnabled());
    EXPECT_TRUE(dlg.findChild<QLabel*>(QStringLiteral("summary"))->text().contains(QStringLiteral("Written: 1 of 1")));
}

// A file with a problem is shown but not written; another target is previewed anew.
TEST_F(TitleImportDialogTest, AFileWithProblemsIsNotWrittenAndTheTargetCanChange) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    // The second line holds a byte the dialog reports as a problem. The preview and summary are
    // still shown, but Write stays disabled.
    const std::string path = WriteFile("bad.txt", std::string("One\n\x81\n"));
    CTitleImportDialog dlg(*app->Doc(), app->Gate(), path, ImportTarget::MdKanji);
    auto* write = dlg.findChild<QPushButton*>(QStringLiteral("write"));
    EXPECT_FALSE(write->isEnabled());
    EXPECT_FALSE(dlg.findChild<QLabel*>(QStringLiteral("summary"))->text().isEmpty());
    const size_t before = FramesSent();
    // `Apply` writes nothing for such a file and answers 0.
    EXPECT_EQ(dlg.Apply(), 0);

    // Choosing the third entry previews for the CD instead.
    dlg.findChild<QComboBox*>(QStringLiteral("target"))->setCurrentIndex(2);
    EXPECT_EQ(dlg.Target(), ImportTarget::Cd);
    EXPECT_EQ(FramesSent(), before);  // previewing the CD asks the link nothing
}

}  // namespace
