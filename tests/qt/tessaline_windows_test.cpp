// The program's small windows and pieces on the offscreen platform: one running copy, the port
// dialog, the model information, the Qt platform choice and the skin.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "test_dir.h"
#include "platform/settings.h"
#include "shell/qt/about_box.h"
#include "shell/qt/platform_choice.h"
#include "shell/qt/port_dialog.h"
#include "shell/qt/qt_skin.h"
#include "shell/qt/single_instance.h"
#include "shell/strings.h"

namespace {

// Checks the program's small windows and pieces on the offscreen platform, each test building its
// own objects with no shared fixture. The single-instance lock is taken, refused and taken again
// within one scratch folder. The port dialog is driven both directly and through its chooser,
// whose modal run is answered by a zero-delay timer that fires inside the dialog's own event loop.
// The remaining tests read the model information text, step the about box's frame counter, decide
// X over Wayland from three environment strings, and load the skin's pictures at scales one and
// two.
TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstLetsGo) {
    const TestDir scratch("tessaline_lock_");
    const std::string dir = scratch.Path();
    // Both lock objects use the same folder, so the second can only succeed once the first has
    // released.
    CSingleInstance first(dir), second(dir);
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.Error().empty());  // refused because another copy runs, not a failure
    EXPECT_EQ(AlreadyRunningBox().strText, "Tessaline already started.");
    first.Release();
    EXPECT_TRUE(second.Acquire());
}

TEST(PortDialog, OpensWithThePortCheckedAndReturnsTheChoice) {
    // Index 0 is left empty so that index n holds the device of port n; port 3 therefore shows the
    // fourth entry, /dev/ttyUSB0.
    std::array<std::string, 5> paths = {"", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyS3"};
    CPortDialog dlg(QString::fromLatin1(str::kCableNotConnected), 3, paths);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select a Serial port"));
    EXPECT_EQ(dlg.Message(), QString::fromLatin1(str::kCableNotConnected));
    EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("com3"))->isChecked());
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("device3"))->text(), QStringLiteral("/dev/ttyUSB0"));
    dlg.findChild<QRadioButton*>(QStringLiteral("com2"))->click();
    EXPECT_EQ(dlg.SelectedPort(), 2);
    // A port outside 1 to 4 checks none.
    CPortDialog none(QString(), 7, paths);
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(none.findChild<QRadioButton*>(QStringLiteral("com%1").arg(n))->isChecked());
}

TEST(PortDialog, ChooserKeepsAChangedDeviceInTheSettings) {
    MemorySettings settings;
    CPortDevices devices(&settings);
    devices.Override(1, "/dev/pts/9");  // --device: shown for its port, never written
    CPortDialogChooser chooser(devices);
    // ChoosePort runs the dialog modally, so this zero-delay timer only fires once that modal loop
    // is running and answers the dialog from inside it.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("device1"))->text(), QStringLiteral("/dev/pts/9"));
        dlg->findChild<QRadioButton*>(QStringLiteral("com2"))->click();
        dlg->findChild<QLineEdit*>(QStringLiteral("device2"))->setText(QStringLiteral("/dev/ttyUSB7"));
        dlg->accept();
    });
    int port = 1;
    EXPECT_TRUE(chooser.ChoosePort(str::kCommPortError, "", port));
    EXPECT_EQ(port, 2);
    // The device typed for port 2 is written to the settings, while port 1 still reads its
    // settings path there; the override stays only in the devices object.
    EXPECT_EQ(SerialDevicePath(settings, 2), "/dev/ttyUSB7");
    EXPECT_EQ(SerialDevicePath(settings, 1), "/dev/ttyS0");
    EXPECT_EQ(devices.Path(1), "/dev/pts/9");

    // Pressing the dialog's quit button makes ChoosePort return false.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("quit"))->click(); });
    EXPECT_FALSE(chooser.ChoosePort(str::kCommPortError, "", port));
}

TEST(ModelInformation, ShowsTheUnknownValues) {
    CModelInfoDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Model Infomation"));
    const QString text = dlg.findChild<QPlainTextEdit*>(QStringLiteral("info"))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("I2C_ADDR_CD1  = 0xff")));
    EXPECT_TRUE(text.contains(QStringLiteral("SW_Preset_MAX = 0")));
}

TEST(AboutBox, AnimationCyclesFramesAndEffects) {
    // The flag passed to the constructor decides whether the box animates; the box built with
    // false reports no frames at all.
    CAboutBox box(true);
    ASSERT_EQ(box.FrameCount(), 4);
    for (int i = 0; i < 5; ++i) box.Tick();
    EXPECT_EQ(box.Frame(), 0);  // 0 1 2 3 0
    EXPECT_EQ(box.NextEffect(), 1);
    CAboutBox plain(false);
    EXPECT_EQ(plain.FrameCount(), 0);
}

TEST(QtPlatform, StartsOnXWhenBothAreThereAndNothingWasChosen) {
    struct Case {
        const char *qpa, *wayland, *display;
        bool x;
    };
    // The first field is the user's platform choice; an empty string counts the same as no choice,
    // as the last case shows.
    const Case cases[] = {
        {nullptr, "wayland-0", ":0", true},
        {"wayland", "wayland-0", ":0", false},  // the user's choice stands
        {nullptr, "wayland-0", nullptr, false}, // Wayland alone
        {nullptr, nullptr, ":0", false},        // X alone needs nothing
        {"", "wayland-0", ":0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ShouldUseX(c.qpa, c.wayland, c.display), c.x) << c.qpa << c.wayland << c.display;
}

TEST(Skin, EveryPictureTheBarUsesExistsAndDrawsAtTheDevicePixels) {
    CSkin& skin = CSkin::Instance();
    for (const char* key : {"play", "pause", "stop", "prev", "next", "mdwin", "toggle", "help", "quit"})
        for (const char* state : {"normal", "pressed", "disabled"}) {
            const QString name = QStringLiteral("key_%1_%2").arg(QLatin1String(key), QLatin1String(state));
            const QPixmap one = skin.Pixmap(name, 1), two = skin.Pixmap(name, 2);
            ASSERT_FALSE(one.isNull()) << name.toStdString();
            // Every scale-2 picture must be exactly twice its scale-1 size in both width and
            // height.
            EXPECT_EQ(two.size(), one.size() * 2) << name.toStdString();
        }
    EXPECT_EQ(skin.Size(QStringLiteral("bmp_102")), QSize(399, 224));
    EXPECT_EQ(skin.Size(QStringLiteral("bmp_304")).width() % 80, 0);
    // The eight window pictures, win_0 to win_7, must each have a disabled form at scale one.
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(skin.Pixmap(QStringLiteral("win_%1_disabled").arg(i), 1).isNull());
}

}  // namespace
