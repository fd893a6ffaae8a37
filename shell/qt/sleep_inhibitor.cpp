/*
 * Holds a login-manager sleep inhibitor while recording is wanted. Follow acts only when the
 * wanted state changes: it calls Take on a rise and Release on a fall. Take calls login1's Inhibit
 * over the system bus and keeps a duplicate of the returned descriptor; Release closes it. If the
 * bus is missing or the call fails, the reason goes to m_strError and no descriptor is held.
 */
#include "shell/qt/sleep_inhibitor.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

void CSleepInhibitor::Follow(bool recording) {
    // Repeated calls with the same value do nothing, so a caller can pass the current state on
    // every tick.
    if (recording == m_bWanted) return;
    m_bWanted = recording;
    if (recording) Take();
    else Release();
}

void CSleepInhibitor::Take() {
    if (m_fd >= 0) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        m_strError = QStringLiteral("no system bus");
        return;
    }
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), bus);
    // In "block" mode login1 holds off sleep until every copy of the returned descriptor is
    // closed.
    QDBusReply<QDBusUnixFileDescriptor> r =
        login.call(QStringLiteral("Inhibit"), QStringLiteral("sleep"), QStringLiteral("Tessaline"),
                   QStringLiteral("The MD deck is recording"), QStringLiteral("block"));
    if (!r.isValid()) {
        m_strError = r.error().message();
        return;
    }
    // The reply's descriptor closes with the reply; keep a copy of our own.
    m_fd = ::dup(r.value().fileDescriptor());
}

void CSleepInhibitor::Release() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}
