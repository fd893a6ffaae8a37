// The commands of the two CD decks: the CD unit on the link (`cd ...`, cmd_cd.cpp) and the PC's
// own CD-ROM drive (`pccd ...`, cmd_pccd.cpp). Both run the same deck logic, so they share one
// implementation of show, title, play and the keys and print the same shapes; what differs is
// how the deck is reached, and that lives with each group.
#pragma once

#include <string>

#include "cli/cli_command.h"
#include "platform/cdio_audio_cd.h"

class CPcCdDrive;
class IClock;
class IDeckHost;

enum class CdDeck { Unit, PcDrive };

// `usage` is the command's usage line, printed after a usage error.
int CdShowCommand(CliContext& ctx, CdDeck deck, const char* usage);
int CdTitleCommand(CliContext& ctx, CdDeck deck, const char* usage);
// `play [TRACK]`.
int CdPlayCommand(CliContext& ctx, CdDeck deck, const char* usage);
// A transport key of the deck's window (2 stop, 3 pause, 0x15 previous, 0x16 next, 0x40 tray).
int CdKeyCommand(CliContext& ctx, CdDeck deck, const char* usage, int key);
// --disc TEXT | --artist TEXT | --track N TEXT.
void DefineTitleOptions(CLI::App& app);

// The PC's drive, from cmd_pccd.cpp: libcdio, with the first failure of the commands the deck
// gives it (play, pause, stop, seek, the tray) remembered, since the deck does not report them.
class PcAudioCd final : public IAudioCd {
public:
    int Open(const std::string& device) override { return m_cd.Open(device); }
    void Close() override { m_cd.Close(); }
    bool IsOpen() const override { return m_cd.IsOpen(); }
    std::string Device() const override { return m_cd.Device(); }
    std::string Reason() const override { return m_cd.Reason(); }
    int ReadToc(AudioCdToc& out) override { return m_cd.ReadToc(out); }
    int GetStatus(AudioCdStatus& out) override { return m_cd.GetStatus(out); }
    int Play(int sector) override { return Note(m_cd.Play(sector)); }
    int Pause() override { return Note(m_cd.Pause()); }
    int Stop() override { return Note(m_cd.Stop()); }
    int Seek(int sector) override { return Note(m_cd.Seek(sector)); }
    int OpenTray() override { return Note(m_cd.OpenTray()); }
    int CloseTray() override { return Note(m_cd.CloseTray()); }
    bool TakePlayEnded(PlayEnd* why) override { return m_cd.TakePlayEnded(why); }

    void ClearFailure() {
        m_nFailure = 0;
        m_strFailure.clear();
    }
    // 0 when no command failed since ClearFailure, else 1 after saying which failure.
    int ReportFailure(CliContext& ctx) const;

private:
    int Note(int r);

    CdioAudioCd m_cd;
    int m_nFailure = 0;
    std::string m_strFailure;
};

// Opens the drive named by --cd-device (the first one found without it) as the program does at
// start-up, with its messages: 0, or the exit status after saying why it cannot be opened.
int OpenPcDrive(CliContext& ctx, CPcCdDrive& drive, IDeckHost& host, IClock& clock);
