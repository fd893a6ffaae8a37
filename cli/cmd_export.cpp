// Titles out of the program: the track list of a deck's current disc as a CSV file
// (`md csv`, `cd csv`, `pccd csv`), and the MD's label, through the label program chosen in the
// settings or drawn into a PDF file (`md label`). The decks' own export operations do the work,
// with the messages the program shows; the file name the save dialog would ask for comes from
// the command line.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_text.h"
#include "cli/cmd_cd.h"
#include "cli/cmd_md.h"
#include "md/md_unit.h"
#include "units/cd_unit.h"
#include "units/deck_document.h"
#include "export/label_exporter.h"
#include "export/qt_label_pdf.h"
#include "resources/strings.h"

namespace {

using json = nlohmann::ordered_json;

constexpr int kKanji = CMdUnit::kKanji;
constexpr int kKana = CMdUnit::kKana;

const char* KindName(int kind) { return kind == kKana ? "kana" : "kanji"; }

// --kind kana|kanji, kana when not given (as the MD window shows its titles).
int KindOption(CLI::App& app) {
    CLI::Option* o = app.get_option_no_throw("--kind");
    return o && o->count() && o->as<std::string>() == "kanji" ? kKanji : kKana;
}

void AddKindOption(CLI::App& app) {
    app.add_option("--kind", "the title kind: kana (the default) or kanji")
        ->check(CLI::IsMember({"kana", "kanji"}));
}

// Seconds of a time word, -1 when it is not known.
int SecondsOf(uint16_t w) { return w == 0xFFFF ? -1 : (w >> 8) * 60 + (w & 0xFF); }

// The file name as the user gave it, made absolute so that what is printed says where it went.
std::string AbsolutePath(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(file, ec);
    return ec ? file : p.string();
}

// After a deck's CSV export: what was saved, or the exit status of a refusal or failure (the
// deck's message box has said why).
// `kind` is the MD's title kind, or -1 for a CD deck, whose titles have no kind.
int ReportCsv(CliContext& ctx, int r, int slot, int tracks, int kind, const std::string& file) {
    if (r != 0) return 1;
    if (ctx.bJson) {
        nlohmann::ordered_json j = {{"file", file}, {"slot", slot}, {"tracks", tracks}};
        if (kind >= 0) j["kind"] = KindName(kind);
        PrintJson(j, *ctx.out);
    } else {
        *ctx.out << "Saved the track list of disc " << slot << " (" << tracks << (tracks == 1 ? " track, " : " tracks, ")
                 << (kind >= 0 ? std::string(KindName(kind)) + " titles" : std::string("titles")) << ") to " << file
                 << '\n';
    }
    return 0;
}

int CdCsv(CliContext& ctx, CdDeck deck, const char* usage) {
    if (ctx.args.size() != 1 || ctx.args[0].empty()) return UsageError(ctx, usage);
    const std::string file = AbsolutePath(ctx.args[0]);
    CdRun run(ctx, deck);
    if (int rc = run.Open()) return rc;
    run.Host().SetSaveFileName(file);
    CCdUnit& cd = run.Cd();
    const int r = cd.ExportTrackList(kKanji);
    return ReportCsv(ctx, r, cd.GetCurrentDisc(), cd.GetTrackCount(0), -1, file);
}

// The MD's current disc as the PDF drawing takes it: titles as UTF-8, times in seconds.
LabelPdfDisc PdfDiscOf(CMdUnit& md, int kind) {
    LabelPdfDisc disc;
    std::string text;
    md.GetDiscTitle(kind, text, 0);
    disc.strTitle = Utf8Text(text);
    const CDiscRecord& record = md.Record(0);
    disc.nTotalSeconds = SecondsOf(record.GetDiscTime());
    const int tracks = md.GetTrackCount(0);
    for (int t = 1; t <= tracks && t <= 255; ++t) {
        md.GetTrackTitle(kind, t, text, 0);
        disc.tracks.push_back({Utf8Text(text), SecondsOf(record.GetTime(t))});
    }
    return disc;
}

int WritePdf(CliContext& ctx, CMdUnit& md, int kind, const std::string& file) {
    if (md.CheckExport() != 0) return 1;
    // Drawing needs fonts, not a screen: Qt's offscreen platform serves a terminal anywhere.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "tessaline-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const LabelPdfDisc disc = PdfDiscOf(md, kind);
    std::string error;
    if (WriteLabelPdf(disc, file, &error) != 0) {
        *ctx.err << "tessaline-cli: " << error << '\n';
        return 1;
    }
    if (ctx.bJson) {
        PrintJson({{"pdf", file}, {"slot", md.GetCurrentDisc()}, {"tracks", disc.tracks.size()}, {"kind", KindName(kind)}},
                  *ctx.out);
    } else {
        *ctx.out << "Drew the labels of disc " << md.GetCurrentDisc() << " (" << disc.tracks.size()
                 << (disc.tracks.size() == 1 ? " track, " : " tracks, ") << KindName(kind) << " titles) into " << file
                 << '\n';
    }
    return 0;
}

}  // namespace

