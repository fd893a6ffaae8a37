#include "shell/core_gate.h"

#include <utility>

CCoreGate::Hold::Hold(CCoreGate& gate) : m_gate(gate) { ++m_gate.m_nDepth; }
CCoreGate::Hold::~Hold() { m_gate.Release(); }

void CCoreGate::Run(const std::function<void()>& entry) {
    if (IsHeld()) {
        m_entries.push_back(entry);
        return;
    }
    Hold hold(*this);
    entry();
}

bool CCoreGate::Tick(const std::function<void()>& step) {
    if (IsHeld()) return false;
    Hold hold(*this);
    step();
    return true;
}

void CCoreGate::Timer(int id, const std::function<void()>& handler) {
    if (IsHeld()) {
        m_timers[id] = handler;
        return;
    }
    Hold hold(*this);
    handler();
}

bool CCoreGate::RequestClose(const std::function<void()>& close) {
    if (!IsHeld()) return true;
    m_close = close;
    return false;
}

void CCoreGate::Release() {
    if (--m_nDepth == 0 && !m_bDraining) RunWaiting();
}

void CCoreGate::RunWaiting() {
    // What came in while the gate was held, in turn: entries in their order, then the timers in
    // the order of their numbers, then a close. Each runs inside the gate, so what it brings in
    // waits for the next round.
    m_bDraining = true;
    while (m_nDepth == 0) {
        if (!m_entries.empty()) {
            auto entry = std::move(m_entries.front());
            m_entries.erase(m_entries.begin());
            Hold hold(*this);
            entry();
            continue;
        }
        if (!m_timers.empty()) {
            auto handler = std::move(m_timers.begin()->second);
            m_timers.erase(m_timers.begin());
            Hold hold(*this);
            handler();
            continue;
        }
        if (m_close) {
            auto close = std::move(m_close);
            m_close = nullptr;
            close();
            continue;
        }
        break;
    }
    m_bDraining = false;
}
