// The PC's CD drive played without the analog cable: the audio is read off the disc with
// libcdio-paranoia and played through a PCM player (the sound card, or nothing in tests), as the
// PC's audio files are. The drive itself (discovery, table of contents, disc changes, the tray,
// CD text) is the libcdio drive given; this object only keeps the play. A cue sheet of a raw
// image (BINARY) plays the same way, which is how the tests hear a "CD".
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cdio_audio_cd.h"
#include "platform/pcm_player.h"
#include "platform/software_audio_cd.h"

struct _CdIo;
struct cdrom_drive_s;
struct cdrom_paranoia_s;

class CdioDigitalCd final : public SoftwareAudioCd {
public:
    // The drive is opened and closed through this object; both outlive it.
    CdioDigitalCd(CdioAudioCd& drive, IPcmPlayer& player) : m_drive(drive), m_player(player), m_stream(*this) {}
    ~CdioDigitalCd() override;
    CdioDigitalCd(const CdioDigitalCd&) = delete;
    CdioDigitalCd& operator=(const CdioDigitalCd&) = delete;

    int Open(const std::string& device) override;
    // Takes over the drive already opened (to ask it about its analog output first).
    int Attach();
    void Close() override;
    bool IsOpen() const override { return m_drive.IsOpen(); }
    std::string Device() const override { return m_drive.Device(); }
    int ReadToc(AudioCdToc& out) override;
    int GetStatus(AudioCdStatus& out) override;
    int OpenTray() override;
    int CloseTray() override;
    int ReadTitles(AudioCdTitles& out) override { return m_drive.ReadTitles(out); }
    bool PlaysThroughPcm() const override { return true; }

    // What went wrong while the disc was read (sectors that could not be read and were heard as
    // silence), in plain words; taken once.
    std::string TakePlayProblem() { return m_stream.TakeProblem(); }

private:
    // The disc from a sector to the lead-out, sector after sector, for the player.
    class Stream final : public IPcmSource {
    public:
        explicit Stream(CdioDigitalCd& cd) : m_cd(cd) {}
        void Begin(int sector, int end);
        PcmFormat Format() override;
        long Read(int16_t* out, long frames) override;
        std::string TakeProblem();

    private:
        CdioDigitalCd& m_cd;
        int m_nNext = 0;  // the next sector to read
        int m_nEnd = 0;   // the sector after the last one to play
        std::vector<int16_t> m_sector;  // what is left of the sector read last
        size_t m_nUsed = 0;
        int m_nBadSectors = 0;
        std::mutex m_problemLock;  // the player's thread writes it
        std::string m_strProblem;
    };

    int Check() override;
    int64_t PlayedMs() override { return m_player.PlayedMs(); }
    bool SoundFinished() override { return m_player.Finished(); }
    int StartSound(int sector) override;
    void StopSound() override { m_player.Stop(); }
    // The reading handle, opened on the first play of a disc: 0 or the error.
    int OpenReader();
    void CloseReader();
    // The disc left, or another came: the play ends and the reader goes.
    void DiscGone();

    CdioAudioCd& m_drive;
    IPcmPlayer& m_player;
    Stream m_stream;
    // A handle of our own for reading, so that the player's thread never shares the drive's.
    _CdIo* m_pRead = nullptr;
    cdrom_drive_s* m_pCdda = nullptr;
    cdrom_paranoia_s* m_pParanoia = nullptr;
};
