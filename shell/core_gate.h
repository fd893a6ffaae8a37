// The one door into the core. Every entry from the window system (the link timer, a gesture, a
// dialog button, a window timer) passes it. While an entry is inside (a request waits for its
// reply and the waits let the window system run), the link timer's step is skipped, a window
// timer that comes due waits until the door is free, and a close request is put off until then:
// nothing re-enters the decks or the link halfway through an operation.
#pragma once

#include <functional>
#include <map>
#include <vector>

class CCoreGate {
public:
    // Held for as long as the object lives; holds nest.
    class Hold {
    public:
        explicit Hold(CCoreGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CCoreGate& m_gate;
    };

    bool IsHeld() const { return m_nDepth > 0; }

    // An entry that must run (a gesture, a dialog button): inside the gate. Entered while the
    // gate is held (only from inside a wait), it is queued and runs once the gate is free.
    void Run(const std::function<void()>& entry);
    // The link timer's step: runs inside the gate when it is free, skipped when held. True when
    // it ran.
    bool Tick(const std::function<void()>& step);
    // A window timer that came due: runs now when the gate is free; when held, it runs once the
    // gate is free (a timer due several times meanwhile runs once).
    void Timer(int id, const std::function<void()>& handler);
    // A close request: true when the close may go ahead now; when held, false, and `close` runs
    // once the gate is free.
    bool RequestClose(const std::function<void()>& close);
    bool IsClosePending() const { return static_cast<bool>(m_close); }

private:
    void Release();
    void RunWaiting();

    int m_nDepth = 0;
    bool m_bDraining = false;  // RunWaiting is at work (its own holds must not start it again)
    std::vector<std::function<void()>> m_entries;
    std::map<int, std::function<void()>> m_timers;
    std::function<void()> m_close;
};
