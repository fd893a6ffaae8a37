#include "cli/cli_deck_host.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "units/deck_document.h"

namespace {
// Waits shorter than this pass without a countdown.
constexpr uint32_t kCountDownAfterMs = 2000;
}  // namespace

CliDeckHost::CliDeckHost(IPrompts& prompts, IClock& clock, std::ostream& err, bool terminal)
    : m_prompts(prompts), m_clock(clock), m_err(err), m_bTerminal(terminal), m_timers(clock) {}

int CliDeckHost::MessageBox(const MessageBoxRequest& box) {
    // A box interrupts the progress line; it is drawn again at the next position.
    if (m_bProgressDrawn) {
        m_err << "\r\033[K";
        m_bProgressDrawn = false;
    }
    if (!box.bNotice) ++m_nBoxes;  // a notice is no failure of the command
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
    const std::string label = std::move(m_strCountDown);
    m_strCountDown.clear();
    int shown = -1;  // the seconds on the countdown line, -1 while there is none
    auto wipe = [&] {
        if (shown < 0) return;
        m_err << "\r\033[K";
        m_err.flush();
    };
    for (;;) {
        if (done && done()) {
            wipe();
            return true;
        }
        // Steps of at most 100 ms, as the link timer ticks, and never past the next timer; at
        // least one step, so that a wait of 0 still handles what has come in.
        const uint32_t elapsed = TickDiff(start, m_clock.TickMs());
        const uint32_t left = elapsed >= ms ? 0 : ms - elapsed;
        if (!label.empty() && m_bTerminal && !m_bProgressDrawn && elapsed >= kCountDownAfterMs) {
            const int secs = static_cast<int>((left + 999) / 1000);
            if (secs != shown) {
                m_err << '\r' << label << ": up to " << secs << " s more\033[K";
                m_err.flush();
                shown = secs;
            }
        }
        doc.RunLink(messages, std::min({left, uint32_t{100}, m_timers.NextDueIn()}));
        m_timers.RunDue();
        if (TickDiff(start, m_clock.TickMs()) >= ms) {
            wipe();
            return done && done();
        }
    }
}

bool CliDeckHost::AskSaveFileName(const SaveFileRequest&, std::string& path) {
    path = m_strSaveFile;
    if (path.empty()) return false;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    const char* why = nullptr;
    if (!std::filesystem::is_directory(folder, ec)) why = "does not exist";
    else if (::access(folder.c_str(), W_OK) != 0) why = "may not be written to by you";
    if (!why) return true;
    m_err << "tessaline-cli: cannot save " << path << ": the folder " << folder.string() << ' ' << why << '\n';
    return false;
}
