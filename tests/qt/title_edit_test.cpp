// The title entry field with a small owner that records what the field hands it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include "platform/prompts.h"
#include "recording_deck_host.h"
#include "shell/qt/qt_skin.h"
#include "text/cp932.h"
#include "views/qt/title_edit.h"

namespace {

// Converts a UTF-8 literal to the CP932 bytes the field and its owner exchange. A failed
// conversion fails the current test and prints the input, but whatever `out` then holds is still
// returned, so the test runs on.
std::string Sjis(const char* utf8) {
    std::string out;
    EXPECT_TRUE(Utf8ToCp932(utf8, out, nullptr)) << utf8;
    return out;
}

// Records every owner callback in call order, so tests can check what the field handed over and
// how many times. `onDone` lets a test act from inside `TitleEditDone`, while the field is still
// handling the key. One use is reopening the field over another row, as a list moving on to the
// next track does.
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
    // Keeps the whole pasted text as CP932 and answers 0 for every paste.
    int PasteTitles(const std::string& cp932) override {
        pasted.push_back(cp932);
        return 0;
    }
};

// Sends two input method events, as an input method does when composition ends. The first shows
// `preedit` as text still being composed, with nothing committed. The second clears the preedit
// and commits `commit`. Passing an empty `preedit` gives a commit with no visible composition
// first.
void Commit(QWidget* target, const QString& preedit, const QString& commit) {
    QInputMethodEvent typing(preedit, {});
    QCoreApplication::sendEvent(target, &typing);
    QInputMethodEvent done(QString(), {});
    done.setCommitString(commit);
    QCoreApplication::sendEvent(target, &done);
}

// Posts rather than sends, so press and release wait in the queue until the next `processEvents`.
// This lets a test line up keys that arrive while an owner callback is reopening the field.
void PostKey(QWidget* target, Qt::Key key, const QString& text) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Typed text that QTest cannot spell as keys (letters beyond ASCII).
void Type(QWidget* target, const QString& text) {
    // Each character goes as a press with key code 0 and the character as its text, so only the
    // text can tell the widget what was typed. No release is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

// Holds the field in a window beside a second line edit. Clicking that second widget takes the
// focus away from the field, which is how tests make it report `TitleEditLeft`.
class TitleEditTest : public ::testing::Test {
protected:
    QWidget window;
    QLineEdit* other = nullptr;  // somewhere else to click
    RecordingOwner owner;
    RecordingDeckHost host;
    CTitleEdit* edit = nullptr;
    // Two adjacent rows, 17 pixels apart, used when the owner reopens the field over the next row.
    const QRect row1{40, 1, 200, 16};
    const QRect row2{40, 18, 200, 16};
    void SetUp() override {
        window.resize(400, 200);
        other = new QLineEdit(&window);
        other->setGeometry(10, 150, 100, 20);
        edit = new CTitleEdit(owner, TitleEditOwnerKind::TrackList, &window);
        // The host collects the message boxes the field raises, which the refusal test counts.
        edit->SetHost(&host);
        window.show();
        window.activateWindow();
        // Focus checks and focus-out reports only work once the window is active, so every test
        // waits for that first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(TitleEditTest, TypedTitleAndEnterReachTheOwnerAsCp932) {
    // The arguments are the cell rectangle, the CP932 title, the limit in CP932 bytes and whether
    // the field is editable. The title opens fully selected, so the typed keys below replace "Old"
    // instead of adding to it.
    edit->Open(QRect(40, 18, 200, 16), Sjis("Old"), 20, true);
    EXPECT_TRUE(edit->IsOpen());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->geometry(), QRect(40, 18, 200, 16));
    EXPECT_EQ(edit->text(), QStringLiteral("Old"));
    QTest::keyClicks(edit, QStringLiteral("Sunrise"));  // replaces the selected text
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(owner.done.size(), 1u);
    EXPECT_EQ(owner.done[0].first, "Sunrise");
    // `false` marks Enter; Tab and Backtab report `true`.
    EXPECT_FALSE(owner.done[0].second);
}

// Traced through the queue: "X" is typed, then Return hands "X" to the owner, whose `onDone`
// reopens the field empty over `row2`. "Y" lands in that new field, and the second Return reopens
// it over `row1`. "Z" is then typed there. Keys queued before a reopen must therefore go to the
// reopened field, not be lost or added to the old text.
TEST_F(TitleEditTest, KeysTypedWhileATitleIsWrittenLandInTheNextRow) {
    // The owner writes and opens the field over the next row before it returns.
    owner.onDone = [this](bool) { edit->Open(owner.done.size() == 1 ? row2 : row1, "", 20, true); };
    edit->Open(row1, "", 20, true);
    PostKey(edit, Qt::Key_X, QStringLiteral("X"));
    PostKey(edit, Qt::Key_Return, QStringLiteral("\r"));
    PostKey(edit, Qt::Key_Y, QStringLiteral("Y"));
    PostKey(edit, Qt::Key_Return, QStringLiteral("\r"));
    PostKey(edit, Qt::Key_Z, QStringLiteral("Z"));
    // A single `processEvents` delivers all ten queued events in the order they were posted.
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.done.size(), 2u);
    EXPECT_EQ(owner.done[0].first, "X");
    EXPECT_EQ(owner.done[1].first, "Y");
    EXPECT_EQ(edit->text(), QStringLiteral("Z"));
}

