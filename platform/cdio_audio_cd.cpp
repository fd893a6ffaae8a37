/*
 * Drives an audio CD through libcdio and the Linux cdrom ioctls, or opens a cue sheet as a disc
 * image whose table of contents can be read but which plays nothing. Open picks a device, probes
 * it with a short-lived descriptor and a drive-status ioctl, then keeps a libcdio handle. Each
 * operation on a disc goes through Ready, which asks DriveState what the drive holds, drops a
 * stale table of contents on a disc change and rereads it through a fresh handle. Play state lives
 * in m_audio and m_nCursor and is refreshed by PollPlay from the Q sub-channel. Each ended play
 * pushes its reason onto m_ended, which TakePlayEnded drains oldest first, and each failure sets
 * m_strReason through Fail.
 */
#include "platform/cdio_audio_cd.h"

#include <cdio/cdio.h>
// after cdio.h, which it needs
#include <cdio/audio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/cdrom.h>
#include <mntent.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/audio_file_disc.h"
#include "text/cp932.h"

namespace {

// libcdio writes its warnings to standard error; the reasons given here say it in our words.
void QuietLibrary() {
    // The static's initializer runs the lambda once per process, so later constructions leave the
    // level alone; libcdio messages below error level are no longer printed.
    static const bool done = [] {
        cdio_loglevel_default = CDIO_LOG_ERROR;
        return true;
    }();
    (void)done;
}

bool IsCueSheet(const std::string& path) {
    // Anything shorter than four characters cannot end in ".cue"; the last four are lowercased for
    // ASCII only, so "DISC.CUE" matches too.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".cue";
}

// The group that may open the device: its own group, unless that is root's.
std::string DeviceGroup(const std::string& path) {
    struct stat st {};
    // A failed stat or a device owned by group 0 falls back to the name "cdrom".
    if (stat(path.c_str(), &st) != 0 || st.st_gid == 0) return "cdrom";
    struct group gr {};
    struct group* found = nullptr;
    char buf[1024];
    // getgrgid_r stores the entry's strings in buf; an entry too long for it makes the call fail,
    // which also gives "cdrom".
    if (getgrgid_r(st.st_gid, &gr, buf, sizeof buf, &found) != 0 || !found) return "cdrom";
    return found->gr_name;
}

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    // A path that cannot be resolved is returned as given, so the comparison in IsMounted falls
    // back to the plain text.
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// A mounted disc (the data session of an enhanced CD) refuses an exclusive open too, but leaves
// the audio tracks free to play.
bool IsMounted(const std::string& path) {
    FILE* f = setmntent("/proc/self/mounts", "r");
    if (!f) return false;
    const std::string real = RealPath(path);
    bool mounted = false;
    while (struct mntent* m = getmntent(f)) {
        // Only entries whose source is a path are compared, both sides resolved, so a symlink to
        // the device node matches the node itself.
        if (m->mnt_fsname[0] == '/' && RealPath(m->mnt_fsname) == real) {
            mounted = true;
            break;
        }
    }
    endmntent(f);
    return mounted;
}

// libcdio reads a cue sheet's lines as Latin-1 and hands them on as UTF-8; today's cue sheets
// are mostly written in UTF-8, which then comes out twice encoded. Where the text is all Latin-1
// characters whose bytes make valid UTF-8 with more than ASCII in it, those bytes were meant.
std::string CueText(const std::string& utf8) {
    // Undoes one layer of Latin-1-to-UTF-8 encoding: each two-byte sequence led by 0xC2 or 0xC3
    // carries one Latin-1 character. Example: "é" written as bytes C3 A9 arrives as C3 83 C2 A9,
    // which decodes back to C3 A9; that is valid UTF-8, so it is returned.
    std::string bytes;
    // Records that a non-ASCII character was decoded; text that is all ASCII is returned as it
    // came.
    bool high = false;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            // The lead byte's low two bits give the top of the Latin-1 byte and the next byte's
            // low six bits the rest. A lead byte at the very end fails the length test and returns
            // the input unchanged.
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            high = true;
        } else {
            return utf8;  // a character beyond Latin-1: not a Latin-1 reading
        }
    }
    // Decoded bytes that are not valid UTF-8 mean the text really was Latin-1 (a lone "é" decodes
    // to the single byte E9), so libcdio's reading is kept.
    return high && FirstInvalidUtf8(bytes) == std::string_view::npos ? bytes : utf8;
}

}  // namespace

