#include "platform/alsa_pcm_player.h"

#include <alsa/asoundlib.h>

#include <vector>

#include "platform/alsa_mixer.h"

namespace {

// About a quarter of a second in the card: enough against a busy machine, short enough that
// stop, pause and the position follow the keys.
constexpr unsigned kLatencyUs = 250000;
// Frames per read from the source; for stereo that is a buffer of 4096 samples.
constexpr long kBlockFrames = 2048;

}  // namespace

AlsaPcmPlayer::~AlsaPcmPlayer() { Stop(); }

std::string AlsaPcmPlayer::Reason() const {
    std::lock_guard<std::mutex> lock(m_reasonLock);
    return m_strReason;
}

void AlsaPcmPlayer::SetReason(const std::string& why) {
    std::lock_guard<std::mutex> lock(m_reasonLock);
    m_strReason = why;
}

int AlsaPcmPlayer::OpenDevice(const PcmFormat& f) {
    // Reopening with an unchanged format is a no-op. A new format first drains the device, so the
    // audio already queued in the old format is still played.
    if (m_pPcm && f == m_format) return 0;
    QuietAlsaLibrary();
    if (m_pPcm) {
        snd_pcm_drain(m_pPcm);
        CloseDevice();
    }
    int e = snd_pcm_open(&m_pPcm, m_strDevice.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (e < 0) {
        m_pPcm = nullptr;
        SetReason("the sound device \"" + m_strDevice + "\" cannot be opened: " + snd_strerror(e));
        return kPcmErrDevice;
    }
    // The 1 lets ALSA resample when the card lacks the rate. The latency is the card-side
    // buffering that the delay in heard() measures.
    e = snd_pcm_set_params(m_pPcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(f.nChannels), static_cast<unsigned>(f.nRate), 1, kLatencyUs);
    if (e < 0) {
        SetReason("the sound device \"" + m_strDevice + "\" does not play " + std::to_string(f.nRate) + " Hz, " +
                  std::to_string(f.nChannels) + " channels: " + snd_strerror(e));
        CloseDevice();
        return kPcmErrDevice;
    }
    m_format = f;
    return 0;
}

void AlsaPcmPlayer::CloseDevice() {
    if (m_pPcm) snd_pcm_close(m_pPcm);
    m_pPcm = nullptr;
}

int AlsaPcmPlayer::Start(IPcmSource& source) {
    // Stopping first ensures only one worker runs. The worker keeps the source's address, so the
    // source must outlive the play until Stop joins.
    Stop();
    SetReason({});
    // The device is opened here, so that a missing card is a failure of the play command.
    if (int r = OpenDevice(source.Format())) return r;
    m_bStop = false;
    m_bFinished = false;
    m_nHeardUs = 0;
    m_thread = std::thread([this, &source] { Run(&source); });
    return 0;
}

void AlsaPcmPlayer::Stop() {
    if (m_thread.joinable()) {
        m_bStop = true;
        m_thread.join();
    }
    // Dropping discards the queued frames, so the sound ends at once instead of playing out the
    // buffer.
    if (m_pPcm) snd_pcm_drop(m_pPcm);
    CloseDevice();
}

void AlsaPcmPlayer::Run(IPcmSource* source) {
    std::vector<int16_t> buf;
    int64_t writtenUs = 0;  // of the formats before the current one, and of this one
    int64_t formatStartUs = 0;
    int64_t formatFrames = 0;
    auto heard = [&] {
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(m_pPcm, &delay) < 0 || delay < 0) delay = 0;
        // The position within this format is its written frames minus those still queued. For
        // example, at 44100 Hz with 88200 frames written and a delay of 11025, this adds 1,750,000
        // µs to formatStartUs.
        const int64_t us = formatStartUs + (formatFrames - delay) * 1000000 / m_format.nRate;
        // Only forward moves are stored, so PlayedMs never goes back when the delay reads high.
        if (us > m_nHeardUs.load()) m_nHeardUs = us;
    };
    while (!m_bStop) {
        const PcmFormat f = source->Format();
        // An invalid format ends the play the same way as an exhausted source: the device drains
        // and the play is finished.
        if (f.nRate <= 0 || f.nChannels <= 0) break;
        // This compares against the old m_format before OpenDevice replaces it. On a change, the
        // frame count restarts from the time written so far.
        if (!(f == m_format)) {
            formatStartUs = writtenUs;
            formatFrames = 0;
        }
        if (OpenDevice(f)) break;
        buf.resize(static_cast<size_t>(kBlockFrames * f.nChannels));
        const long got = source->Read(buf.data(), kBlockFrames);
        if (got <= 0) break;
        long done = 0;
        while (done < got && !m_bStop) {
            snd_pcm_sframes_t n =
                snd_pcm_writei(m_pPcm, buf.data() + done * f.nChannels, static_cast<snd_pcm_uframes_t>(got - done));
            // Recovery covers underruns and suspends, silently. Only a failure it cannot repair
            // ends the play.
            if (n < 0) n = snd_pcm_recover(m_pPcm, static_cast<int>(n), 1);
            if (n < 0) {
                SetReason(std::string("the sound device stopped playing: ") + snd_strerror(static_cast<int>(n)));
                // This path sets finished without draining. The device stays open until Stop
                // closes it.
                m_bFinished = true;
                return;
            }
            done += n;
        }
        formatFrames += done;
        writtenUs = formatStartUs + formatFrames * 1000000 / f.nRate;
        heard();
    }
    // On a requested stop, Stop itself drops the queue and closes the device.
    if (m_bStop) return;
    // The source ran out: let the card play what it holds, then the play has ended.
    if (m_pPcm) snd_pcm_drain(m_pPcm);
    // After draining, everything written has been heard.
    m_nHeardUs = writtenUs;
    m_bFinished = true;
}
