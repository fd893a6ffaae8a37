/*
 * Keeps one running copy per user through an exclusive, non-blocking flock on a lock file whose
 * path the constructor fixes. Acquire opens or creates the file, tries the lock and keeps the
 * descriptor open for as long as the lock is held. Release, which the destructor also runs,
 * unlocks and closes it.
 */
#include "shell/qt/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CSingleInstance::CSingleInstance(std::string dir) {
    if (dir.empty()) {
        const char* run = std::getenv("XDG_RUNTIME_DIR");
        // Only an absolute path is taken; otherwise /tmp is used, and the user id in the name
        // keeps users apart (uid 1000 gives /tmp/Tessaline_Running-1000.lock).
        if (run && run[0] == '/') dir = run;
    }
    if (dir.empty()) m_strPath = "/tmp/Tessaline_Running-" + std::to_string(getuid()) + ".lock";
    else m_strPath = dir + "/Tessaline_Running.lock";
}

CSingleInstance::~CSingleInstance() { Release(); }

bool CSingleInstance::Acquire() {
    // While the lock is held a second call succeeds at once without reopening the file.
    if (m_fd >= 0) return true;
    m_fd = ::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_strError = "cannot open " + m_strPath + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // An empty Error() tells the caller the lock is held elsewhere, as opposed to the file
        // being impossible to make.
        m_strError.clear();
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

void CSingleInstance::Release() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