TEST_F(TitleEditTest, TabEscapeAndAClickElsewhere) {
    edit->Open(row1, "Intro", 20, true);
    QTest::keyClick(edit, Qt::Key_End);
    // Tab and Backtab both report the unchanged text with `tab` set to true, so the owner hears
    // the same title twice.
    QTest::keyClick(edit, Qt::Key_Tab);
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(edit, &backtab);
    ASSERT_EQ(owner.done.size(), 2u);
    EXPECT_EQ(owner.done[0], std::make_pair(std::string("Intro"), true));
    EXPECT_EQ(owner.done[1], std::make_pair(std::string("Intro"), true));
    EXPECT_EQ(edit->text(), QStringLiteral("Intro"));  // Tab is not typed into the title
    EXPECT_TRUE(edit->hasFocus());                    // nor does it move the focus

    // Escape reports a cancellation only; no title is handed over.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(owner.cancelled, 1);
    EXPECT_EQ(owner.done.size(), 2u);

    // After Escape the field still holds "Intro" and the focus, so "!" is added at the caret.
    // Clicking the other widget then reports the whole text as left.
    QTest::keyClicks(edit, QStringLiteral("!"));
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_EQ(owner.left.size(), 1u);
    EXPECT_EQ(owner.left[0], "Intro!");

    // A field closed by its owner says nothing when the focus moves on.
    edit->Open(row2, "Outro", 20, true);
    // Once the owner itself has closed the field, losing the focus reports neither a leave nor a
    // cancel: `left` stays at one entry and `cancelled` at one.
    edit->Close();
    EXPECT_FALSE(edit->isVisible());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(owner.left.size(), 1u);
    EXPECT_EQ(owner.cancelled, 1);
}

