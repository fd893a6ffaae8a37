// The PC's own CD-ROM drive as a deck: a one-slot CD deck whose requests the local drive object
// answers instead of the link. It shares the CD deck's logic and differs where the drive does:
// its texts come from the drive (CD text, tags) rather than from text requests, it reports every
// state through made-up frames, and never connects or disconnects.
#pragma once

#include "units/cd_unit.h"
#include "units/pc_cd_drive.h"

class CPcCdUnit final : public CCdUnit {
public:
    CPcCdUnit(IDeckHost& host, CDeckDocument& doc, CPcCdDrive& drive, std::string programFolder);

    int OnNotify(int address, int code) override;
    void Refresh() override;
    int Transport(int command) override;
    // The titles the disc carries (a CD's text, audio files' tags), "disc1", "track1", ... for
    // what it lacks, and the track lengths the drive reports.
    int ReadCdText() override;
    void LoadTitles(int disc) override;
    const char* DatabaseName() const override { return m_nSlots == 1 ? "pccd1.db" : "cd.db"; }

    CPcCdDrive& Drive() { return m_drive; }

protected:
    SubWindow Window() const override { return SubWindow::PcCd; }
    const char* NoTextMessage() const override { return str::kNoTextOnPcCd; }
    int LinkAddress() const override { return kAddrPcDrive; }
    const LinkFrame& KeptStatus() const override { return Link().lastStatusPc; }
    int ReadStatus(UnitStatus& out) override { return m_drive.GetStatus(out); }
    int ReadDiscInfo(int /*slot*/, uint8_t* out6) override { return m_drive.GetDiscInfo(out6); }
    int ReadTrackInfo(int /*slot*/, int track, uint8_t* out4) override {
        return m_drive.GetTrackLength(track, out4);
    }
    void SendCommand(uint16_t command) override;
    int SendPlay(int disc, int track, int play) override;
    bool TimeReportsAlways() const override { return m_drive.IsOpen(); }
    void PrepareDiscChange() override;
    uint16_t ChangingSlotState() const override { return kSlotUnloaded; }
    void OnDiscState(int code) override;

private:
    CPcCdDrive& m_drive;
};
