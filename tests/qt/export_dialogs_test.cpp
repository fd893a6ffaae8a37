// The export dialogs on the offscreen platform, each answered by a timer the test sets: the CSV
// export's save dialog from the running program, and the label program selection.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app_fixture.h"
#include "export/label_exporter.h"
#include "md/md_unit.h"
#include "shell/core_gate.h"
#include "shell/main_bar_model.h"
#include "shell/qt/main_bar.h"
#include "shell/qt/qt_skin.h"
#include "test_dir.h"
#include "units/deck_document.h"
#include "units/deck_host.h"
#include "views/qt/export_dialogs.h"

namespace {

// Runs `answer` on the dialog of type T as soon as it is the modal window.
template <typename T>
void WhenModal(std::function<void(T*)> answer) {
    // The zero-delay timer fires only once an event loop runs, which here is the dialog's own
    // modal loop, so WhenModal must be called before the call that opens the dialog; a failed
    // ASSERT_NE inside the lambda returns from the lambda, not from the test.
    QTimer::singleShot(0, [answer] {
        // dynamic_cast gives null when no modal widget is up or the modal one is of another type,
        // which fails the assertion.
        auto* dlg = dynamic_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        answer(dlg);
    });
}

// A file that cannot be opened reads as an empty string, which the callers check for.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Filters come as pipe-separated label and pattern pairs ended by "||", then the default extension
// and the proposed name; the test below expects "*.*" to reach the dialog as "*".
const SaveFileRequest kCsv{"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", "csv", "temp.csv"};

TEST(SaveFileDialog, ProposesTheNameAndAddsTheExtension) {
    const TestDir dir("tessaline_save_");
    QStringList filters;
    QString proposed;
    WhenModal<QFileDialog>([&](QFileDialog* dlg) {
        filters = dlg->nameFilters();
        proposed = dlg->selectedFiles().value(0);
        dlg->setDirectory(QString::fromStdString(dir.Path()));
        // A bare name with no extension: the returned path is expected to gain ".csv" from the
        // request.
        dlg->selectFile(QStringLiteral("evening"));
        static_cast<QDialog*>(dlg)->accept();  // as the Save button does
    });
    std::string path;
    ASSERT_TRUE(AskSaveFileDialog(kCsv, path, nullptr));
    EXPECT_EQ(filters, QStringList({QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*)")}));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/temp.csv"))) << proposed.toStdString();
    EXPECT_EQ(path, dir.Path() + "/evening.csv");

    // The next dialog opens in the folder saved into; cancelling gives no name.
    QString folder;
    // Queued anew for the second dialog; it only records the folder the dialog opened in and
    // cancels.
    WhenModal<QFileDialog>([&](QFileDialog* dlg) {
        folder = dlg->directory().absolutePath();
        dlg->reject();
    });
    // A sentinel value, so the test can show that a cancel leaves the caller's string as it was.
    path = "untouched";
    EXPECT_FALSE(AskSaveFileDialog(kCsv, path, nullptr));
    EXPECT_EQ(path, "untouched");
    EXPECT_EQ(folder.toStdString(), dir.Path());
}

TEST(SaveFileDialog, ANameInAFolderThatDoesNotExistIsRefusedAndTheDialogAsksAgain) {
    QString warning;
    bool askedAgain = false;
    // Each answer queues the next one before it closes its own window, so the timers fire in
    // order: the file dialog, then the warning box its accept raises, then the file dialog shown
    // again.
    WhenModal<QFileDialog>([&](QFileDialog* dlg) {
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            WhenModal<QFileDialog>([&](QFileDialog* again) {
                askedAgain = true;
                again->reject();
            });
            box->accept();
        });
        // An absolute path in a folder that does not exist, so the dialog cannot save there.
        dlg->selectFile(QStringLiteral("/no-such-folder-here/list.csv"));
        static_cast<QDialog*>(dlg)->accept();
    });
    std::string path;
    EXPECT_FALSE(AskSaveFileDialog(kCsv, path, nullptr));
    EXPECT_TRUE(askedAgain);
    EXPECT_TRUE(warning.contains(QStringLiteral("/no-such-folder-here"))) << warning.toStdString();
    // The second dialog was cancelled, so no name comes back even though one was typed first.
    EXPECT_TRUE(path.empty());
}

using ExportFromTheProgram = apptest::AppFixture;

TEST_F(ExportFromTheProgram, CsvOfTheMdIsWrittenWhereTheSaveDialogSays) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    // The space in the name checks that the path reaches the file system whole.
    const std::string path = folder + "/md list.csv";
    WhenModal<QFileDialog>([&](QFileDialog* dlg) {
        dlg->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dlg)->accept();  // as the Save button does
    });
    int result = -99;
    // The export runs inside the program's gate; it returns 0 when a file was written and, as
    // below, 1 when the dialog was cancelled.
    app->Gate().Run([&] { result = app->Doc()->Md().ExportTrackList(0); });
    EXPECT_EQ(result, 0);
    const std::string csv = ReadFile(path);
    ASSERT_FALSE(csv.empty());
    // The header row starts with an empty first cell, so the file begins with a comma.
    EXPECT_EQ(csv.front(), ',');
    const int tracks = app->Doc()->Md().GetTrackCount(0);
    ASSERT_GT(tracks, 0);
    // One line per track plus the header, each ending in a newline.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), tracks + 1);
    // Track numbers are right-aligned in three characters, so track 1 reads "  1" before its
    // quoted title.
    EXPECT_NE(csv.find("\n  1,\""), std::string::npos);

    // Cancelled: nothing is written, nothing is said.
    WhenModal<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
    app->Gate().Run([&] { result = app->Doc()->Md().ExportTrackList(0); });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(prompts.Shown().empty());
}

