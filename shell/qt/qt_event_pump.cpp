#include "shell/qt/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

void CQtEventPump::PumpEvents() {
    ++m_nCount;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
