#include "shell/qt/qt_timers.h"

#include "shell/core_gate.h"

CQtTimers::~CQtTimers() {
    for (auto& [id, e] : m_timers) e->timer->stop();
}

void CQtTimers::SetTimer(int id, uint32_t periodMs, std::function<void()> handler) {
    KillTimer(id);  // a timer set again restarts with its new period
    auto e = std::make_shared<Entry>();
    e->timer = std::make_unique<QTimer>();
    e->timer->setInterval(static_cast<int>(periodMs));
    e->handler = std::move(handler);
    QObject::connect(e->timer.get(), &QTimer::timeout, [this, id] { Fire(id); });
    e->timer->start();
    m_timers[id] = std::move(e);
}

void CQtTimers::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    it->second->timer->stop();
    it->second->handler = nullptr;  // a run the gate holds back finds nothing to do
    m_timers.erase(it);
}

int CQtTimers::Interval(int id) const {
    auto it = m_timers.find(id);
    return it == m_timers.end() ? -1 : it->second->timer->interval();
}

void CQtTimers::Fire(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    std::weak_ptr<Entry> weak = it->second;
    m_gate.Timer(id, [weak] {
        auto e = weak.lock();
        if (!e || !e->handler) return;  // killed while it waited
        auto h = e->handler;            // the handler may kill or set its own timer
        h();
    });
}