// Each construction calls QuietLibrary, but only the first changes the log level.
CdioAudioCd::CdioAudioCd() { QuietLibrary(); }

CdioAudioCd::~CdioAudioCd() { Close(); }

// Stores the reason and passes the code through, so a caller can write return Fail(...).
int CdioAudioCd::Fail(int code, const std::string& reason) {
    m_strReason = reason;
    return code;
}

// Nulling the pointer lets this run repeatedly; Ready, OpenTray and CloseTray each release before
// a handle is opened again.
void CdioAudioCd::ReleaseHandle() {
    if (m_pCdio) cdio_destroy(m_pCdio);
    m_pCdio = nullptr;
}

int CdioAudioCd::Open(const std::string& device) {
    // Closing first means a reopen drops the old handle, table of contents and any play ends not
    // yet taken.
    Close();
    m_strReason.clear();
    std::string dev = device;
    if (dev.empty()) {
        // With no device given, the first entry of libcdio's Linux drive list is used; the list is
        // freed whether or not it held one.
        char** list = cdio_get_devices(DRIVER_LINUX);
        if (list && list[0]) dev = list[0];
        if (list) cdio_free_device_list(list);
        if (dev.empty()) {
            m_strDevice.clear();
            return Fail(kCdErrCannotOpen, "no CD-ROM drive found");
        }
    }
    m_strDevice = dev;

    // A cue sheet is recognised by its extension alone and skips all drive probing.
    if (IsCueSheet(dev)) {
        // Checking access first reports the system's own error text for a missing or unreadable
        // file, rather than the generic failure below.
        if (access(dev.c_str(), R_OK) != 0)
            return Fail(kCdErrCannotOpen, dev + ": " + std::strerror(errno));
        m_pCdio = cdio_open_cue(dev.c_str());
        if (!m_pCdio) return Fail(kCdErrCannotOpen, dev + " is not a readable cue sheet");
        m_bImage = true;
        m_bOpen = true;
        return 0;
    }

    // An exclusive open tells whether another program (a burning program) holds the drive.
    int fd = open(dev.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_EXCL);
    // Only a mounted drive gets the shared open; a busy drive that is not mounted is refused at
    // once as held by another program.
    if (fd < 0 && errno == EBUSY) {
        if (!IsMounted(dev)) return Fail(kCdErrInUse, dev + " is in use by another program");
        fd = open(dev.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        const int e = errno;
        // A permission error names the device's group, so the message tells which group grants
        // access.
        if (e == EACCES || e == EPERM)
            return Fail(kCdErrCannotOpen, "no permission to open " + dev +
                                              " (members of the group \"" + DeviceGroup(dev) +
                                              "\" may open it)");
        if (e == EBUSY) return Fail(kCdErrInUse, dev + " is in use by another program");
        if (e == ENOENT || e == ENXIO || e == ENODEV)
            return Fail(kCdErrCannotOpen, dev + ": no such device");
        return Fail(kCdErrCannotOpen, dev + ": " + std::strerror(e));
    }
    // This ioctl fails on a device that is not a CD-ROM drive; the probe descriptor is closed
    // before libcdio opens its own handle.
    const int status = ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    close(fd);
    if (status < 0) return Fail(kCdErrCannotOpen, dev + " is not a CD-ROM drive");
    m_pCdio = cdio_open(dev.c_str(), DRIVER_LINUX);
    if (!m_pCdio) return Fail(kCdErrCannotOpen, "libcdio cannot open " + dev);
    // The table of contents is not read here; the first call to Ready reads it.
    m_bOpen = true;
    return 0;
}

// Resets to the closed state; pending play ends are discarded, not delivered.
void CdioAudioCd::Close() {
    ReleaseHandle();
    m_bOpen = false;
    m_bImage = false;
    m_bTocValid = false;
    m_audio = Audio::Stopped;
    m_nCursor = 0;
    m_ended.clear();
}

CdioAudioCd::Drive CdioAudioCd::DriveState() {
    // A disc image always counts as a disc in the drive.
    if (m_bImage) return Drive::DiscIn;
    // Opened for the moment only: the kernel ejects a disc only for the device's one user.
    const int fd = open(m_strDevice.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_strReason = m_strDevice + ": " + std::strerror(errno);
        return Drive::Failed;
    }
    const int status = ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    // Only a positive answer counts as a change of disc; zero or an error leaves the table of
    // contents as it was.
    const int changed = ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT);
    close(fd);
    Drive d;
    switch (status) {
    case CDS_TRAY_OPEN: d = Drive::TrayOpen; break;
    case CDS_NO_DISC: d = Drive::NoDisc; break;
    case CDS_DRIVE_NOT_READY: d = Drive::NotReady; break;
    case CDS_DISC_OK:
    // CDS_NO_INFO is treated as a disc in, so a drive that cannot tell is still tried.
    case CDS_NO_INFO: d = Drive::DiscIn; break;
    default: m_strReason = m_strDevice + " does not report its state"; return Drive::Failed;
    }
    if (d != Drive::DiscIn || changed > 0) {
        // Another disc, or none: what was read and played belongs to the one that left.
        m_bTocValid = false;
        // A running play is reported as Aborted; a paused one returns to Stopped without a report.
        if (m_audio == Audio::Playing) m_ended.push_back(PlayEnd::Aborted);
        m_audio = Audio::Stopped;
        m_nCursor = 0;
    }
    return d;
}

