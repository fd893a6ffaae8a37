#include "platform/null_pcm_player.h"

#include <vector>

#include "platform/clock.h"

int NullPcmPlayer::Start(IPcmSource& source) {
    m_pSource = &source;
    m_nStartTick = m_clock.TickMs();
    m_nHeardUs = 0;
    m_bEnded = false;
    return 0;
}

void NullPcmPlayer::CatchUp() {
    if (!m_pSource || m_bEnded) return;
    const int64_t nowUs = static_cast<int64_t>(TickDiff(m_nStartTick, m_clock.TickMs())) * 1000;
    std::vector<int16_t> buf;
    while (m_nHeardUs < nowUs) {
        const PcmFormat f = m_pSource->Format();
        if (f.nRate <= 0 || f.nChannels <= 0) {
            m_bEnded = true;
            return;
        }
        // Whole frames up to the clock, at least one, at most a block.
        long frames = static_cast<long>((nowUs - m_nHeardUs) * f.nRate / 1000000) + 1;
        if (frames > 4096) frames = 4096;
        buf.resize(static_cast<size_t>(frames * f.nChannels));
        const long got = m_pSource->Read(buf.data(), frames);
        if (got <= 0) {
            m_bEnded = true;
            return;
        }
        m_nFramesRead += got;
        m_nHeardUs += static_cast<int64_t>(got) * 1000000 / f.nRate;
    }
}

int64_t NullPcmPlayer::PlayedMs() {
    CatchUp();
    const int64_t nowMs = m_pSource ? TickDiff(m_nStartTick, m_clock.TickMs()) : 0;
    const int64_t heardMs = m_nHeardUs / 1000;
    return heardMs < nowMs ? heardMs : nowMs;
}

bool NullPcmPlayer::Finished() {
    CatchUp();
    return m_pSource && m_bEnded && m_nHeardUs / 1000 <= TickDiff(m_nStartTick, m_clock.TickMs());
}
