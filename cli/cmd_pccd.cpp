// The PC's own CD-ROM drive as a deck: show, title, play and the keys, as the CD unit's commands
// (cmd_cd.h) but on the drive through libcdio, without the cable. The drive is opened as the
// program opens it at start-up, with the same messages when it cannot be. A folder, playlist or
// cue sheet of audio files given as the device is a disc of the PC's own music, played through
// the sound card (--audio-out alsa) or nowhere (--audio-out null, for scripts and tests).
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cmd_cd.h"
#include "cli/cmd_md.h"
#include "cli/cli_text.h"
#include "platform/alsa_pcm_player.h"
#include "platform/audio_file_cd.h"
#include "platform/audio_file_disc.h"
#include "platform/clock.h"
#include "platform/null_pcm_player.h"
#include "platform/prompts.h"
#include "shell/app_settings.h"
#include "shell/startup.h"
#include "units/deck_host.h"
#include "units/pc_cd_drive.h"

namespace {

// What this run's command line says about the drive, for the drive object the decks make.
struct PcDriveChoice {
    std::string strPath;            // `pccd open PATH`
    std::string strAudioOut = "alsa";
    PcCdPlayback playback = PcCdPlayback::Auto;
    std::ostream* pNotes = nullptr;  // where what a disc of files left out is told
};
PcDriveChoice g_choice;

}  // namespace

void SetPcDrivePath(const std::string& path) { g_choice.strPath = path; }

PcAudioCd::PcAudioCd() = default;

PcAudioCd::~PcAudioCd() = default;

int PcAudioCd::Open(const std::string& device) {
    if (!m_cd.HasPlayer()) {
        if (g_choice.strAudioOut == "null")
            m_cd.SetPlayer(std::make_unique<NullPcmPlayer>(m_clock));
        else
            m_cd.SetPlayer(std::make_unique<AlsaPcmPlayer>());
    }
    m_cd.SetPlayback(g_choice.playback);
    const int r = m_cd.Open(device);
    if (r == 0 && g_choice.pNotes && m_cd.Files())
        for (const std::string& problem : m_cd.Files()->Disc().Problems())
            *g_choice.pNotes << "tessaline-cli: note: " << problem << '\n';
    return r;
}

int PcAudioCd::Note(int r) {
    if (r != 0 && m_nFailure == 0) {
        m_nFailure = r;
        m_strFailure = Cd().Reason();
    }
    return r;
}

int PcAudioCd::ReportFailure(CliContext& ctx) const {
    // A file that broke off, or sectors that could not be read, are heard as silence; the play
    // itself went on.
    if (const std::string problem = m_cd.TakePlayProblem(); !problem.empty())
        *ctx.err << "tessaline-cli: note: " << problem << '\n';
    if (m_nFailure == 0) return 0;
    *ctx.err << "tessaline-cli: PC CD-ROM drive: " << (m_strFailure.empty() ? "the drive refused" : m_strFailure)
             << " (error " << m_nFailure << ")\n";
    return 1;
}

void CdRun::FollowPcmPlay() {
    if (!m_drive || !m_drive->PlaysThroughPcm()) return;
    auto playing = [this] {
        AudioCdStatus st;
        return m_drive->GetStatus(st) == 0 && st.mode == AudioCdMode::Playing;
    };
    if (!playing()) return;
    InterruptGuard guard;
    *m_ctx.err << "tessaline-cli: playing " << (m_drive->IsFiles() ? "the audio files to their end" : "the CD to its end")
               << " (Ctrl+C stops)\n";
    while (!InterruptGuard::Interrupted() && playing()) Wait(500, [] { return InterruptGuard::Interrupted(); });
    // The drive takes the end of the play at its next position tick; the deck then shows it.
    if (!InterruptGuard::Interrupted()) Wait(1000);
}

