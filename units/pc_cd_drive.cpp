#include "units/pc_cd_drive.h"

#include "link/link_codec.h"
#include "link/link_dispatch.h"
#include "platform/timers.h"
#include "resources/strings.h"
#include "units/deck_host.h"

namespace {

// The views of the PC drive's window repaint its state (tray, media).
constexpr uint32_t kHintPcState = kKindPcCd | 0x00110000;
constexpr uint32_t kPositionPeriodMs = 500;
constexpr uint32_t kMediaPeriodMs = 1000;
// A seek that the device does not report as done is tried again, but not for ever.
constexpr int kSeekTries = 10;
constexpr int kStepSeconds = 4;

constexpr uint16_t kStateStopped = 0x00C0;
constexpr uint16_t kStatePlaying = 0x01C0;
constexpr uint16_t kStatePaused = 0x02C0;
constexpr uint16_t kStateNotReady = 0x2000;

bool HasDisc(AudioCdMode mode) {
    return mode == AudioCdMode::Stopped || mode == AudioCdMode::Playing ||
           mode == AudioCdMode::Paused;
}

void MinSec(int sectors, int& minutes, int& seconds) {
    const int total = sectors / kCdFramesPerSecond;
    minutes = total / 60;
    seconds = total % 60;
}

}  // namespace

CPcCdDrive::CPcCdDrive(IAudioCd& cd, IDeckHost& host) : m_cd(cd), m_host(host) {}

CPcCdDrive::~CPcCdDrive() { Close(); }

std::string CPcCdDrive::Device() const { return m_cd.Device(); }

std::string CPcCdDrive::Reason() const { return m_cd.Reason(); }

int CPcCdDrive::Open() {
    Close();
    if (const int r = m_cd.Open(m_strDevice)) {
        m_dwDriveMask = 0;
        return r;
    }
    // In the Win32 edition the mask told device-change messages apart by drive letter; here the
    // drive itself is polled, so the mask only says that a device is open.
    m_wDeviceId = 1;
    m_dwDriveMask = 1;
    AudioCdStatus st;
    m_bDiscIn = m_cd.GetStatus(st) == 0 && HasDisc(st.mode) ? 1 : 0;
    m_host.Timers().SetTimer(kTimerPcMedia, kMediaPeriodMs, [this] { OnMediaTimer(); });
    return 0;
}

void CPcCdDrive::Close() {
    if (!m_wDeviceId) return;
    KillPositionTimer();
    m_host.Timers().KillTimer(kTimerPcMedia);
    m_cd.Stop();
    PlayEnd why;
    while (m_cd.TakePlayEnded(&why)) {
    }
    m_cd.Close();
    m_wDeviceId = 0;
    m_dwDriveMask = 0;
}

void CPcCdDrive::Command(uint16_t command) {
    if (!m_wDeviceId) return;
    DeliverPlayEnded();
    switch (command & 0xFF) {
    case 0x01:
        if (!m_bHold) Play();
        break;
    case 0x02:
        m_bHold = 0;
        Stop();
        break;
    case 0x03: Pause(); break;
    case 0x10: StartPositionTimer(); break;
    case 0x15: PrevTrack(); break;
    case 0x16: NextTrack(); break;
    case 0x40: Tray(); break;
    case 0x81: m_nMode = kOneTrack; break;
    default: break;  // 0x13, 0x14 and the rest mean nothing to the drive
    }
}

// --- transport --------------------------------------------------------------------------------

int CPcCdDrive::PlayHere() {
    AudioCdStatus st;
    if (const int r = m_cd.GetStatus(st)) return r;
    if (!HasDisc(st.mode)) return kCdErrNotReady;
    return m_cd.Play(st.nSector);
}

