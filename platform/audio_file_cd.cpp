/*
 * Presents an AudioFileDisc as a CD drive. Open loads the disc and builds a table of contents from
 * it, and StartSound maps a sector to a track and to a frame within that track. The nested Stream
 * is the player's source: it walks the disc's tracks file after file through one AudioFileReader,
 * and a missing or short file is heard as silence for its track's full length. Problems found
 * while decoding are kept under a mutex until TakePlayProblem takes them. Closing the tray reloads
 * the files from the same device path.
 */
#include "platform/audio_file_cd.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

// --- the stream -------------------------------------------------------------------------------

void AudioFileCd::Stream::Begin(int track, int64_t frameInTrack) {
    // The position is in the track's own frames; OpenTrack adds the track's start frame within its
    // file, which is not zero for cue tracks.
    m_nTrack = track;
    m_nPos = frameInTrack;
    OpenTrack();
}

void AudioFileCd::Stream::End() { m_reader.Close(); }

void AudioFileCd::Stream::OpenTrack() {
    // The previous file is released before the next is opened, since OpenTrack runs again at every
    // track change.
    m_reader.Close();
    m_bSilent = false;
    const auto& tracks = m_cd.m_disc.Tracks();
    // Past the last track nothing is opened, and Format then reports the end of the disc.
    if (m_nTrack >= static_cast<int>(tracks.size())) return;
    const AudioFileTrack& t = tracks[static_cast<size_t>(m_nTrack)];
    if (!m_reader.Open(t.strFile, t.nStartFrame + m_nPos)) {
        // The track keeps its length on the disc, so that the positions and the tracks after
        // it stay where the table of contents says.
        m_bSilent = true;
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_strProblem = "track " + std::to_string(m_nTrack + 1) + ": " + m_reader.Reason();
    }
}

PcmFormat AudioFileCd::Stream::Format() {
    const auto& tracks = m_cd.m_disc.Tracks();
    // At the end of a track the stream moves on here, so that what the next Read returns is in
    // the format given now (the next file's).
    while (m_nTrack < static_cast<int>(tracks.size()) && m_nPos >= tracks[static_cast<size_t>(m_nTrack)].nFrames) {
        ++m_nTrack;
        m_nPos = 0;
        OpenTrack();
    }
    // A zero rate tells Read, and through it the player, that the disc has run out.
    if (m_nTrack >= static_cast<int>(tracks.size())) return {0, 0};
    return tracks[static_cast<size_t>(m_nTrack)].format;
}

long AudioFileCd::Stream::Read(int16_t* out, long frames) {
    const auto& tracks = m_cd.m_disc.Tracks();
    // Format runs first, so m_nTrack below is a valid index for the track being read.
    if (Format().nRate <= 0 || frames <= 0) return 0;
    {
        const AudioFileTrack& t = tracks[static_cast<size_t>(m_nTrack)];
        const int64_t left = t.nFrames - m_nPos;
        // The read is capped at what is left of the track, so one call never mixes two files whose
        // formats may differ.
        const long want = static_cast<long>(std::min<int64_t>(frames, left));
        // -1 stands for no sound from the file while silent; it is raised to 0 below.
        long got = m_bSilent ? -1 : m_reader.Read(out, want);
        if (got < want && !m_bSilent) {
            // A file that breaks off early (or damaged mid-way) is heard as silence to its
            // track's end.
            std::lock_guard<std::mutex> lock(m_problemLock);
            m_strProblem = "track " + std::to_string(m_nTrack + 1) + ": " +
                           (m_reader.Reason().empty() ? std::string("the file ends early") : m_reader.Reason());
            m_bSilent = true;
        }
        if (got < 0) got = 0;
        if (m_bSilent && got < want) {
            // Samples are interleaved, so frames are multiplied by the channel count. For example,
            // stereo with want 1024 and got 600 zeroes 848 samples, starting at out + 1200.
            std::memset(out + got * t.format.nChannels, 0,
                        static_cast<size_t>((want - got) * t.format.nChannels) * sizeof(int16_t));
            got = want;
        }
        // The position advances by the frames delivered, silence included, so the track ends
        // exactly at nFrames.
        m_nPos += got;
        return got;
    }
}

std::string AudioFileCd::Stream::TakeProblem() {
    std::lock_guard<std::mutex> lock(m_problemLock);
    std::string s;
    // Swapping hands the text over and leaves it empty, so each problem is taken once.
    s.swap(m_strProblem);
    return s;
}