int OpenPcDrive(CliContext& ctx, CPcCdDrive& drive, IDeckHost& host, IClock& clock) {
    if (CLI::Option* o = ctx.pApp ? ctx.pApp->get_option_no_throw("--cd-device") : nullptr; o && o->count())
        drive.SetDevice(o->as<std::string>());
    if (!g_choice.strPath.empty()) drive.SetDevice(g_choice.strPath);
    if (CLI::Option* o = ctx.pApp ? ctx.pApp->get_option_no_throw("--audio-out") : nullptr; o && o->count())
        g_choice.strAudioOut = o->as<std::string>();
    if (CLI::Option* o = ctx.pApp ? ctx.pApp->get_option_no_throw("--cd-playback") : nullptr; o && o->count())
        ParseCdPlayback(o->as<std::string>(), g_choice.playback);
    g_choice.pNotes = ctx.err;
    // As at start-up, with the same messages; Retry comes from --retry.
    const int r = OpenPcCdDrive(
        drive, [&host](const MessageBoxRequest& box) { return host.MessageBox(box); }, clock);
    if (r == 0) return 0;

    const std::string reason = drive.Reason();
    if (!reason.empty()) *ctx.err << "tessaline-cli: " << reason << '\n';
    if (ctx.bJson) {
        // The table's message where it has one; other codes have only the drive's reason.
        const bool known = r == kCdErrCannotOpen || r == kCdErrInUse;
        const std::string device = drive.Device();
        using json = nlohmann::ordered_json;
        const json j = {{"drive", "error"},
                        {"code", r},
                        {"message", known ? json(PcCdOpenFailureText(r, "")) : json(nullptr)},
                        {"device", device.empty() ? json(nullptr) : json(device)},
                        {"reason", reason}};
        *ctx.out << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }
    return 4;
}

void DefinePcCd(CLI::App& app) {
    app.add_option("--cd-device",
                   "the CD-ROM drive (default: the first one found), a .cue disc image, or audio files: a folder, "
                   "an .m3u playlist or a cue sheet with its audio file");
    app.add_option("--audio-out",
                   "where audio files and digitally read CDs play: alsa (the sound card, default) or null (nowhere)")
        ->check(CLI::IsMember({"alsa", "null"}));
    app.add_option("--cd-playback",
                   "how a CD plays: analog (the drive's cable to the sound card), digital (read off the disc and "
                   "played through the sound card) or auto (digital when the drive has no analog output; default)")
        ->check(CLI::IsMember({"auto", "analog", "digital"}));
}

void DefinePcCdTitle(CLI::App& app) {
    DefineTitleOptions(app);
    DefinePcCd(app);
}

int CmdPcCdOpen(CliContext& ctx) {
    static const char* const kUsage = "pccd open PATH [--audio-out alsa|null] [--json]";
    if (ctx.args.size() != 1) return UsageError(ctx, kUsage);
    SetPcDrivePath(ctx.args[0]);
    ctx.args.clear();
    return CdShowCommand(ctx, CdDeck::PcDrive, kUsage);
}

int CmdPcCdShow(CliContext& ctx) {
    return CdShowCommand(ctx, CdDeck::PcDrive, "pccd show [--cd-device PATH] [--json]");
}

int CmdPcCdTitle(CliContext& ctx) {
    return CdTitleCommand(ctx, CdDeck::PcDrive,
                          "pccd title (--disc TEXT | --artist TEXT | --track N TEXT) [--cd-device PATH]");
}

int CmdPcCdPlay(CliContext& ctx) { return CdPlayCommand(ctx, CdDeck::PcDrive, "pccd play [TRACK] [--cd-device PATH]"); }
int CmdPcCdStop(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::PcDrive, "pccd stop [--cd-device PATH]", 2); }
int CmdPcCdPause(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::PcDrive, "pccd pause [--cd-device PATH]", 3); }
int CmdPcCdNext(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::PcDrive, "pccd next [--cd-device PATH]", 0x16); }
int CmdPcCdPrev(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::PcDrive, "pccd prev [--cd-device PATH]", 0x15); }
int CmdPcCdEject(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::PcDrive, "pccd eject [--cd-device PATH]", 0x40); }