int CPcCdDrive::Play() {
    int r = 0;
    switch (m_nMode) {
    case kPaused: {
        int sector = 0;
        r = TrackStart(m_pausePos[0], &sector);
        if (!r) r = m_cd.Play(sector + (m_pausePos[1] * 60 + m_pausePos[2]) * kCdFramesPerSecond);
        if (!r) {
            Dispatch(2, 0x01);
            m_nMode = kPlaying;
        }
        break;
    }
    case kOneTrack: {
        int track = m_nTrack;
        if (track < 1) {
            int m = 0, s = 0;
            if (GetPosition(track, m, s)) track = 1;
        }
        int sector = 0;
        r = TrackStart(track, &sector);
        if (!r) r = m_cd.Play(sector);
        if (!r) {
            m_nStopTrack = static_cast<int16_t>(track);
            m_bOneTrackEnded = false;  // this play has not reached its end yet
            Dispatch(2, 0x01);
        }
        break;
    }
    case 6:
    case kOverPlay:
        r = PlayHere();
        if (!r) m_nMode = kOverPlay;
        break;
    default:
        r = PlayHere();
        if (!r) {
            Dispatch(2, 0x01);
            m_nMode = kPlaying;
        }
        break;
    }
    m_bPaused = 0;
    return r;
}

int CPcCdDrive::Stop() {
    m_nMode = kStopped;
    if (const int r = m_cd.Stop()) return r;
    if (!m_bHold) Dispatch(2, 0x02);
    KillPositionTimer();
    m_pausePos[0] = 1;
    m_pausePos[1] = m_pausePos[2] = 0;
    m_bPaused = 0;
    SeekTo(1, 0, 0);
    return 0;
}

int CPcCdDrive::Pause() {
    if (m_bPaused) return Play();
    if (const int r = m_cd.Pause()) return r;
    if (m_nMode != kOneTrack) m_nMode = kPaused;
    m_bPaused = 1;
    Dispatch(2, 0x03);
    int track = 0, m = 0, s = 0;
    if (GetPosition(track, m, s) == 0) {
        m_pausePos[0] = static_cast<uint8_t>(track);
        m_pausePos[1] = static_cast<uint8_t>(m);
        m_pausePos[2] = static_cast<uint8_t>(s);
    }
    return 0;
}

int CPcCdDrive::SelectTrack(int track, int mode) {
    if (!m_wDeviceId) return kCdErrNotOpen;
    DeliverPlayEnded();
    AudioCdStatus st;
    if (const int r = m_cd.GetStatus(st)) return r;
    // A running play is ended by the stop; its end notice is the one mode 7 waits for. A paused
    // play has already had its notice, so nothing is left to wait for.
    bool superseding = false;
    if (st.mode == AudioCdMode::Playing || (st.mode == AudioCdMode::Paused && mode == 1)) {
        superseding = st.mode == AudioCdMode::Playing;
        if (const int r = m_cd.Stop()) return r;
        mode = 2;
    }
    const bool otherTrack = track != m_nTrack;
    if (track != 0) {
        if (const int r = SeekTo(track, 0, 0)) return r;
        m_nTrack = static_cast<int16_t>(track);
        // Play from the track just chosen, not from where an earlier pause left off.
        if (m_nMode == kPaused) m_nMode = kStopped;
    }
    int r = 0;
    if (mode == 0) {
        m_bPaused = 0;
        r = Pause();
    } else if (mode == 1) {
        r = Play();
    } else {
        if (superseding) m_nMode = kOverPlay;
        r = Play();
    }
    if (r) return r;
    const bool recording = m_pListener && m_pListener->GetRecState() >= 1;
    if (track != 0 && (otherTrack || track == 1 || recording)) DispatchTrackChange(track);
    return 0;
}

void CPcCdDrive::NextTrack() {
    if (m_nTrack >= m_nTracks) return;
    SelectTrack(m_nTrack + 1, IsDevicePlaying() ? 2 : 0);
}

void CPcCdDrive::PrevTrack() {
    int track = 0, m = 0, s = 0;
    const bool known = GetPosition(track, m, s) == 0;
    // The position just read names the track: m_nTrack lags a track change the play made by
    // itself until the next position tick.
    const int current = known && track >= 1 && track <= m_nTracks ? track : m_nTrack;
    int target = current;
    if (current > 1 && known && m == 0 && s < 3) target = current - 1;
    AudioCdStatus st;
    if (m_cd.GetStatus(st) == 0 && st.mode == AudioCdMode::Stopped) {
        // A stopped drive stays stopped, at the start of the track.
        if (target < 1 || SeekTo(target, 0, 0) != 0) return;
        const bool other = target != m_nTrack;
        m_nTrack = static_cast<int16_t>(target);
        if (other) DispatchTrackChange(target);
        return;
    }
    SelectTrack(target, IsDevicePlaying() ? 2 : 0);
}

