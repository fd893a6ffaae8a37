// The MD's labels drawn into a PDF: one A4 sheet, with the disc title, the track titles and
// their times in its text (read back with poppler's pdfinfo and pdftotext), and failures that
// name the file and leave what was there alone.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "export/qt_label_pdf.h"

namespace {

bool HavePopplerTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// What a tool writes to its standard output; empty when it fails.
std::string RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

// The value of one "Name:   value" line of pdfinfo's report.
std::string InfoField(const std::string& info, const std::string& name) {
    for (const QString& line : QString::fromStdString(info).split(QLatin1Char('\n')))
        if (line.startsWith(QString::fromStdString(name + ":")))
            return line.mid(static_cast<int>(name.size()) + 1).trimmed().toStdString();
    return {};
}

// The page's text, compatibility-folded. A glyph that several characters share is named in the
// PDF after the lowest of them, so 風 reads back as the radical ⾵; folding both sides makes
// them one again.
QString Folded(const QString& s) { return s.normalized(QString::NormalizationForm_KC); }

QString PdfText(const QString& pdf) {
    return Folded(QString::fromStdString(
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})));
}

struct SheetCase {
    const char* name;
    LabelPdfDisc disc;
    std::vector<std::string> expected;  // texts the sheet must hold
};

LabelPdfDisc TwelveTracks() {
    LabelPdfDisc disc;
    disc.strTitle = "夜明けのスキャット Best";
    disc.nTotalSeconds = 2892;
    disc.tracks = {
        {"さくら", 205},
        {"Blue Moon", 4500},
        {"ｶﾀｶﾅ ﾀｲﾄﾙ", 188},
        {"", -1},  // no title, time not known
        {"東京の夜", 251},
        {"Midnight Drive", 199},
        {"風のうた", 230},
        {"Interlude", 65},
        {"ハロー・グッバイ", 242},  // its ・ reads back as ‧, for the reason Folded() gives
        {"Lullaby", 301},
        {"海へ", 276},
        {std::string(127, 'X'), 180},  // cut short on the sheet, never past its column
    };
    return disc;
}

LabelPdfDisc FullDisc() {
    LabelPdfDisc disc;
    disc.strTitle = "全曲集 Complete";
    disc.nTotalSeconds = 4799;
    std::string longKanji;
    for (int i = 0; i < 63; ++i) longKanji += "曲";
    for (int n = 1; n <= 255; ++n)
        disc.tracks.push_back({longKanji + "名" + std::to_string(n), 18});
    disc.tracks.front().strTitle = "はじまり";
    disc.tracks.back().strTitle = "おわり";
    return disc;
}

TEST(LabelPdf, WritesOneA4SheetWithTheTitlesAndTimesInItsText) {
    LabelPdfDisc empty;
    empty.strTitle = "空のディスク";
    const std::vector<SheetCase> cases = {
        {"no tracks", empty, {"空のディスク", "No tracks", "--:--"}},
        {"twelve tracks",
         TwelveTracks(),
         {"夜明けのスキャット Best", "さくら", "Blue Moon", "ｶﾀｶﾅ ﾀｲﾄﾙ", "東京の夜",
          "Midnight Drive", "風のうた", "Interlude", "ハロー", "グッバイ", "Lullaby", "海へ",
          "3:25", "75:00", "--:--", "48:12", "12 tracks"}},
        {"a full disc",
         FullDisc(),
         {"全曲集 Complete", "はじまり", "おわり", "255.", "0:18", "79:59", "255 tracks"}},
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        std::string error = "stale";
        ASSERT_EQ(WriteLabelPdf(c.disc, pdf.toStdString(), &error), 0) << error;
        EXPECT_EQ(error, "");
        ASSERT_TRUE(QFile::exists(pdf));
        if (!HavePopplerTools()) continue;

        const std::string info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
        EXPECT_NE(InfoField(info, "Page size").find("(A4)"), std::string::npos) << info;
        const QString text = PdfText(pdf);
        for (const std::string& expected : c.expected)
            EXPECT_TRUE(text.contains(Folded(QString::fromStdString(expected))))
                << expected << " is not in:\n"
                << text.toStdString();
    }
    if (!HavePopplerTools())
        GTEST_SKIP() << "pdfinfo or pdftotext (poppler-utils) is not installed";
}

TEST(LabelPdf, AFileThatCannotBeWrittenIsReportedByName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path =
        dir.filePath(QStringLiteral("no such folder/labels.pdf")).toStdString();
    std::string error;
    EXPECT_EQ(WriteLabelPdf(TwelveTracks(), path, &error), -1);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(LabelPdf, ACharacterNoFontHoldsIsRefusedAndTheOldFileKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the last sheet");
    old.close();

    LabelPdfDisc disc = TwelveTracks();
    disc.tracks[4].strTitle =
        "Track \xF4\x8F\xBF\xBD";  // U+10FFFD, a private character no font draws
    std::string error;
    EXPECT_EQ(WriteLabelPdf(disc, pdf.toStdString(), &error), -1);
    EXPECT_NE(error.find(pdf.toStdString()), std::string::npos) << error;
    EXPECT_NE(error.find("U+10FFFD"), std::string::npos) << error;
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the last sheet"));
}

}  // namespace
