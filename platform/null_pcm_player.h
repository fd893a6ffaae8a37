// A player without a sound card: the source is read (and so decoded) as far as the clock says
// the sound would have played, and the samples are dropped. On the virtual clock a play moves
// only when the test waits.
#pragma once

#include "platform/pcm_player.h"

class IClock;

class NullPcmPlayer final : public IPcmPlayer {
public:
    explicit NullPcmPlayer(IClock& clock) : m_clock(clock) {}

    int Start(IPcmSource& source) override;
    void Stop() override { m_pSource = nullptr; }
    int64_t PlayedMs() override;
    bool Finished() override;
    std::string Reason() const override { return {}; }
    // Frames read from sources since the player was made.
    int64_t FramesRead() const { return m_nFramesRead; }

private:
    // Reads the source up to the clock's time.
    void CatchUp();

    IClock& m_clock;
    IPcmSource* m_pSource = nullptr;
    uint32_t m_nStartTick = 0;
    int64_t m_nHeardUs = 0;  // microseconds of sound read since Start
    bool m_bEnded = false;
    int64_t m_nFramesRead = 0;
};