void CPcCdDrive::Tray() {
    AudioCdStatus st;
    m_cd.GetStatus(st);
    m_bWasActive = st.mode == AudioCdMode::Playing || m_bHold ? 1 : 0;
    if (st.mode == AudioCdMode::TrayOpen) {
        m_cd.CloseTray();
    } else {
        m_cd.Stop();
        KillPositionTimer();
        m_cd.OpenTray();
    }
    m_host.UpdateAllViews({kHintPcState, 2});
}

// --- the search keys --------------------------------------------------------------------------

bool CPcCdDrive::HoldForStep(int& track, int& m, int& s) {
    if (!m_wDeviceId) return false;
    DeliverPlayEnded();
    if (GetPosition(track, m, s)) return false;
    if (IsDevicePlaying()) {
        m_cd.Stop();
        m_nMode = kPaused;
    }
    return true;
}

void CPcCdDrive::StepForward() {
    int track = 0, m = 0, s = 0;
    if (!HoldForStep(track, m, s)) return;
    s += kStepSeconds;
    if (s >= 60) {
        s -= 60;
        ++m;
    }
    // On the last track the step stops at the track's end: its last whole second.
    AudioCdToc toc;
    if (m_cd.ReadToc(toc) == 0 && track == toc.nLastTrack && toc.HasTrack(track)) {
        const int last = (toc.Length(track) - 1) / kCdFramesPerSecond;
        if (m * 60 + s > last) {
            m = last / 60;
            s = last % 60;
        }
    }
    if (SeekTo(track, m, s) == 0) {
        m_pausePos[0] = static_cast<uint8_t>(track);
        m_pausePos[1] = static_cast<uint8_t>(m);
        m_pausePos[2] = static_cast<uint8_t>(s);
    }
}

void CPcCdDrive::StepBack() {
    int track = 0, m = 0, s = 0;
    if (!HoldForStep(track, m, s)) return;
    const int back = m * 60 + s - kStepSeconds;
    if (back >= 0) {
        SeekTo(track, back / 60, back % 60);
        return;
    }
    if (track <= 1) {
        SeekTo(1, 0, 0);
        return;
    }
    // From the start of a track to one second before the end of the one before it.
    AudioCdToc toc;
    if (m_cd.ReadToc(toc) || !toc.HasTrack(track - 1)) return;
    const int start = toc.Start(track - 1);
    const int end = toc.End(track - 1) - kCdFramesPerSecond;
    SeekSector(end > start ? end : start);
}

// --- queries ----------------------------------------------------------------------------------

int CPcCdDrive::GetStatus(UnitStatus& out) {
    if (!m_wDeviceId) return kCdErrNotOpen;
    AudioCdStatus st;
    if (const int r = m_cd.GetStatus(st)) return r;
    uint16_t state = kStateNotReady;
    switch (st.mode) {
    case AudioCdMode::Playing:
        state = kStatePlaying;
        // A play started over a running one stays so until that one's end notice is in.
        if (m_nMode != kOverPlay) m_nMode = kPlaying;
        break;
    case AudioCdMode::Paused:
        state = kStatePaused;
        if (m_nMode != kOneTrack) m_nMode = kPaused;
        break;
    case AudioCdMode::Stopped:
        if (m_bPaused || m_bHold) {
            state = kStatePaused;
            if (m_nMode != kOneTrack) m_nMode = kPaused;
        } else {
            state = kStateStopped;
            m_nMode = kStopped;
        }
        break;
    default: break;  // tray open, no disc, not ready: the mode stays
    }
    m_nTrack = static_cast<int16_t>((state & 0x0F00) ? st.nTrack : 0);
    out = UnitStatus{};
    out.wSlots = 1;
    out.wDisc = 1;
    out.wTrack = static_cast<uint16_t>(m_nTrack);
    out.wState = state;
    out.wState2 = 0;
    out.wCaps = 1;
    Dispatch(4, 0x10, {1, 1});
    Dispatch(4, 0x20, {state >> 8, state & 0xFF, 0, 1, m_nTrack});
    return 0;
}

