/*
 * Runs Qt's non-input events on each call and counts every call, but times only the calls made
 * once an application exists.
 */
#include "shell/qt/qt_event_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

void CQtEventPump::PumpEvents() {
    ++m_nCount;
    if (!QCoreApplication::instance()) return;
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_nNs += t.nsecsElapsed();
}
