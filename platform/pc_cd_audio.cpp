#include "platform/pc_cd_audio.h"

#include "platform/audio_file_cd.h"
#include "platform/audio_file_disc.h"
#include "platform/cdio_digital_cd.h"

PcCdAudio::PcCdAudio() = default;

PcCdAudio::~PcCdAudio() {
    // The player reads the disc on its own thread: it stops before the disc goes.
    if (m_pCur) m_pCur->Close();
}

void PcCdAudio::SetPlayer(std::unique_ptr<IPcmPlayer> player) {
    if (!m_pPlayer) m_pPlayer = std::move(player);
}

bool PcCdAudio::IsFiles() const { return m_pFiles && m_pCur == m_pFiles.get(); }
bool PcCdAudio::IsDigital() const { return m_pDigital && m_pCur == m_pDigital.get(); }

std::string PcCdAudio::TakePlayProblem() {
    if (IsFiles()) return m_pFiles->TakePlayProblem();
    if (IsDigital()) return m_pDigital->TakePlayProblem();
    return {};
}

int PcCdAudio::Open(const std::string& device) {
    if (m_pCur) m_pCur->Close();
    m_pCur = nullptr;
    m_strReason.clear();
    if (AudioFileDisc::IsFileSource(device)) {
        if (!m_pPlayer) {
            m_strReason = "audio files cannot be played: there is no sound output";
            return kCdErrCannotOpen;
        }
        if (!m_pFiles) m_pFiles = std::make_unique<AudioFileCd>(*m_pPlayer);
        m_pCur = m_pFiles.get();
        return m_pFiles->Open(device);
    }
    if (int r = m_cdio.Open(device)) return r;
    const bool digital = m_playback == PcCdPlayback::Digital ||
                         (m_playback == PcCdPlayback::Auto && !m_cdio.HasAnalogOutput());
    if (!digital || !m_pPlayer) return 0;
    if (!m_pDigital) m_pDigital = std::make_unique<CdioDigitalCd>(m_cdio, *m_pPlayer);
    m_pCur = m_pDigital.get();
    return m_pDigital->Attach();
}