int CPcCdDrive::GetDiscInfo(uint8_t* out6) {
    if (!m_wDeviceId) return kCdErrNotOpen;
    AudioCdToc toc;
    if (const int r = m_cd.ReadToc(toc)) return r;
    const int count = toc.nLastTrack - toc.nFirstTrack + 1;
    m_nTracks = static_cast<int16_t>(count);
    int m = 0, s = 0;
    MinSec(toc.DiscLength(), m, s);
    const uint8_t info[6] = {
        1, 1, static_cast<uint8_t>(count), static_cast<uint8_t>(m), static_cast<uint8_t>(s), 0};
    for (int i = 0; i < 6; ++i) out6[i] = info[i];
    Dispatch(4, 0x60, {1, 1, count, m, s, 0});
    return 0;
}

int CPcCdDrive::GetTrackLength(int track, uint8_t* out4) {
    if (!m_wDeviceId) return kCdErrNotOpen;
    AudioCdToc toc;
    if (const int r = m_cd.ReadToc(toc)) return r;
    if (!toc.HasTrack(track)) return kCdErrOutOfRange;
    int m = 0, s = 0;
    MinSec(toc.Length(track), m, s);
    out4[0] = 1;
    out4[1] = static_cast<uint8_t>(track);
    out4[2] = static_cast<uint8_t>(m);
    out4[3] = static_cast<uint8_t>(s);
    return 0;
}

int CPcCdDrive::GetPosition(int& track, int& minutes, int& seconds) {
    AudioCdStatus st;
    if (const int r = m_cd.GetStatus(st)) return r;
    if (!HasDisc(st.mode) || st.nTrack == 0) return kCdErrNotReady;
    track = st.nTrack;
    MinSec(st.nInTrack, minutes, seconds);
    return 0;
}

bool CPcCdDrive::IsDevicePlaying() {
    AudioCdStatus st;
    return m_cd.GetStatus(st) == 0 && st.mode == AudioCdMode::Playing;
}

int CPcCdDrive::TrackStart(int track, int* sector) {
    AudioCdToc toc;
    if (const int r = m_cd.ReadToc(toc)) return r;
    if (!toc.HasTrack(track)) return kCdErrOutOfRange;
    *sector = toc.Start(track);
    return 0;
}

int CPcCdDrive::SeekTo(int track, int minutes, int seconds) {
    int sector = 0;
    if (const int r = TrackStart(track, &sector)) return r;
    return SeekSector(sector + (minutes * 60 + seconds) * kCdFramesPerSecond);
}

int CPcCdDrive::SeekSector(int sector) {
    for (int i = 0; i < kSeekTries; ++i) {
        if (const int r = m_cd.Seek(sector)) return r;
        AudioCdStatus st;
        if (const int r = m_cd.GetStatus(st)) return r;
        if (st.nSector == sector) return 0;
    }
    return kCdErrHardware;
}

// --- timers and notifications -----------------------------------------------------------------

void CPcCdDrive::StartPositionTimer() {
    m_host.Timers().SetTimer(kTimerPcPosition, kPositionPeriodMs, [this] { OnPositionTimer(); });
}

void CPcCdDrive::KillPositionTimer() { m_host.Timers().KillTimer(kTimerPcPosition); }

bool CPcCdDrive::DeliverPlayEnded() {
    bool any = false;
    PlayEnd why;
    while (m_wDeviceId && m_cd.TakePlayEnded(&why)) {
        any = true;
        // A one-track play of the disc's last track ends with the disc, not at a next track.
        // While holding, the play is the one-track play (the play key is ignored); its mode is no
        // test, since a status read while it plays turns it into a plain play.
        if (m_bHold && why == PlayEnd::Completed) m_bOneTrackEnded = true;
        OnMciNotify();
    }
    return any;
}

void CPcCdDrive::OnPositionTimer() {
    if (DeliverPlayEnded()) return;
    PositionTick();
}

void CPcCdDrive::PositionTick() {
    AudioCdStatus st;
    if (m_cd.GetStatus(st) || !HasDisc(st.mode)) return;
    const int track = st.nTrack;
    if (track == m_nTrack) {
        if (st.mode != AudioCdMode::Stopped) {
            int m = 0, s = 0;
            MinSec(st.nInTrack, m, s);
            Dispatch(4, 0x51, {track, 1, m, s});
        }
        return;
    }
    if (m_bHold) {
        // Recording one track: the next one is not to be heard. The end notice of the play
        // stopped here reports the track's end.
        if (track > m_nStopTrack) {
            m_cd.Stop();
            m_bOneTrackEnded = true;
        } else {
            m_nTrack = static_cast<int16_t>(track);
        }
        return;
    }
    if (track < 100) {
        m_nTrack = static_cast<int16_t>(track);
        DispatchTrackChange(track);
    }
}

