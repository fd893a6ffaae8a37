// One running copy: a lock file held with flock(2) in the user's runtime folder. The kernel
// lets go of the lock when the process ends, a crash included, so a stale file never blocks.
#pragma once

#include <string>

class CSingleInstance {
public:
    // dir: where the lock lives; empty: $XDG_RUNTIME_DIR, else /tmp with the user's id.
    explicit CSingleInstance(std::string dir = {});
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when this process now holds the lock; false when another copy holds it (or the lock
    // file cannot be made: then the reason is in Error(), and the caller may run anyway).
    bool Acquire();
    void Release();
    const std::string& Path() const { return m_strPath; }
    const std::string& Error() const { return m_strError; }

private:
    std::string m_strPath;
    std::string m_strError;
    int m_fd = -1;
};
