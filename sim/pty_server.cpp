#include "sim/pty_server.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Longest sleep without input or output: the exclusive-use flag is cleared at this pace (see
// Serve).
constexpr uint64_t kHousekeepingMs = 500;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

PtyServer::PtyServer(KestrelSystem& system) : m_system(system), m_start(std::chrono::steady_clock::now()) {}

PtyServer::~PtyServer() { Close(); }

void PtyServer::SetCommandInput(int fd, std::function<void(const std::string&, uint64_t)> onLine) {
    m_hInput = fd;
    m_onLine = std::move(onLine);
}

bool PtyServer::InputReadable() const {
    if (m_hInput < 0 || NowMs() < m_inputQuietUntil) return false;
    // A terminal belongs to its foreground process group; the server reads it only from there.
    return !isatty(m_hInput) || tcgetpgrp(m_hInput) == getpgrp();
}

void PtyServer::ReadInput() {
    char buf[256];
    const ssize_t n = ::read(m_hInput, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno == EBADF)) {
        // The end of the input: a last line without its line feed counts, then no more commands.
        m_hInput = -1;
        if (!m_inputLine.empty()) {
            std::string line;
            line.swap(m_inputLine);
            m_onLine(line, NowMs());
        }
        return;
    }
    if (n < 0) {
        // In the background of a terminal after all (EIO), or nothing there: look again later.
        if (errno != EAGAIN && errno != EINTR) m_inputQuietUntil = NowMs() + kHousekeepingMs;
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] != '\n') {
            m_inputLine.push_back(buf[i]);
            continue;
        }
        std::string line;
        line.swap(m_inputLine);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_onLine(line, NowMs());
    }
}

uint64_t PtyServer::NowMs() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
}

bool PtyServer::Open(const std::string& linkPath, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Close();
        return false;
    };
    Close();
    m_hMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_hMaster < 0) return fail(Errno("cannot open a pseudo-terminal"));
    if (grantpt(m_hMaster) != 0 || unlockpt(m_hMaster) != 0) return fail(Errno("cannot unlock the pseudo-terminal"));
    char name[PATH_MAX];
    if (ptsname_r(m_hMaster, name, sizeof name) != 0) return fail(Errno("cannot name the pseudo-terminal"));
    m_strSlave = name;
    // The server keeps the slave open itself, so the master never sees a hang-up when the
    // program closes the port and opens it again.
    m_hSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_hSlave < 0) return fail(Errno("cannot open " + m_strSlave));
    termios tio{};
    if (tcgetattr(m_hSlave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tio.c_cflag |= CLOCAL | CREAD;
        tcsetattr(m_hSlave, TCSANOW, &tio);
    }
    fcntl(m_hMaster, F_SETFL, fcntl(m_hMaster, F_GETFL) | O_NONBLOCK);
    if (pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return fail(Errno("cannot create a pipe"));

    struct stat st {};
    if (lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            return fail(linkPath + " exists and is not a symbolic link; give --link a path of its own");
        if (unlink(linkPath.c_str()) != 0) return fail(Errno("cannot replace the old link " + linkPath));
    }
    if (symlink(m_strSlave.c_str(), linkPath.c_str()) != 0) return fail(Errno("cannot link " + linkPath));
    m_strLink = linkPath;
    m_start = std::chrono::steady_clock::now();
    return true;
}

int PtyServer::Serve(std::string* error) {
    if (m_hMaster < 0) {
        if (error) *error = "the pseudo-terminal is not open";
        return -1;
    }
    uint8_t buf[256];
    std::string out;
    for (;;) {
        // The program asks for exclusive use when it opens the port. As the server holds the
        // slave open, the terminal is never released and the flag would stay, locking the
        // program out of its next open; so it is cleared whenever the server wakes.
        ioctl(m_hSlave, TIOCNXCL);

        const uint64_t now = NowMs();
        out.clear();
        m_system.Transmit(now, out);
        if (!out.empty()) {
            // Nobody reading and the terminal's buffer full: the bytes are lost, as on a line
            // with nothing at its end.
            if (::write(m_hMaster, out.data(), out.size()) < 0 && errno != EAGAIN && errno != EINTR) {
                if (error) *error = Errno("writing to the pseudo-terminal failed");
                return -1;
            }
        }
        const uint64_t next = m_system.NextTransmitMs();
        uint64_t wait = kHousekeepingMs;
        if (next != UINT64_MAX) wait = std::min(wait, next > now ? next - now : 1);

        const bool input = InputReadable();
        pollfd fds[3] = {{m_hMaster, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}, {input ? m_hInput : -1, POLLIN, 0}};
        const int r = poll(fds, 3, static_cast<int>(wait));
        if (r < 0) {
            if (errno == EINTR) continue;
            if (error) *error = Errno("poll failed");
            return -1;
        }
        if (fds[1].revents != 0) break;
        if (input && fds[2].revents != 0) {
            ReadInput();
            continue;  // a command may have something due at once
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_hMaster, buf, sizeof buf);
            if (n > 0) {
                m_system.Receive(buf, static_cast<size_t>(n), NowMs());
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                if (error) *error = Errno("reading the pseudo-terminal failed");
                return -1;
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            if (error) *error = "the pseudo-terminal hung up";
            return -1;
        }
    }
    char drain[16];
    while (::read(m_stopPipe[0], drain, sizeof drain) > 0) {
    }
    return 0;
}

void PtyServer::Stop() {
    if (m_stopPipe[1] >= 0) {
        const char c = 's';
        [[maybe_unused]] ssize_t n = ::write(m_stopPipe[1], &c, 1);
    }
}

void PtyServer::Close() {
    if (!m_strLink.empty()) {
        char target[PATH_MAX];
        const ssize_t n = readlink(m_strLink.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<size_t>(n)) == m_strSlave) unlink(m_strLink.c_str());
        m_strLink.clear();
    }
    for (int* fd : {&m_hSlave, &m_hMaster, &m_stopPipe[0], &m_stopPipe[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}
