/*
 * Plays a CD by reading its audio digitally with libcdio-paranoia and feeding it to a PCM player,
 * while the libcdio drive object handles discovery, the tray and CD text. Check, run by every
 * call, reads the drive's table of contents. A changed table counts as a new disc: DiscGone ends
 * the play and drops the reader, then Advance is called. StartSound opens a separate reading
 * handle on first use, seeks the paranoia reader and starts the player on Stream, whose Read the
 * player calls sector by sector until the lead-out.
 */
#include "platform/cdio_digital_cd.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>

namespace {

// A raw sector of 2352 bytes holds 588 frames of two 16-bit samples, four bytes each.
constexpr long kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4;  // 588 stereo frames
// A damaged sector is tried a few times, not the library's twenty: the play must keep up.
constexpr int kReadRetries = 3;

}  // namespace

// --- the stream -------------------------------------------------------------------------------

void CdioDigitalCd::Stream::Begin(int sector, int end) {
    m_nNext = sector;
    m_nEnd = end;
    m_sector.clear();
    m_nUsed = 0;
    // The bad-sector count starts again at zero for each play.
    m_nBadSectors = 0;
}

PcmFormat CdioDigitalCd::Stream::Format() {
    // A zero format is returned once every buffered frame is used and no sector is left.
    if (m_nUsed >= m_sector.size() && m_nNext >= m_nEnd) return {0, 0};
    return {44100, 2};
}

long CdioDigitalCd::Stream::Read(int16_t* out, long frames) {
    long done = 0;
    while (done < frames) {
        if (m_nUsed >= m_sector.size()) {
            if (m_nNext >= m_nEnd) break;
            // The buffer always holds one whole sector, 1176 samples, zero-filled so that a failed
            // read leaves silence.
            m_sector.assign(static_cast<size_t>(kFramesPerSector * 2), 0);
            m_nUsed = 0;
            // The paranoia reader keeps its own position, set by the seek in StartSound; m_nNext
            // only counts how many sectors remain.
            const int16_t* data = m_cd.m_pParanoia ? cdio_paranoia_read_limited(m_cd.m_pParanoia, nullptr, kReadRetries)
                                                   : nullptr;
            if (data) {
                std::memcpy(m_sector.data(), data, m_sector.size() * sizeof(int16_t));
            } else {
                // Heard as silence: the play goes on at the right place.
                ++m_nBadSectors;
                // The text is built under the lock because TakeProblem runs on another thread.
                std::lock_guard<std::mutex> lock(m_problemLock);
                m_strProblem = std::to_string(m_nBadSectors) + " sector" + (m_nBadSectors == 1 ? "" : "s") +
                               " of the disc could not be read and played as silence";
            }
            // The count moves on after a failed read too, so a bad sector still takes its place
            // and the stream ends at the lead-out.
            ++m_nNext;
        }
        // The smaller of what the caller wants and what is left of the sector: asking for 1000
        // frames from a fresh sector takes 588, and the loop reads the next sector for the other
        // 412.
        const long take = std::min<long>(frames - done, static_cast<long>(m_sector.size() - m_nUsed) / 2);
        std::memcpy(out + done * 2, m_sector.data() + m_nUsed, static_cast<size_t>(take) * 2 * sizeof(int16_t));
        m_nUsed += static_cast<size_t>(take) * 2;
        done += take;
    }
    // Fewer frames than asked for means the lead-out was reached.
    return done;
}

std::string CdioDigitalCd::Stream::TakeProblem() {
    std::lock_guard<std::mutex> lock(m_problemLock);
    std::string s;
    // Swapping the text out empties it, so each problem is handed over once.
    s.swap(m_strProblem);
    return s;
}

// --- the drive --------------------------------------------------------------------------------

CdioDigitalCd::~CdioDigitalCd() { Close(); }

int CdioDigitalCd::Open(const std::string& device) {
    Close();
    // A drive that fails to open passes on its own code and reason.
    if (int r = m_drive.Open(device)) return Fail(r, m_drive.Reason());
    return Attach();
}

int CdioDigitalCd::Attach() {
    m_ended.clear();
    CloseReader();
    // An empty table of contents means the first Check sees the disc's table as a change and loads
    // it.
    LoadToc(AudioCdToc{});
    m_strReason.clear();
    return 0;
}

void CdioDigitalCd::Close() {
    // The sound is stopped before the reading handles are closed.
    if (m_mode == AudioCdMode::Playing) StopSound();
    m_mode = AudioCdMode::Stopped;
    CloseReader();
    m_drive.Close();
}

