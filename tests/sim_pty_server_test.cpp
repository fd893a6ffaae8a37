// The simulated system served on a real pseudo-terminal, in-process on a thread.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "sim/kestrel_system.h"
#include "sim/pty_server.h"
#include "sim/sim_library.h"

namespace {

const std::string kLinkCheck("\x81\x06\x80\x20\x10\xFF", 6);
const std::string kLinkCheckReply("\x90\x06\x80\x40\x01\xFF", 6);

// Reads until n bytes came or two seconds passed.
std::string ReadSome(int fd, size_t n) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[64];
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r > 0) got.append(buf, static_cast<size_t>(r));
    }
    return got;
}

// Opens the port as the program does: raw, exclusive use.
int OpenPort(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return fd;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    ioctl(fd, TIOCEXCL);
    return fd;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

TEST(SimPtyServer, AnswersOnItsLinkAcrossReopeningAndSleepsWhenIdle) {
    char dir[] = "/tmp/kestrel-pty-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/kestrel";
    ASSERT_EQ(symlink("/nonexistent/pts", link.c_str()), 0);  // left behind by an earlier run

    KestrelSystem sys(DemoLibrary());
    PtyServer server(sys);
    std::string error;
    ASSERT_TRUE(server.Open(link, &error)) << error;
    int rc = -2;
    std::string serveError;
    std::thread serving([&] { rc = server.Serve(&serveError); });

    for (int round = 0; round < 2; ++round) {
        const int fd = OpenPort(link);
        ASSERT_GE(fd, 0) << "round " << round << ": " << std::strerror(errno);
        ASSERT_EQ(::write(fd, kLinkCheck.data(), kLinkCheck.size()), 6);
        EXPECT_EQ(ReadSome(fd, 6), kLinkCheckReply) << "round " << round;
        // The program's exclusive-use flag does not outlive its session: the server clears it,
        // or the next open by a user without privileges would be refused.
        // It wakes at least every 500 ms; a busy machine may make that later.
        int exclusive = -1;
        for (int i = 0; i < 50 && exclusive != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
        }
        EXPECT_EQ(exclusive, 0);
        ::close(fd);
    }

    const double before = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuSeconds() - before, 0.01);  // idle: asleep in poll

    server.Stop();
    serving.join();
    EXPECT_EQ(rc, 0) << serveError;
    EXPECT_EQ(sys.ReceivedFrames().size(), 2u);
    server.Close();
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0);  // the link is gone
    rmdir(dir);
}

TEST(SimPtyServer, NeverReplacesAFileThatIsNotALink) {
    char dir[] = "/tmp/kestrel-pty-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/important";
    { FILE* f = fopen(path.c_str(), "w"); ASSERT_NE(f, nullptr); fclose(f); }
    KestrelSystem sys(DemoLibrary());
    PtyServer server(sys);
    std::string error;
    EXPECT_FALSE(server.Open(path, &error));
    EXPECT_EQ(error, path + " exists and is not a symbolic link; give --link a path of its own");
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    unlink(path.c_str());
    rmdir(dir);
}
