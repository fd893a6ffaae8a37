// The sound card through ALSA's "default" device (PipeWire and PulseAudio serve ALSA programs
// there). A thread of the player's own keeps the card fed; the program's thread only starts and
// stops it and reads how much has been heard.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/pcm_player.h"

struct _snd_pcm;

class AlsaPcmPlayer final : public IPcmPlayer {
public:
    explicit AlsaPcmPlayer(std::string device = "default") : m_strDevice(std::move(device)) {}
    ~AlsaPcmPlayer() override;
    AlsaPcmPlayer(const AlsaPcmPlayer&) = delete;
    AlsaPcmPlayer& operator=(const AlsaPcmPlayer&) = delete;

    int Start(IPcmSource& source) override;
    void Stop() override;
    int64_t PlayedMs() override { return m_nHeardUs.load() / 1000; }
    bool Finished() override { return m_bFinished.load(); }
    std::string Reason() const override;

private:
    // Opens (or reopens for a new format) the device: 0 or kPcmErrDevice.
    int OpenDevice(const PcmFormat& f);
    void CloseDevice();
    void Run(IPcmSource* source);
    void SetReason(const std::string& why);

    std::string m_strDevice;
    _snd_pcm* m_pPcm = nullptr;
    PcmFormat m_format;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFinished{false};
    std::atomic<int64_t> m_nHeardUs{0};
    mutable std::mutex m_reasonLock;
    std::string m_strReason;
};