int CdioDigitalCd::OpenReader() {
    // An existing paranoia reader is reused; a half-built one is closed before a new attempt.
    if (m_pParanoia) return 0;
    CloseReader();
    // The reader opens its own libcdio handle: the cue sheet for an image, else the Linux drive.
    m_pRead = m_drive.IsImage() ? cdio_open_cue(m_drive.Device().c_str())
                                : cdio_open(m_drive.Device().c_str(), DRIVER_LINUX);
    if (!m_pRead) return Fail(kCdErrHardware, "libcdio cannot open " + m_drive.Device() + " for reading");
    char* messages = nullptr;
    // The library's messages are discarded, not printed.
    m_pCdda = cdio_cddap_identify_cdio(m_pRead, CDDA_MESSAGE_FORGETIT, &messages);
    if (messages) cdio_cddap_free_messages(messages);
    if (!m_pCdda || cdio_cddap_open(m_pCdda) != 0) {
        CloseReader();
        return Fail(kCdErrHardware, m_drive.Device() + " cannot read audio digitally");
    }
    m_pParanoia = cdio_paranoia_init(m_pCdda);
    if (!m_pParanoia) {
        CloseReader();
        return Fail(kCdErrHardware, m_drive.Device() + " cannot read audio digitally");
    }
    // Overlapped reads mend a drive's jitter; full verification would not keep up with the play.
    cdio_paranoia_modeset(m_pParanoia, PARANOIA_MODE_OVERLAP);
    return 0;
}

void CdioDigitalCd::CloseReader() {
    if (m_pParanoia) cdio_paranoia_free(m_pParanoia);
    m_pParanoia = nullptr;
    // The cdda handle is closed without freeing the libcdio handle, which is destroyed separately
    // next.
    if (m_pCdda) cdio_cddap_close_no_free_cdio(m_pCdda);
    m_pCdda = nullptr;
    if (m_pRead) cdio_destroy(m_pRead);
    m_pRead = nullptr;
}

void CdioDigitalCd::DiscGone() {
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    CloseReader();
    // Loading an empty table means the next disc, even the same one put back, counts as new.
    LoadToc(AudioCdToc{});
}

int CdioDigitalCd::Check() {
    if (!m_drive.IsOpen()) return Fail(kCdErrNotOpen, "no CD drive is open");
    AudioCdToc toc;
    // Any drive error, including no disc, is treated as the disc having left.
    if (int r = m_drive.ReadToc(toc)) {
        DiscGone();
        return Fail(r, m_drive.Reason());
    }
    // Only the lead-out, the track starts and the first track number are compared.
    if (toc.nLeadOut != m_toc.nLeadOut || toc.trackStart != m_toc.trackStart || toc.nFirstTrack != m_toc.nFirstTrack) {
        // Another disc: what played belongs to the one that left.
        DiscGone();
        LoadToc(toc);
    }
    Advance();
    return 0;
}

int CdioDigitalCd::ReadToc(AudioCdToc& out) {
    if (int r = Check()) return r;
    out = m_toc;
    return 0;
}

int CdioDigitalCd::GetStatus(AudioCdStatus& out) {
    out = AudioCdStatus{};
    if (!m_drive.IsOpen()) return Fail(kCdErrNotOpen, "no CD drive is open");
    const int r = Check();
    // No disc is a state to report, not a failure: the drive says which.
    if (r == kCdErrNotReady) return m_drive.GetStatus(out);
    if (r) return r;
    FillStatus(out);
    return 0;
}

int CdioDigitalCd::StartSound(int sector) {
    if (int r = OpenReader()) return r;
    // The paranoia reader is positioned at the same sector the stream begins counting from.
    cdio_paranoia_seek(m_pParanoia, sector, SEEK_SET);
    m_stream.Begin(sector, m_toc.nLeadOut);
    if (m_player.Start(m_stream) != 0) return Fail(kCdErrHardware, m_player.Reason());
    return 0;
}

int CdioDigitalCd::OpenTray() {
    if (!m_drive.IsOpen()) return Fail(kCdErrNotOpen, "no CD drive is open");
    EndForTray();
    // DiscGone also closes the reading handle, which must be gone before the drive ejects.
    DiscGone();
    if (int r = m_drive.OpenTray()) return Fail(r, m_drive.Reason());
    return 0;
}

int CdioDigitalCd::CloseTray() {
    // The new disc is picked up by the next Check.
    if (int r = m_drive.CloseTray()) return Fail(r, m_drive.Reason());
    return 0;
}