// Every operation on a disc goes through here, so a disc change is seen before m_toc is used.
int CdioAudioCd::Ready() {
    if (!m_bOpen) return Fail(kCdErrNotOpen, "no CD drive is open");
    switch (DriveState()) {
    case Drive::TrayOpen: return Fail(kCdErrNotReady, "the tray of " + m_strDevice + " is open");
    case Drive::NoDisc: return Fail(kCdErrNotReady, "no disc in " + m_strDevice);
    case Drive::NotReady: return Fail(kCdErrNotReady, m_strDevice + " is not ready");
    // DriveState has already set the reason.
    case Drive::Failed: return kCdErrHardware;
    case Drive::DiscIn: break;
    }
    // A valid table with a live handle is reused; OpenTray and CloseTray release the handle and
    // clear the flag, which forces a reread here.
    if (m_bTocValid && m_pCdio) return 0;
    // An image keeps the handle opened by Open, since its contents cannot change.
    if (!m_bImage) {
        // libcdio keeps the table of contents it read first: a new disc needs a new handle.
        ReleaseHandle();
        m_pCdio = cdio_open(m_strDevice.c_str(), DRIVER_LINUX);
        if (!m_pCdio) return Fail(kCdErrHardware, "libcdio cannot open " + m_strDevice);
    }
    const track_t first = cdio_get_first_track_num(m_pCdio);
    const track_t count = cdio_get_num_tracks(m_pCdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return Fail(kCdErrNotReady, "the disc in " + m_strDevice + " has no table of contents");
    AudioCdToc toc;
    toc.nFirstTrack = first;
    // Tracks are numbered consecutively: first track 1 and a count of 12 give last track 12, and
    // trackStart gets one entry per track in that order.
    toc.nLastTrack = first + count - 1;
    for (int t = toc.nFirstTrack; t <= toc.nLastTrack; ++t) {
        const lsn_t lsn = cdio_get_track_lsn(m_pCdio, static_cast<track_t>(t));
        if (lsn == CDIO_INVALID_LSN)
            return Fail(kCdErrHardware,
                        "the table of contents of " + m_strDevice + " is unreadable");
        toc.trackStart.push_back(lsn);
    }
    toc.nLeadOut = cdio_get_track_lsn(m_pCdio, CDIO_CDROM_LEADOUT_TRACK);
    // The lead-out must lie after the last track's start. m_toc and m_bTocValid change only once
    // every check has passed.
    if (toc.nLeadOut == CDIO_INVALID_LSN || toc.nLeadOut <= toc.trackStart.back())
        return Fail(kCdErrHardware, "the table of contents of " + m_strDevice + " is unreadable");
    m_toc = toc;
    m_bTocValid = true;
    return 0;
}

void CdioAudioCd::PollPlay() {
    // Only a play taken to be running is polled; a failed sub-channel read changes nothing and is
    // retried on the next call.
    if (m_audio != Audio::Playing || !m_pCdio) return;
    cdio_subchannel_t sub{};
    if (cdio_audio_read_subchannel(m_pCdio, &sub) != DRIVER_OP_SUCCESS) return;
    // The absolute MSF position becomes a logical sector number, the same scale as the table of
    // contents.
    const int at = cdio_msf_to_lsn(&sub.abs_addr);
    switch (sub.audio_status) {
    case CDIO_MMC_READ_SUB_ST_PLAY:
    // A drive that reports itself paused only moves the cursor; m_audio stays Playing.
    case CDIO_MMC_READ_SUB_ST_PAUSED: m_nCursor = at; break;
    case CDIO_MMC_READ_SUB_ST_INVALID:
        // The drive does not report its audio status: the position alone tells the end.
        if (at > 0) m_nCursor = at;
        // Within one sector of the lead-out counts as the end: with the lead-out at 200000, a
        // position of 199999 ends the play and puts the cursor at 200000.
        if (m_nCursor < m_toc.nLeadOut - 1) break;
        m_nCursor = m_toc.nLeadOut;
        m_audio = Audio::Stopped;
        m_ended.push_back(PlayEnd::Completed);
        break;
    case CDIO_MMC_READ_SUB_ST_COMPLETED:
        m_nCursor = m_toc.nLeadOut;
        m_audio = Audio::Stopped;
        m_ended.push_back(PlayEnd::Completed);
        break;
    default:
        // Stopped by an error or by someone else: over all the same.
        m_audio = Audio::Stopped;
        m_ended.push_back(PlayEnd::Completed);
        break;
    }
}

int CdioAudioCd::ReadToc(AudioCdToc& out) {
    // The table is read on demand by Ready; the caller gets a copy of the cached one.
    if (int r = Ready()) return r;
    out = m_toc;
    return 0;
}

int CdioAudioCd::GetStatus(AudioCdStatus& out) {
    out = AudioCdStatus{};
    if (!m_bOpen) return Fail(kCdErrNotOpen, "no CD drive is open");
    const int r = Ready();
    // Ready already asked the drive; DriveState is asked again to tell an open tray from no disc.
    // A disc in the drive without a table of contents takes the default and reports NoDisc.
    if (r == kCdErrNotReady) {
        // No disc is a state to report, not a failure. The reason says which one.
        switch (DriveState()) {
        case Drive::TrayOpen: out.mode = AudioCdMode::TrayOpen; break;
        case Drive::NotReady: out.mode = AudioCdMode::NotReady; break;
        default: out.mode = AudioCdMode::NoDisc; break;
        }
        return 0;
    }
    if (r) return r;
    // Polling first makes the mode and cursor current before they are reported.
    PollPlay();
    out.mode = m_audio == Audio::Playing  ? AudioCdMode::Playing
               : m_audio == Audio::Paused ? AudioCdMode::Paused
                                          : AudioCdMode::Stopped;
    out.nSector = m_nCursor;
    out.nTrack = m_toc.TrackAt(m_nCursor);
    // When TrackAt yields 0 (no track), the offset within the track is 0 as well.
    out.nInTrack = out.nTrack ? m_nCursor - m_toc.Start(out.nTrack) : 0;
    return 0;
}

int CdioAudioCd::Play(int sector) {
    if (int r = Ready()) return r;
    // An image is refused only after Ready, so a missing disc reports its own error first.
    if (m_bImage) return Fail(kCdErrUnsupported, "a disc image cannot be played");
    // Valid positions run from the first track's start up to, but not including, the lead-out.
    if (sector < m_toc.Start(m_toc.nFirstTrack) || sector >= m_toc.nLeadOut)
        return Fail(kCdErrOutOfRange, "the position is not on the disc");
    // Polling first lets a play that has already finished be queued as Completed before this one
    // replaces it.
    PollPlay();
    msf_t from{}, to{};
    cdio_lsn_to_msf(sector, &from);
    // Each play runs to the lead-out; no end point inside the disc is given.
    cdio_lsn_to_msf(m_toc.nLeadOut, &to);
    const driver_return_code_t rc = cdio_audio_play_msf(m_pCdio, &from, &to);
    if (rc != DRIVER_OP_SUCCESS)
        return Fail(kCdErrHardware,
                    std::string("the drive cannot play: ") + cdio_driver_errmsg(rc));
    // A play still running when a new one starts is queued as Superseded, and only after the drive
    // accepted the new play; a refused play leaves the old state alone.
    if (m_audio == Audio::Playing) m_ended.push_back(PlayEnd::Superseded);
    m_audio = Audio::Playing;
    m_nCursor = sector;
    return 0;
}

int CdioAudioCd::Pause() {
    if (int r = Ready()) return r;
    PollPlay();
    // Pausing a running play queues Aborted for it. Pausing when stopped or already paused sends
    // nothing to the drive but still sets Paused.
    if (m_audio == Audio::Playing) {
        const driver_return_code_t rc = cdio_audio_pause(m_pCdio);
        if (rc != DRIVER_OP_SUCCESS)
            return Fail(kCdErrHardware,
                        std::string("the drive cannot pause: ") + cdio_driver_errmsg(rc));
        m_ended.push_back(PlayEnd::Aborted);
    }
    m_audio = Audio::Paused;
    return 0;
}

int CdioAudioCd::Stop() {
    if (int r = Ready()) return r;
    PollPlay();
    // No stop command is sent for an image.
    if (m_audio != Audio::Stopped && !m_bImage) {
        const driver_return_code_t rc = cdio_audio_stop(m_pCdio);
        // A failed stop is an error only while playing; from Paused the failure is ignored and the
        // state still becomes Stopped.
        if (rc != DRIVER_OP_SUCCESS && m_audio == Audio::Playing)
            return Fail(kCdErrHardware,
                        std::string("the drive cannot stop: ") + cdio_driver_errmsg(rc));
    }
    if (m_audio == Audio::Playing) m_ended.push_back(PlayEnd::Aborted);
    m_audio = Audio::Stopped;
    return 0;
}

int CdioAudioCd::Seek(int sector) {
    if (int r = Ready()) return r;
    if (sector < m_toc.Start(m_toc.nFirstTrack) || sector >= m_toc.nLeadOut)
        return Fail(kCdErrOutOfRange, "the position is not on the disc");
    // Seeking stops any play, queuing Aborted if it was running, and only moves the cursor; Play
    // is given its own sector.
    if (int r = Stop()) return r;
    m_nCursor = sector;
    return 0;
}

int CdioAudioCd::OpenTray() {
    if (!m_bOpen) return Fail(kCdErrNotOpen, "no CD drive is open");
    if (m_bImage) return Fail(kCdErrUnsupported, "a disc image has no tray");
    PollPlay();
    // The stop result is ignored; the tray is opened either way.
    if (m_audio != Audio::Stopped && m_pCdio) cdio_audio_stop(m_pCdio);
    if (m_audio == Audio::Playing) m_ended.push_back(PlayEnd::Aborted);
    m_audio = Audio::Stopped;
    m_nCursor = 0;
    // The kernel refuses to eject while a second handle is open: give ours up first.
    ReleaseHandle();
    m_bTocValid = false;
    // The eject goes by device name, since the handle is gone; Ready opens a new one once a disc
    // is back.
    const driver_return_code_t rc = cdio_eject_media_drive(m_strDevice.c_str());
    if (rc != DRIVER_OP_SUCCESS)
        return Fail(kCdErrHardware,
                    std::string("the tray cannot be opened: ") + cdio_driver_errmsg(rc));
    return 0;
}

int CdioAudioCd::CloseTray() {
    if (!m_bOpen) return Fail(kCdErrNotOpen, "no CD drive is open");
    if (m_bImage) return Fail(kCdErrUnsupported, "a disc image has no tray");
    // The handle is released just as for opening the tray, so the next Ready reads the new disc's
    // table of contents.
    ReleaseHandle();
    m_bTocValid = false;
    driver_id_t driver = DRIVER_LINUX;
    const driver_return_code_t rc = cdio_close_tray(m_strDevice.c_str(), &driver);
    if (rc != DRIVER_OP_SUCCESS)
        return Fail(kCdErrHardware,
                    std::string("the tray cannot be closed: ") + cdio_driver_errmsg(rc));
    return 0;
}

bool CdioAudioCd::TakePlayEnded(PlayEnd* why) {
    // A running play is polled first, if the disc is still ready, so that an end reached since the
    // last call gets queued.
    if (m_bOpen && m_audio == Audio::Playing && Ready() == 0) PollPlay();
    if (m_ended.empty()) return false;
    if (why) *why = m_ended.front();
    m_ended.pop_front();
    return true;
}

bool CdioAudioCd::HasAnalogOutput() {
    if (!m_bOpen || m_bImage) return false;
    // With no handle, as after the tray was moved, the answer defaults to yes.
    if (!m_pCdio) return true;
    cdio_drive_read_cap_t read = 0;
    cdio_drive_write_cap_t write = 0;
    cdio_drive_misc_cap_t misc = 0;
    cdio_get_drive_cap(m_pCdio, &read, &write, &misc);
    // A drive whose capabilities are unknown or could not be read is taken to have the output.
    if (read & (CDIO_DRIVE_CAP_ERROR | CDIO_DRIVE_CAP_UNKNOWN)) return true;
    return (read & CDIO_DRIVE_CAP_READ_AUDIO) != 0;
}

int CdioAudioCd::ReadTitles(AudioCdTitles& out) {
    out = AudioCdTitles{};
    // The problems are cleared on every call, so TitleProblems covers only the last read.
    m_titleProblems.clear();
    if (int r = Ready()) return r;
    cdtext_t* text = cdio_get_cdtext(m_pCdio);
    if (!text) return Fail(kCdErrUnsupported, "the disc carries no CD text");
    // The kanji block, where the disc has one, is the one the MD can take whole.
    cdtext_select_language(text, CDTEXT_LANGUAGE_JAPANESE);
    // Each field is fetched (a missing one becomes empty), passed through CueText for an image,
    // and converted to CP932. Characters the code page lacks are recorded in m_titleProblems under
    // the given description; track 0 holds the disc-level fields.
    auto field = [&](cdtext_field_t f, int track, const std::string& what) {
        const char* got = cdtext_get_const(text, f, static_cast<track_t>(track));
        std::string utf8 = got ? got : "";
        if (m_bImage) utf8 = CueText(utf8);
        return AudioFileDisc::ToCp932(utf8, what, &m_titleProblems);
    };
    out.strDisc = field(CDTEXT_FIELD_TITLE, 0, "the disc title");
    out.strArtist = field(CDTEXT_FIELD_PERFORMER, 0, "the disc artist");
    bool any = !out.strDisc.empty() || !out.strArtist.empty();
    for (int t = m_toc.nFirstTrack; t <= m_toc.nLastTrack; ++t) {
        out.tracks.push_back(field(CDTEXT_FIELD_TITLE, t, "the title of track " + std::to_string(t)));
        any = any || !out.tracks.back().empty();
    }
    // All fields empty counts as no CD text, and out is cleared again so that no list of empty
    // track titles is returned.
    if (!any) {
        out = AudioCdTitles{};
        return Fail(kCdErrUnsupported, "the disc carries no CD text");
    }
    return 0;
}