void CPcCdDrive::OnMciNotify() {
    if (m_bHold) {
        // Only a play that reached its track's end is reported as the end of the track; a pause
        // or stop that cut it short has been reported as what it was.
        KillPositionTimer();
        if (m_bOneTrackEnded) {
            Dispatch(2, 0x03);
            Dispatch(4, 0x83);
        }
    } else {
        switch (m_nMode) {
        case kStopped: KillPositionTimer(); break;
        case kPlaying: {
            // The disc played to its end: back to track 1, stopped.
            KillPositionTimer();
            m_cd.Stop();
            SeekTo(1, 0, 0);
            m_nMode = kStopped;
            UnitStatus status;
            GetStatus(status);
            m_nTrack = 1;
            PositionTick();
            Dispatch(2, 0x02);
            break;
        }
        case kOverPlay: m_nMode = kPlaying; break;
        default: break;
        }
    }
    AudioCdStatus st;
    if (m_cd.GetStatus(st) == 0 && st.mode != AudioCdMode::Stopped) m_bWasActive = 1;
}

void CPcCdDrive::OnMediaTimer() {
    DeliverPlayEnded();
    AudioCdStatus st;
    if (!m_wDeviceId || m_cd.GetStatus(st)) return;
    if (HasDisc(st.mode) && !m_bDiscIn)
        OnDeviceChange(PcMediaEvent::Arrival);
    else if ((st.mode == AudioCdMode::TrayOpen || st.mode == AudioCdMode::NoDisc) && m_bDiscIn)
        OnDeviceChange(PcMediaEvent::Removal);
}

void CPcCdDrive::OnDeviceChange(PcMediaEvent event) {
    const bool removal = event == PcMediaEvent::Removal;
    if (removal != (m_bDiscIn != 0)) return;  // nothing changed for the drive
    if (m_nMode == kPaused) {
        m_cd.Stop();
        m_nMode = kStopped;
    }
    if (removal) {
        KillPositionTimer();
        if (m_pListener && m_pListener->GetRecState() == 2 && m_bHold) {
            m_bHold = 0;
            m_pListener->OnPcSourceRemoved();
        }
        Dispatch(2, 0x02);
        Dispatch(2, 0x40);
        m_bDiscIn = 0;
        m_host.UpdateAllViews({kHintPcState, 2});
        if (m_bWasActive && !m_host.IsMessageShowing())
            m_host.MessageBox({str::kTrayIsOpen, str::kAppName, MbIcon::Exclamation, MbButtons::Ok,
                               MbModality::Application});
    } else {
        m_bDiscIn = 1;
        m_bPaused = 0;
        m_cd.Pause();
        m_cd.Stop();
        Dispatch(4, 0x82);
        m_host.UpdateAllViews({kHintPcState, 2});
    }
    m_bWasActive = 0;
}

// --- made-up frames ---------------------------------------------------------------------------

void CPcCdDrive::Dispatch(uint8_t category, uint8_t code, std::initializer_list<int> data) {
    // As a unit on the link would send it, decoded: start byte, length, source 0x70, unit 10,
    // category, code, data, and the closing byte at the last place of the length.
    LinkFrame f;
    const int length = 7 + static_cast<int>(data.size());
    f.b[0] = 0x90;
    f.b[1] = static_cast<uint8_t>(length);
    f.b[2] = static_cast<uint8_t>(kAddrPcCd >> 8);
    f.b[3] = static_cast<uint8_t>(kAddrPcCd & 0xFF);
    f.b[4] = category;
    f.b[5] = code;
    int i = 6;
    for (int v : data) f.b[i++] = static_cast<uint8_t>(v);
    f.b[length - 1] = 0xFF;
    LinkDispatch(f);
}

void CPcCdDrive::DispatchTrackChange(int track) {
    int m = 0, s = 0;
    AudioCdToc toc;
    if (m_cd.ReadToc(toc) == 0 && toc.HasTrack(track)) MinSec(toc.Length(track), m, s);
    Dispatch(4, 0x50, {1, track, m, s});
}
