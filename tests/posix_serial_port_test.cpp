#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/posix_serial_port.h"

namespace {

// A pseudo-terminal: the test holds the master, the port opens the slave by its path.
struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ptsname(master);
        termios t{};
        tcgetattr(master, &t);
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
    }
    ~Pty() {
        if (master >= 0) close(master);
    }
};

TEST(PosixSerialPort, CarriesBytesBothWaysOnAPseudoTerminal) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    // The far end keeps the terminal open too, as the simulator does.
    const int held = open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    PosixSerialPort port;
    std::string reason;
    ASSERT_TRUE(port.Open(pty.slave, &reason)) << reason;
    port.SetDtr(true);  // a pseudo-terminal has no modem lines; this must not fail loudly
    port.SetRts(true);

    EXPECT_FALSE(port.WaitInput(20, 1));
    const uint8_t frame[] = {0x90, 0x06, 0x80, 0x40, 0x01, 0xFF};
    ASSERT_EQ(write(pty.master, frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
    ASSERT_TRUE(port.WaitInput(1000, 6));
    EXPECT_EQ(port.Waiting(), 6);
    uint8_t buf[8] = {};
    EXPECT_EQ(port.Read(buf, 4), 4);
    EXPECT_EQ(port.Waiting(), 2);
    EXPECT_EQ(port.Read(buf + 4, 8), 2);
    EXPECT_EQ(std::string(buf, buf + 6), std::string(frame, frame + 6));

    const uint8_t out[] = {0x81, 0x06, 0x80, 0x20, 0x10, 0xFF};
    ASSERT_TRUE(port.Write(out, sizeof out));
    uint8_t got[6] = {};
    ssize_t n = 0;
    for (int i = 0; i < 100 && n < 6; ++i) {
        ssize_t r = read(pty.master, got + n, sizeof got - static_cast<size_t>(n));
        if (r > 0) n += r;
    }
    EXPECT_EQ(std::string(got, got + 6), std::string(out, out + 6));
    int locked = 0;
    ASSERT_EQ(ioctl(held, TIOCGEXCL, &locked), 0);
    EXPECT_EQ(locked, 1);  // not shared while open
    port.Close();
    ASSERT_EQ(ioctl(held, TIOCGEXCL, &locked), 0);
    EXPECT_EQ(locked, 0);  // and free for the next program once closed
    close(held);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Waiting(), 0);
    EXPECT_FALSE(port.Write(out, sizeof out));
}

TEST(PosixSerialPort, SaysInPlainWordsWhyADeviceDoesNotOpen) {
    PosixSerialPort port;
    std::string reason;
    EXPECT_FALSE(port.Open("/dev/no-such-serial-device", &reason));
    EXPECT_NE(reason.find("/dev/no-such-serial-device does not exist"), std::string::npos) << reason;

    char path[] = "/tmp/tessaline-not-a-tty-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_FALSE(port.Open(path, &reason));
    EXPECT_NE(reason.find("is not a serial device"), std::string::npos) << reason;
    unlink(path);
    EXPECT_FALSE(port.IsOpen());
}

TEST(PosixSerialPort, ALineHeldByAnotherOpenIsReportedInUseByItsPath) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    PosixSerialPort first, second;
    std::string reason;
    ASSERT_TRUE(first.Open(pty.slave, &reason)) << reason;
    EXPECT_FALSE(second.Open(pty.slave, &reason));
    EXPECT_NE(reason.find("The serial device " + pty.slave + " is in use by another program"),
              std::string::npos)
        << reason;
    first.Close();
    EXPECT_TRUE(second.Open(pty.slave, &reason)) << reason;
}

}  // namespace