// --- the drive --------------------------------------------------------------------------------

AudioFileCd::~AudioFileCd() { Close(); }

int AudioFileCd::Open(const std::string& device) {
    // Close stops any play of the previous disc before the new files are read.
    Close();
    m_strDevice = device;
    if (!m_disc.Load(device)) return Fail(kCdErrCannotOpen, m_disc.Reason());
    AudioCdToc toc;
    toc.nFirstTrack = 1;
    toc.nLastTrack = static_cast<int>(m_disc.Tracks().size());
    // Tracks are laid end to end with no gap. Lengths of 100 and 250 sectors give starts of 0 and
    // 100 and a lead-out at 350.
    int at = 0;
    for (const AudioFileTrack& t : m_disc.Tracks()) {
        toc.trackStart.push_back(at);
        at += t.nSectors;
    }
    toc.nLeadOut = at;
    LoadToc(toc);
    // A reason left from an earlier failure is cleared only after the load has succeeded.
    m_strReason.clear();
    m_bOpen = true;
    m_bTrayOpen = false;
    return 0;
}

void AudioFileCd::Close() {
    if (!m_bOpen) return;
    StopSound();
    m_mode = AudioCdMode::Stopped;
    m_bOpen = false;
}

void AudioFileCd::StopSound() {
    m_player.Stop();
    m_stream.End();
}

int AudioFileCd::Check() {
    if (!m_bOpen) return Fail(kCdErrNotOpen, "no audio files are open");
    // Advance runs before the tray test, in the same order as in GetStatus.
    Advance();
    if (m_bTrayOpen) return Fail(kCdErrNotReady, "the audio files were taken out (the tray is open)");
    return 0;
}

int AudioFileCd::ReadToc(AudioCdToc& out) {
    if (int r = Check()) return r;
    out = m_toc;
    return 0;
}

int AudioFileCd::ReadTitles(AudioCdTitles& out) {
    // The titles are reset first, so a failure leaves nothing from an earlier call.
    out = AudioCdTitles{};
    if (int r = Check()) return r;
    out.strDisc = m_disc.Title();
    out.strArtist = m_disc.Artist();
    for (const AudioFileTrack& t : m_disc.Tracks()) out.tracks.push_back(t.strTitle);
    return 0;
}

int AudioFileCd::GetStatus(AudioCdStatus& out) {
    out = AudioCdStatus{};
    // This is returned directly, without going through Fail.
    if (!m_bOpen) return kCdErrNotOpen;
    Advance();
    if (m_bTrayOpen) {
        out.mode = AudioCdMode::TrayOpen;
        return 0;
    }
    FillStatus(out);
    return 0;
}

int AudioFileCd::StartSound(int sector) {
    const int track = m_toc.TrackAt(sector);
    const AudioFileTrack& t = m_disc.Tracks()[static_cast<size_t>(track - 1)];
    // The sector offset into the track becomes a frame offset at the file's rate: the sector count
    // times nRate, divided by kCdFramesPerSecond.
    m_stream.Begin(track - 1, static_cast<int64_t>(sector - m_toc.Start(track)) * t.format.nRate / kCdFramesPerSecond);
    if (m_player.Start(m_stream) != 0) {
        // The stream's file is closed again when the player refuses to start.
        m_stream.End();
        return Fail(kCdErrHardware, m_player.Reason());
    }
    return 0;
}

int AudioFileCd::OpenTray() {
    if (!m_bOpen) return kCdErrNotOpen;
    EndForTray();
    m_bTrayOpen = true;
    return 0;
}

int AudioFileCd::CloseTray() {
    if (!m_bOpen) return kCdErrNotOpen;
    if (!m_bTrayOpen) return 0;
    // The files may have changed while they were "out".
    const std::string device = m_strDevice;
    // Open runs Close, which clears m_bOpen, and it fails when the files can no longer be loaded.
    const int r = Open(device);
    if (r) {
        // On failure the drive is kept open with the tray still out, so GetStatus reports TrayOpen
        // and another CloseTray can try again.
        m_bOpen = true;
        m_bTrayOpen = true;
        return r;
    }
    return 0;
}

std::string AudioFileCd::TakePlayProblem() { return m_stream.TakeProblem(); }