QPoint Centre(const QRect& r) { return r.center(); }

TEST(LabelProgramDialog, MarksChooseInstalledProgramsAndTheCloseKeyEndsWithTheChoice) {
    // The dialog starts with program 1 checked, and both programs are offered.
    CLabelProgramDialog dlg(1, true, true, nullptr);
    // 240 by 100 is the logical size, whatever the device pixel ratio.
    EXPECT_EQ(dlg.size(), QSize(240, 100));  // logical pixels at any scale
    WhenModal<CLabelProgramDialog>([](CLabelProgramDialog* d) {
        // Checking mark 2 clears mark 1: only one program is checked at a time.
        QTest::mouseClick(d, Qt::LeftButton, {}, Centre(CLabelProgramDialog::MarkRect(2)));
        EXPECT_TRUE(d->Choice().Checked(2));
        EXPECT_FALSE(d->Choice().Checked(1));
        EXPECT_EQ(d->accessibleDescription(),
                  QStringLiteral("Label Maker (1): not checked. Smart Label Print (2): checked."));
        // Pressed on the close key and let go elsewhere: the dialog stays.
        QTest::mousePress(d, Qt::LeftButton, {}, Centre(CLabelProgramDialog::CloseRect()));
        // A release away from the close key does not count as a click on it.
        QTest::mouseMove(d, QPoint(120, 90));
        QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(120, 90));
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d, Qt::LeftButton, {}, Centre(CLabelProgramDialog::CloseRect()));
    });
    // exec returns the number of the program checked when the close key was clicked.
    EXPECT_EQ(dlg.exec(), 2);

    // Only the label maker installed: the printer's mark does not take a click; Escape cancels.
    CLabelProgramDialog maker(2, true, false, nullptr);
    // Program 2 was asked for, but its third constructor argument is false, so its mark starts
    // unchecked.
    EXPECT_FALSE(maker.Choice().Checked(2));
    WhenModal<CLabelProgramDialog>([](CLabelProgramDialog* d) {
        QTest::mouseClick(d, Qt::LeftButton, {}, Centre(CLabelProgramDialog::MarkRect(2)));
        EXPECT_FALSE(d->Choice().Checked(2));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Escape ends the dialog with 0 instead of a program number.
    EXPECT_EQ(maker.exec(), 0);
}

TEST(LabelProgramDialog, DrawsItsMarksFromTheSkinSharply) {
    CLabelProgramDialog dlg(1, true, true, nullptr);
    const qreal dpr = dlg.devicePixelRatioF();
    // The image is sized in device pixels; the black fill means only pixels the dialog draws can
    // count as hot.
    QImage img((QSizeF(240, 100) * dpr).toSize(), QImage::Format_ARGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::black);
    dlg.render(&img);
    // The tick of the checked mark is in the highlight colour; the unchecked box has none.
    auto hot = [&](const QRect& r) {
        int n = 0;
        // Logical edges are scaled to device pixels; QRect's right and bottom are inclusive, hence
        // the +1.
        for (int y = qRound(r.top() * dpr); y < qRound((r.bottom() + 1) * dpr); ++y)
            for (int x = qRound(r.left() * dpr); x < qRound((r.right() + 1) * dpr); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Strong red with little green and blue stands for the highlight colour of the
                // tick.
                if (c.red() > 200 && c.green() < 120 && c.blue() < 80) ++n;
            }
        return n;
    };
    EXPECT_GT(hot(CLabelProgramDialog::MarkRect(1)), 0);
    EXPECT_EQ(hot(CLabelProgramDialog::MarkRect(2)), 0);
    EXPECT_FALSE(CSkin::Instance().Pixmap(QStringLiteral("export_check_on"), dpr).isNull());
    EXPECT_EQ(CSkin::Instance().Size(QStringLiteral("export_check_on")), QSize(14, 14));
    EXPECT_EQ(CSkin::Instance().Size(QStringLiteral("export_close_normal")), QSize(16, 16));
}

TEST_F(ExportFromTheProgram, LabelCommandTakesTheLayoutKeysAndTheChosenProgram) {
    ASSERT_EQ(Start(), StartupEnd::Running);
    CDeckDocument& doc = *app->Doc();
    // The label layout starts at 1.
    EXPECT_EQ(doc.Exporter().GetLabelLayout(), 1);
    WhenModal<CLabelProgramDialog>([](CLabelProgramDialog* d) { QTest::keyClick(d, Qt::Key_Return); });
    // Holding Control sets the layout to 0; Return accepts the dialog with its current choice.
    app->ChooseLabelProgram(Qt::ControlModifier);
    EXPECT_EQ(doc.Exporter().GetLabelLayout(), 0);
    EXPECT_EQ(doc.GetLabelProgram(), 1);  // neither program installed here: the label maker

    WhenModal<CLabelProgramDialog>([](CLabelProgramDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // Without a modifier the layout is left as the last choice, even when the dialog is cancelled.
    app->ChooseLabelProgram(Qt::NoModifier);
    EXPECT_EQ(doc.Exporter().GetLabelLayout(), 0);  // lasts until changed

    WhenModal<CLabelProgramDialog>([](CLabelProgramDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // Shift sets the layout back to 1, also when the dialog is cancelled.
    app->ChooseLabelProgram(Qt::ShiftModifier);
    EXPECT_EQ(doc.Exporter().GetLabelLayout(), 1);

    // The main bar's context menu gives the command.
    bool listed = false;
    // Any item carrying the label program's command id counts as listed.
    for (const MenuItem& item : MainBarContextMenu()) listed = listed || item.nId == kIdLabelProgram;
    EXPECT_TRUE(listed);
}

}  // namespace
