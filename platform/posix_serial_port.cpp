#include "platform/posix_serial_port.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A write that the driver does not take within this time did not complete (a real UART drains
// its 4 KiB buffer in about 4 s at 9600 baud; a frame is at most 32 bytes).
constexpr int kWriteTimeoutMs = 2000;

std::string OpenFailure(const std::string& path, int err) {
    switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return "The serial device " + path + " does not exist. Check the port setting and that "
               "the cable's adapter is plugged in.";
    case EACCES:
    case EPERM:
        return "You may not open the serial device " + path + ". Add your user to the group that "
               "owns it (usually \"dialout\": sudo usermod -aG dialout $USER), then log in again.";
    case EBUSY:
        return "The serial device " + path + " is in use by another program (another copy of "
               "Tessaline or tessaline-cli, or a terminal program); close it, then try again.";
    default:
        return "The serial device " + path + " cannot be opened: " + std::strerror(err) + ".";
    }
}

}  // namespace

PosixSerialPort::~PosixSerialPort() { Close(); }

bool PosixSerialPort::Open(const std::string& path, std::string* reason) {
    Close();
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = OpenFailure(path, errno);
        return false;
    }
    if (!isatty(fd)) {
        ::close(fd);
        if (reason) *reason = path + " is not a serial device.";
        return false;
    }
    // Not shared: no other program may open the line while we hold it (not fatal when the
    // driver cannot do it; the line works without).
    ioctl(fd, TIOCEXCL);
    // TIOCEXCL does not stop root, so the line is also locked the way other serial programs
    // agree on; a second copy of this program then learns the line is taken instead of talking
    // into it and hearing nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        if (reason) *reason = OpenFailure(path, EBUSY);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &tio);
    }
    tcflush(fd, TCIOFLUSH);
    m_hPort = fd;
    return true;
}

void PosixSerialPort::Close() {
    if (m_hPort >= 0) {
        // The flag belongs to the terminal, not to our descriptor: a terminal that someone else
        // keeps open (the far end of a pseudo-terminal) would stay locked after we let go.
        ioctl(m_hPort, TIOCNXCL);
        ::close(m_hPort);
        m_hPort = -1;
    }
}

void PosixSerialPort::SetModemLine(int bit, bool on) {
    if (m_hPort < 0) return;
    // Pseudo-terminals have no modem lines; the request then fails harmlessly.
    ioctl(m_hPort, on ? TIOCMBIS : TIOCMBIC, &bit);
}

void PosixSerialPort::SetDtr(bool on) { SetModemLine(TIOCM_DTR, on); }
void PosixSerialPort::SetRts(bool on) { SetModemLine(TIOCM_RTS, on); }

int PosixSerialPort::Waiting() {
    if (m_hPort < 0) return 0;
    int n = 0;
    if (ioctl(m_hPort, FIONREAD, &n) != 0 || n < 0) return 0;
    return n;
}

int PosixSerialPort::Read(uint8_t* buf, int n) {
    if (m_hPort < 0 || n <= 0) return 0;
    for (;;) {
        ssize_t r = ::read(m_hPort, buf, static_cast<size_t>(n));
        if (r >= 0) return static_cast<int>(r);
        if (errno != EINTR) return 0;
    }
}

bool PosixSerialPort::Write(const uint8_t* buf, int n) {
    if (m_hPort < 0) return false;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    int done = 0;
    while (done < n) {
        ssize_t w = ::write(m_hPort, buf + done, static_cast<size_t>(n - done));
        if (w > 0) {
            done += static_cast<int>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) return false;
        pollfd p{m_hPort, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
    return true;
}

bool PosixSerialPort::WaitInput(uint32_t timeoutMs, int minBytes) {
    if (m_hPort < 0) return false;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int waiting = Waiting();
        if (waiting >= minBytes) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) return false;
        // Round up so that the wait never ends a hair before the deadline it was asked for.
        const int ms = static_cast<int>(left.count()) + 1;
        if (waiting > 0) {
            // Some input waits but not enough: poll() would report it readable at once, so
            // sleep for about one byte time at 9600 baud instead of spinning on it.
            ::poll(nullptr, 0, 1);
            continue;
        }
        pollfd p{m_hPort, POLLIN, 0};
        int r = ::poll(&p, 1, ms);
        if (r < 0 && errno != EINTR) return false;
        if (r > 0 && !(p.revents & POLLIN)) {
            // A hang-up or error without data (a pseudo-terminal whose far end went away):
            // nothing will come; sleep out the wait instead of spinning on the hang-up.
            ::poll(nullptr, 0, ms);
            return false;
        }
    }
}
