// The play bookkeeping of a drive whose "play" is kept by the program rather than by a drive's
// own audio: the in-memory drive of the tests, the PC's audio files and the CD read digitally.
// It keeps the mode, where a stopped or paused drive stands, where the running play began, and
// the queue of play-ended events; a play's position is where it began plus what has been heard
// since, and a play that reached the lead-out has completed.
//
// What differs between them is given by the few hooks below: whether the drive is ready for a
// command, how much of the play has been heard, and starting and ending the sound.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/audio_cd.h"

class SoftwareAudioCd : public IAudioCd {
public:
    std::string Reason() const override { return m_strReason; }
    int Play(int sector) override;
    int Pause() override;
    int Stop() override;
    int Seek(int sector) override;
    bool TakePlayEnded(PlayEnd* why) override;

protected:
    // 0 when a disc is ready for a command, else the error (with Reason() set).
    virtual int Check() = 0;
    // Milliseconds of the running play heard since StartSound.
    virtual int64_t PlayedMs() = 0;
    // The sound ran out before the clock said it would (the source ended).
    virtual bool SoundFinished() { return false; }
    // Begins the sound at sector (within the disc): 0, or the error with Reason() set.
    virtual int StartSound(int sector) = 0;
    // Ends the sound of the running play; nothing is read from the disc after it returns.
    virtual void StopSound() {}

    // Moves a running play on to what has been heard; at the lead-out it has completed.
    void Advance();
    // Where the drive plays, or stands.
    int Position();
    // Ends the running play with one event.
    void EndPlay(PlayEnd why);
    // Before the tray opens or the disc goes: a running play is cut short, the drive stopped.
    void EndForTray();
    // Mode, position and track into out (out.mode is the drive's own).
    void FillStatus(AudioCdStatus& out);
    // Makes the drive stopped at the start of a disc with this table of contents.
    void LoadToc(const AudioCdToc& toc);
    // Whether sector lies on the disc.
    bool OnDisc(int sector) const;
    int Fail(int code, const std::string& reason) {
        m_strReason = reason;
        return code;
    }

    AudioCdToc m_toc;
    AudioCdMode m_mode = AudioCdMode::Stopped;  // with a disc in and the tray closed
    int m_nCursor = 0;                          // position while not playing
    int m_nPlayFrom = 0;
    std::string m_strReason;
    std::deque<PlayEnd> m_ended;
};
