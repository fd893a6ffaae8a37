// The PC's own CD-ROM drive as a deck: show, title, play and the keys, as the CD unit's commands
// (cmd_cd.h) but on the drive through libcdio, without the cable. The drive is opened as the
// program opens it at start-up, with the same messages when it cannot be.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cmd_cd.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "shell/startup.h"
#include "units/deck_host.h"
#include "units/pc_cd_drive.h"

int PcAudioCd::Note(int r) {
    if (r != 0 && m_nFailure == 0) {
        m_nFailure = r;
        m_strFailure = m_cd.Reason();
    }
    return r;
}

int PcAudioCd::ReportFailure(CliContext& ctx) const {
    if (m_nFailure == 0) return 0;
    *ctx.err << "tessaline-cli: PC CD-ROM drive: " << (m_strFailure.empty() ? "the drive refused" : m_strFailure)
             << " (error " << m_nFailure << ")\n";
    return 1;
}

int OpenPcDrive(CliContext& ctx, CPcCdDrive& drive, IDeckHost& host, IClock& clock) {
    if (CLI::Option* o = ctx.pApp ? ctx.pApp->get_option_no_throw("--cd-device") : nullptr; o && o->count())
        drive.SetDevice(o->as<std::string>());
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
    app.add_option("--cd-device", "the CD-ROM drive (default: the first one found), or a .cue disc image");
}

void DefinePcCdTitle(CLI::App& app) {
    DefineTitleOptions(app);
    DefinePcCd(app);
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
