// Keeps the PC awake while the MD records or dubs: a "sleep" block inhibitor of the login
// manager (org.freedesktop.login1), held as the file descriptor it hands out and let go by
// closing it. Without a system bus or a login manager nothing is held and nothing fails.
#pragma once

#include <QString>

class CSleepInhibitor {
public:
    ~CSleepInhibitor() { Release(); }
    // Takes the inhibitor when `recording` becomes true and lets go when it becomes false.
    void Follow(bool recording);
    bool IsHeld() const { return m_fd >= 0; }
    const QString& LastError() const { return m_strError; }

private:
    void Take();
    void Release();
    int m_fd = -1;
    bool m_bWanted = false;
    QString m_strError;
};