TEST_F(TitleEditTest, InactiveFieldShowsTheTextAndRefusesChanges) {
    // The clipboard holds two lines, so a paste that got through would reach `PasteTitles`. The
    // check below that `pasted` stays empty shows no paste got through.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\nlines"));
    // Opened read-only, the field shows the title without selecting it. Every editing path is then
    // tried in turn: typing, Backspace, Delete, paste, cut and an input method commit. The text
    // must stay "Known" through all of them.
    edit->Open(row1, "Known", 20, false);
    EXPECT_FALSE(edit->IsActive());
    EXPECT_EQ(edit->text(), QStringLiteral("Known"));
    EXPECT_FALSE(edit->hasSelectedText());
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    Commit(edit, QString(), QStringLiteral("漢"));
    EXPECT_EQ(edit->text(), QStringLiteral("Known"));
    EXPECT_TRUE(owner.pasted.empty());
    QTest::keyClick(edit, Qt::Key_Right);  // the caret still moves
    QTest::keyClick(edit, Qt::Key_Right);
    // From Home, two Right presses leave the caret at 2, so navigation keys still reach the
    // widget.
    EXPECT_EQ(edit->cursorPosition(), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Tab);
    // Neither Enter nor Tab hands over a title from a read-only field.
    EXPECT_TRUE(owner.done.empty());
    // Black ground, light letters: an unselected title cell.
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::black));
    // The mask drops the alpha byte, so the palette colour can be compared with the 24-bit
    // `skin::kTitle` value.
    EXPECT_EQ(edit->palette().color(QPalette::Text).rgb() & 0xFFFFFF, skin::kTitle);
    // Leaving it writes nothing.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(owner.left.empty());
    // `left` stays empty while the owner has heard one cancellation: a read-only field never
    // reports its text.
    EXPECT_EQ(owner.cancelled, 1);

    // Reopening the field as editable swaps the colours to a light ground with black letters, so
    // the palette is set on each `Open`.
    edit->Open(row1, "Known", 20, true);
    EXPECT_EQ(edit->palette().color(QPalette::Base).rgb() & 0xFFFFFF, skin::kTitle);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(TitleEditTest, LimitCountsCp932BytesForTypingPasteAndInputMethod) {
    // With a limit of 6 bytes, eight ASCII keys keep only "abcdef", one byte per letter.
    edit->Open(row1, "", 6, true);
    QTest::keyClicks(edit, QStringLiteral("abcdefgh"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcdef"));

    // Traced in bytes: "ab" uses 2 of the 5. Committing 漢字 adds 2 bytes per kanji, so 漢 brings the
    // total to 4 and 字 would make 6, so 字 is dropped. "c" then fills byte 5.
    edit->Open(row1, "ab", 5, true);
    QTest::keyClick(edit, Qt::Key_End);
    // Japanese typed through an input method: the preedit text is not the title yet...
    QInputMethodEvent preedit(QStringLiteral("かんじ"), {});
    QCoreApplication::sendEvent(edit, &preedit);
    // Preedit text is neither shown in the title nor counted against the limit.
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    // ...the committed kanji are, as far as they fit: two bytes each.
    Commit(edit, QString(), QStringLiteral("漢字"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab漢"));
    EXPECT_EQ(edit->Cp932Text(), Sjis("ab漢"));
    QTest::keyClicks(edit, QStringLiteral("c"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab漢c"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(owner.done.size(), 1u);
    EXPECT_EQ(owner.done[0].first, Sjis("ab漢c"));

    QGuiApplication::clipboard()->setText(QStringLiteral("日本のうた"));
    // A paste is cut to the limit too: 日本の takes 6 of the 7 bytes, and う would make 8.
    edit->Open(row1, "", 7, true);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("日本の"));
}

TEST_F(TitleEditTest, ACharacterTheCodePageLacksIsRefusedWithItsName) {
    // é has no CP932 form. The field still accepts it into its text, but `Cp932Text` comes back
    // empty and `Problem` names the character in quotes.
    edit->Open(row1, "", 20, true);
    Type(edit, QStringLiteral("Café"));
    EXPECT_TRUE(edit->Cp932Text().empty());
    EXPECT_NE(edit->Problem().find("\"é\""), std::string::npos);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(owner.done.empty());
    EXPECT_TRUE(owner.left.empty());
    // Enter and the click elsewhere are each refused with a box, two in all, and the first box
    // gives the code point. The owner hears nothing from either.
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_NE(host.boxes[0].strText.find("U+00E9"), std::string::npos) << host.boxes[0].strText;
    // The field stays open with the text, to be corrected.
    EXPECT_TRUE(edit->IsOpen());
    EXPECT_TRUE(edit->hasFocus());
    // Backspace removes the é, so "Cafe" converts and Enter hands it over.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("e"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(owner.done.size(), 1u);
    EXPECT_EQ(owner.done[0].first, "Cafe");

    // A paste holding one is refused before the owner sees any of it.
    QGuiApplication::clipboard()->setText(QStringLiteral("fine\nCafé"));
    // The whole paste is refused with one more box. The owner gets none of it, not even the "fine"
    // line, and the field stays empty.
    edit->Open(row1, "", 20, true);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(owner.pasted.empty());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(host.boxes.size(), 3u);
}

TEST_F(TitleEditTest, PasteOfSeveralLinesGoesToTheOwnerAndTheFieldKeepsTheFirst) {
    // The text mixes CRLF and LF endings and includes a blank line.
    QGuiApplication::clipboard()->setText(QStringLiteral("夜明け\r\nSecond\r\n\r\nThird\nFourth\nFifth"));
    edit->Open(row1, "", 255, true);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(owner.pasted.size(), 1u);
    // The owner receives the clipboard text in full, converted to CP932, with its line endings and
    // blank line unchanged. The field shows only the part before the first line break.
    EXPECT_EQ(owner.pasted[0], Sjis("夜明け\r\nSecond\r\n\r\nThird\nFourth\nFifth"));
    EXPECT_EQ(edit->text(), QStringLiteral("夜明け"));

    // The context menu's Paste takes the same way.
    edit->Open(row2, "", 255, true);
    // A context menu event makes the field pop up its menu. The menu is then found as the active
    // popup, and its Paste action by object name.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(edit, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // The popup is closed so it does not stay active. The owner is then checked to have had a
    // second paste.
    menu->close();
    EXPECT_EQ(owner.pasted.size(), 2u);
    EXPECT_EQ(edit->text(), QStringLiteral("夜明け"));
}

TEST_F(TitleEditTest, CopyCutAndSelectAll) {
    edit->Open(row1, Sjis("青い鳥"), 20, true);
    // Copy and cut go through the ordinary clipboard as Unicode, not CP932.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("青い鳥"));  // opened with the title selected
    QTest::keyClick(edit, Qt::Key_End);
    // Pressing End drops the opening selection, and Ctrl+A selects everything again.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("青い鳥"));
    QTest::keyClick(edit, Qt::Key_End);
    // Shift+Left from the end selects only the last character, so cutting takes 鳥 and leaves 青い.
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("鳥"));
    EXPECT_EQ(edit->text(), QStringLiteral("青い"));
}

}  // namespace
