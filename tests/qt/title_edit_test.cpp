// The title entry field with a small owner that records what the field hands it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include "platform/prompts.h"
#include "text/cp932.h"
#include "views/qt/title_edit.h"

namespace {

std::string Sjis(const char* utf8) {
    std::string out;
    EXPECT_TRUE(Utf8ToCp932(utf8, out, nullptr)) << utf8;
    return out;
}

struct RecordingOwner final : ITitleEditOwner {
    std::vector<std::pair<std::string, bool>> done;
    std::vector<std::string> left, pasted;
    int cancelled = 0;
    std::function<void(bool)> onDone;
    void TitleEditDone(const std::string& cp932, bool tab) override {
        done.emplace_back(cp932, tab);
        if (onDone) onDone(tab);
    }
    void TitleEditLeft(const std::string& cp932) override { left.push_back(cp932); }
    void TitleEditCancelled() override { ++cancelled; }
    int PasteTitles(const std::string& cp932) override {
        pasted.push_back(cp932);
        return 0;
    }
};

class TitleEditTest : public ::testing::Test {
protected:
    QWidget window;
    RecordingOwner owner;
    CTitleEdit* edit = nullptr;
    void SetUp() override {
        window.resize(400, 200);
        edit = new CTitleEdit(owner, TitleEditOwnerKind::TrackList, &window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(TitleEditTest, TypedTitleAndEnterReachTheOwnerAsCp932) {
    edit->Open(QRect(40, 18, 200, 16), Sjis("Old"), 20, true);
    EXPECT_TRUE(edit->IsOpen());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->geometry(), QRect(40, 18, 200, 16));
    EXPECT_EQ(edit->text(), QStringLiteral("Old"));
    QTest::keyClicks(edit, QStringLiteral("Sunrise"));  // replaces the selected text
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(owner.done.size(), 1u);
    EXPECT_EQ(owner.done[0].first, "Sunrise");
    EXPECT_FALSE(owner.done[0].second);
}

}  // namespace