void DefineMdCsv(CLI::App& app) { AddKindOption(app); }

void DefineMdLabel(CLI::App& app) {
    AddKindOption(app);
    app.add_option("--layout", "1: the MD label template (the default), 0: the label-sheet template")
        ->check(CLI::Range(0, 1));
    app.add_option("--program", "1: the label maker, 2: the smart label printer (kept in the settings)")
        ->check(CLI::Range(1, 2));
    app.add_option("--pdf", "draw the disc label, the spine label and the case insert into this PDF file");
}

int CmdMdCsv(CliContext& ctx) {
    const char* usage = "md csv FILE [--kind kana|kanji]";
    if (ctx.args.size() != 1 || ctx.args[0].empty()) return UsageError(ctx, usage);
    const int kind = KindOption(*ctx.pApp);
    const std::string file = AbsolutePath(ctx.args[0]);
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    run.Host().SetSaveFileName(file);
    CMdUnit& md = run.Md();
    const int r = md.ExportTrackList(kind);
    return ReportCsv(ctx, r, md.GetCurrentDisc(), md.GetTrackCount(0), kind, file);
}

int CmdCdCsv(CliContext& ctx) { return CdCsv(ctx, CdDeck::Unit, "cd csv FILE"); }

int CmdPcCdCsv(CliContext& ctx) { return CdCsv(ctx, CdDeck::PcDrive, "pccd csv FILE [--cd-device PATH]"); }

int CmdMdLabel(CliContext& ctx) {
    const char* usage = "md label [--kind kana|kanji] [--layout 0|1] [--program 1|2] [--pdf FILE]";
    CLI::App& app = *ctx.pApp;
    if (!ctx.args.empty()) return UsageError(ctx, usage);
    const int kind = KindOption(app);
    std::string pdf;
    if (app.count("--pdf")) {
        pdf = app.get_option("--pdf")->as<std::string>();
        if (pdf.empty()) return UsageError(ctx, usage);
        pdf = AbsolutePath(pdf);
    }

    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    if (!pdf.empty()) return WritePdf(ctx, md, kind, pdf);

    CDeckDocument& doc = run.Doc();
    if (app.count("--layout")) doc.SetLabelLayout(app.get_option("--layout")->as<int>());
    if (app.count("--program")) {
        // A program that is not installed is not chosen (the choice is kept in the settings),
        // and the message names the program asked for.
        const int program = app.get_option("--program")->as<int>();
        if (!doc.IsLabelProgramInstalled(program)) {
            run.Host().MessageBox({program == 2 ? str::kCantFindSmartLabel : str::kCantFindLabelMaker,
                                   str::kAppName, MbIcon::None, MbButtons::Ok, MbModality::Application});
            *ctx.err << "tessaline-cli: note: `md label --pdf FILE` draws the labels without a label program\n";
            return 1;
        }
        doc.SetLabelProgram(program);
    }
    if (md.PrintDiscLabel(kind) != 0) {
        if (!doc.IsLabelProgramInstalled(1) && !doc.IsLabelProgramInstalled(2))
            *ctx.err << "tessaline-cli: note: `md label --pdf FILE` draws the labels without a label program\n";
        return 1;
    }
    const CLabelExporter& exporter = doc.Exporter();
    const bool maker = doc.GetLabelProgram() == 1;
    const std::string& file = maker ? exporter.TitleFilePath() : exporter.WorkFilePath();
    if (ctx.bJson) {
        PrintJson({{"program", maker ? "label maker" : "smart label printer"},
                   {"file", file},
                   {"layout", exporter.GetLabelLayout()},
                   {"slot", md.GetCurrentDisc()},
                   {"kind", KindName(kind)}},
                  *ctx.out);
    } else {
        *ctx.out << "Started the " << (maker ? "label maker" : "smart label printer") << " on " << file << " (disc "
                 << md.GetCurrentDisc() << ", " << KindName(kind) << " titles";
        if (maker) *ctx.out << ", layout " << exporter.GetLabelLayout();
        *ctx.out << ")\n";
    }
    return 0;
}
