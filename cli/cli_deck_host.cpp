#include "cli/cli_deck_host.h"

#include <algorithm>
#include <ostream>

#include "units/deck_document.h"

CliDeckHost::CliDeckHost(IPrompts& prompts, IClock& clock, std::ostream& err, bool terminal)
    : m_prompts(prompts), m_clock(clock), m_err(err), m_bTerminal(terminal), m_timers(clock) {}

int CliDeckHost::MessageBox(const MessageBoxRequest& box) {
    // A box interrupts the progress line; it is drawn again at the next position.
    if (m_bProgressDrawn) {
        m_err << "\r\033[K";
        m_bProgressDrawn = false;
    }
    ++m_nBoxes;
    return m_prompts.MessageBox(box);
}

void CliDeckHost::BeginProgress(std::string label) {
    m_strLabel = std::move(label);
    m_bProgress = true;
}

void CliDeckHost::SetProgress(int position) {
    if (!IsProgressOpen()) return;
    position = std::clamp(position, 0, 100);
    m_err << '\r' << m_strLabel << ' ' << position << "%\033[K";
    m_err.flush();
    m_bProgressDrawn = true;
}

void CliDeckHost::EndProgress() {
    if (m_bProgressDrawn) {
        m_err << "\r\033[K";
        m_err.flush();
    }
    m_bProgressDrawn = false;
    m_bProgress = false;
}

void CliDeckHost::SetWindowOpen(SubWindow window, bool open) { m_bOpen[Index(window)] = open; }

bool CliDeckHost::Run(CDeckDocument& doc, UserMessageQueue& messages, uint32_t ms,
                      const std::function<bool()>& done) {
    const uint32_t start = m_clock.TickMs();
    for (;;) {
        if (done && done()) return true;
        // Steps of at most 100 ms, as the link timer ticks, and never past the next timer; at
        // least one step, so that a wait of 0 still handles what has come in.
        const uint32_t elapsed = TickDiff(start, m_clock.TickMs());
        const uint32_t left = elapsed >= ms ? 0 : ms - elapsed;
        doc.RunLink(messages, std::min({left, uint32_t{100}, m_timers.NextDueIn()}));
        m_timers.RunDue();
        if (TickDiff(start, m_clock.TickMs()) >= ms) return done && done();
    }
}
