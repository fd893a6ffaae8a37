// `md import` and `cd import`: titles for the current disc from a file (the program's own CSV
// track list, a plain text file of one title per line, or a cue sheet). Without --apply the
// command shows what would change and sends no title; with it the titles go through the deck's
// own title operations, the disc title first, and the first refusal stops it. Reading the file
// and the preview are the core's (export/title_import.h), so the windowed program's import dialog
// shows the same thing.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_text.h"
#include "cli/cmd_md.h"
#include "link/link_requests.h"
#include "link/link_state.h"
#include "md/md_unit.h"
#include "resources/strings.h"
#include "units/cd_unit.h"
#include "units/deck_document.h"
#include "export/title_import.h"
#include "export/title_import_apply.h"

using json = nlohmann::ordered_json;

namespace {

constexpr int kKanji = CMdUnit::kKanji;
constexpr int kKana = CMdUnit::kKana;

// The whole file, as bytes: 0, or the exit status after saying why it cannot be read.
int ReadImportFile(CliContext& ctx, const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        const bool failed = std::ferror(f) != 0;
        const int error = errno;
        std::fclose(f);
        if (!failed) return 0;
        errno = error;
    }
    *ctx.err << "tessaline-cli: " << path << ": " << std::strerror(errno) << '\n';
    return 1;
}

const char* KindName(ImportFileKind kind, bool forJson) {
    switch (kind) {
    case ImportFileKind::Csv: return forJson ? "csv" : "the program's CSV file";
    case ImportFileKind::CueSheet: return forJson ? "cue" : "cue sheet";
    case ImportFileKind::Text: break;
    }
    return forJson ? "text" : "plain text";
}

const char* ItemName(ImportItem item) {
    switch (item) {
    case ImportItem::DiscTitle: return "title";
    case ImportItem::DiscArtist: return "artist";
    case ImportItem::Track: break;
    }
    return "track";
}

std::string RowLabel(const ImportRow& row) { return ImportRowLabel(row); }

const char* ActionName(ImportAction action) { return ImportActionName(action); }

std::string Titles(int n) { return std::to_string(n) + (n == 1 ? " title" : " titles"); }

// "track 3", "the disc title": where an --apply stops.
std::string Where(const ImportRow& row) {
    return row.item == ImportItem::Track ? RowLabel(row) : "the " + RowLabel(row);
}

std::string Joined(const std::vector<std::string>& notes) {
    std::string out;
    for (const std::string& n : notes) out += (out.empty() ? "" : "; ") + n;
    return out;
}

// The program's message for a refusal the preview foresees: the deck's result code in its words,
// or the sentence about a character code page 932 cannot hold.
std::string RefusalText(const ImportRow& row) {
    if (row.nCode != 0) return ExecutionErrorText(row.nCode);
    return row.notes.empty() ? std::string() : row.notes.front();
}

// What an import prints, for either deck.
struct ImportReport {
    const char* deck = "md";       // "md" or "cd"
    const char* kind = nullptr;    // "kana", "kanji", or null for the CD
    const char* memory = "";       // the memory's name in the text: "Kana text memory", ...
    const char* unit = "bytes";    // "units" or "bytes"
    int slot = 0;
    std::string where;     // "the kana titles of MD disc 1"
    std::string path;
    std::string roomNote;  // why the capacity is not known
};

void PrintProblems(CliContext& ctx, const std::string& path, const ImportedTitles& titles) {
    for (const ImportProblem& p : titles.problems) {
        *ctx.err << "tessaline-cli: " << path;
        if (p.nLine > 0) *ctx.err << ':' << p.nLine;
        *ctx.err << ": " << p.strText << '\n';
    }
}

// A title as the preview shows it; an empty one in words, where "" is easily overlooked.
std::string Shown(const std::string& cp932) {
    return cp932.empty() ? std::string("(empty)") : QuotedTitle(Utf8Text(cp932));
}

void PrintRow(std::ostream& os, const ImportRow& row) {
    std::string label = RowLabel(row);
    if (label.size() < 11) label.resize(11, ' ');
    os << "  " << label << ' ';
    const std::string now = Shown(row.strNow);
    const std::string next = Shown(row.strNew);
    switch (row.action) {
    case ImportAction::Write:
        os << now << " -> " << next;
        if (!row.notes.empty()) os << "  (" << Joined(row.notes) << ')';
        break;
    case ImportAction::Unchanged: os << now << "  unchanged"; break;
    case ImportAction::NoSuchTrack: os << next << "  not written: " << Joined(row.notes); break;
    case ImportAction::Refused:
        // A title with a character code page 932 cannot hold has no text to show.
        os << now;
        if (row.nCode != 0) os << " -> " << next;
        os << "  refused: " << Joined(row.notes);
        break;
    }
    os << '\n';
}

void PrintPreview(std::ostream& os, const ImportReport& r, const ImportedTitles& titles, const ImportPreview& p) {
    os << "Import from " << r.path << " (" << KindName(titles.kind, false) << ", "
       << (titles.bUtf8 ? "UTF-8" : "code page 932") << ") into " << r.where << ":\n";
    for (const ImportRow& row : p.rows) PrintRow(os, row);
    if (p.rows.empty()) os << "  (no titles)\n";
    os << r.memory << ": ";
    if (!p.bCapacity) {
        os << "not known (" << r.roomNote << ")\n";
    } else {
        os << p.nCapacity << ' ' << r.unit << ", " << p.nUsed << " used and " << p.nLeft
           << " left after the import";
        if (std::strcmp(r.deck, "md") == 0)
            os << " (from the room the deck reports for the disc title, asked once: asking writes nothing)";
        os << '\n';
    }
}

void PrintOutlook(std::ostream& os, const ImportedTitles& titles, const ImportPreview& p) {
    os << "Preview only, nothing was written";
    if (!titles.problems.empty()) {
        os << ". The file has problems (on standard error): --apply refuses it.\n";
        return;
    }
    // --apply stops at the first refusal: the titles before it are written, none after it.
    int before = 0, after = 0;
    const ImportRow* refused = nullptr;
    for (const ImportRow& row : p.rows) {
        if (row.action != ImportAction::Write && row.action != ImportAction::Refused) continue;
        if (refused) ++after;
        else if (row.action == ImportAction::Refused) refused = &row;
        else ++before;
    }
    if (!refused && before == 0) {
        os << ": there is nothing to write.\n";
        return;
    }
    os << ": --apply writes " << Titles(before);
    if (refused) {
        os << " and stops at " << Where(*refused) << ", which the deck would refuse";
        if (after > 0) os << "; " << Titles(after) << " after it would not be written";
    }
    os << ".\n";
}

json RowJson(const ImportRow& row) {
    return {{"item", ItemName(row.item)},
            {"track", row.item == ImportItem::Track ? json(row.nTrack) : json(nullptr)},
            {"now", row.action == ImportAction::NoSuchTrack ? json(nullptr) : json(Utf8Text(row.strNow))},
            {"file", Utf8Text(row.strFile)},
            {"new", Utf8Text(row.strNew)},
            {"action", ActionName(row.action)},
            {"code", row.action == ImportAction::Refused && row.nCode != 0 ? json(row.nCode) : json(nullptr)},
            {"message", row.action == ImportAction::Refused ? json(RefusalText(row)) : json(nullptr)},
            {"notes", row.notes}};
}

json PreviewJson(const ImportReport& r, const ImportedTitles& titles, const ImportPreview& p) {
    json rows = json::array();
    for (const ImportRow& row : p.rows) rows.push_back(RowJson(row));
    json problems = json::array();
    for (const ImportProblem& q : titles.problems) problems.push_back({{"line", q.nLine}, {"message", q.strText}});
    json capacity = nullptr;
    if (p.bCapacity)
        capacity = {{"unit", r.unit}, {"total", p.nCapacity}, {"used", p.nUsed}, {"left", p.nLeft}};
    return {{"deck", r.deck},
            {"kind", r.kind ? json(r.kind) : json(nullptr)},
            {"slot", r.slot},
            {"file", r.path},
            {"format", KindName(titles.kind, true)},
            {"encoding", titles.bUtf8 ? "utf-8" : "cp932"},
            {"titles", rows},
            {"capacity", capacity},
            {"problems", problems},
            {"applied", nullptr}};
}

// Writes the titles that change, in the preview's order, through `write` (the deck's own title
// operation, given the title as the file has it): the first refusal stops it. The exit status.
int Apply(CliContext& ctx, const ImportReport& r, const ImportPreview& p, json& out,
          const std::function<int(const ImportRow&, std::string&)>& write) {
    // Each title takes the deck a moment or two: a progress line on a terminal.
    const bool progress = ctx.err == &std::cerr && isatty(STDERR_FILENO);
    const ImportApplied a = ApplyTitleImport(p, write, [&](int done, int total) {
        if (progress && done < total)
            *ctx.err << "\rWriting title " << done + 1 << " of " << total << "\033[K" << std::flush;
    });
    if (progress) *ctx.err << "\r\033[K" << std::flush;
    const int written = a.nWritten;
    const int code = a.nCode;
    const ImportRow* refused = a.nRefused >= 0 ? &p.rows[static_cast<size_t>(a.nRefused)] : nullptr;
    json applied = {{"written", written}, {"refused", nullptr}};
    if (refused) {
        *ctx.err << str::kExecutionError << ": " << ExecutionErrorText(code) << '\n';
        *ctx.err << "tessaline-cli: stopped at " << Where(*refused);
        if (r.kind) *ctx.err << " (its " << r.kind << " title)";
        *ctx.err << ": " << Titles(written) << (written == 1 ? " was" : " were") << " written before it, none after it\n";
        applied["refused"] = {{"item", ItemName(refused->item)},
                              {"track", refused->item == ImportItem::Track ? json(refused->nTrack) : json(nullptr)},
                              {"code", code},
                              {"message", ExecutionErrorText(code)}};
    }
    if (ctx.bJson) {
        out["applied"] = applied;
    } else if (!refused) {
        *ctx.out << "Written: " << Titles(written) << ".\n";
    }
    return refused ? 1 : 0;
}

// The shared end: the preview, and with --apply the writes. The exit status.
int PreviewAndApply(CliContext& ctx, const ImportReport& r, const ImportedTitles& titles,
                    const ImportPreview& p, bool apply,
                    const std::function<int(const ImportRow&, std::string&)>& write) {
    json j = ctx.bJson ? PreviewJson(r, titles, p) : json();
    if (!ctx.bJson) PrintPreview(*ctx.out, r, titles, p);
    int rc = titles.problems.empty() ? 0 : 1;
    if (apply) rc = Apply(ctx, r, p, j, write);
    else if (!ctx.bJson) PrintOutlook(*ctx.out, titles, p);
    if (ctx.bJson) PrintJson(j, *ctx.out);
    return rc;
}

// Reads and parses FILE, and with --apply refuses a file with problems before anything is
// opened. 0, or the exit status.
int ReadTitles(CliContext& ctx, ImportTarget target, bool apply, ImportedTitles& titles) {
    std::string bytes;
    if (int rc = ReadImportFile(ctx, ctx.args[0], bytes)) return rc;
    titles = ParseTitleImport(bytes, target);
    PrintProblems(ctx, ctx.args[0], titles);
    if (apply && !titles.problems.empty()) {
        *ctx.err << "tessaline-cli: nothing was written: the file has problems\n";
        return 1;
    }
    return 0;
}

}  // namespace

void DefineMdImport(CLI::App& app) {
    CLI::Option* kana = app.add_flag("--kana")->description("write the kana titles (half-width)");
    CLI::Option* kanji = app.add_flag("--kanji")->description("write the kanji titles (full-width)");
    kana->excludes(kanji);
    app.add_flag("--apply")->description("write the titles (without it: show what would change)");
}

void DefineCdImport(CLI::App& app) {
    app.add_flag("--apply")->description("store the titles (without it: show what would change)");
}

int CmdMdImport(CliContext& ctx) {
    const char* usage = "md import FILE (--kana | --kanji) [--apply] [--json]";
    CLI::App& app = *ctx.pApp;
    const bool kana = app.count("--kana") > 0;
    if (ctx.args.size() != 1 || kana == (app.count("--kanji") > 0)) return UsageError(ctx, usage);
    const bool apply = app.count("--apply") > 0;
    const ImportTarget target = kana ? ImportTarget::MdKana : ImportTarget::MdKanji;
    const int set = kana ? kKana : kKanji;
    ImportedTitles titles;
    if (int rc = ReadTitles(ctx, target, apply, titles)) return rc;

    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    // While the deck records or dubs, titles are kept pending until the recording ends; this run
    // ends first, so they would be lost.
    if (apply && md.GetRecState() != 0) return Refused(ctx, kMdErrDeckRecording);

    ImportReport report;
    report.kind = kana ? "kana" : "kanji";
    report.memory = kana ? "Kana text memory" : "Kanji text memory";
    report.unit = kana ? "units" : "bytes";
    report.slot = md.GetCurrentDisc();
    report.where = std::string("the ") + report.kind + " titles of MD disc " + std::to_string(report.slot);
    report.path = ctx.args[0];
    // The room the deck gives the disc title: its memory less what the tracks' titles take. A
    // disc that cannot be written has none, which says nothing about its titles.
    int linkError = 0;
    const int room = MdImportRoom(md, target, &linkError);
    if (room < 0)
        report.roomNote = linkError == 0 ? "the disc cannot be written"
                                         : "the deck did not say: " + ExecutionErrorText(linkError);
    const ImportPreview preview = PreviewTitleImport(titles, md.Record(0), md.GetTrackCount(0), target, room);
    const int rc = PreviewAndApply(ctx, report, titles, preview, apply, [&](const ImportRow& row, std::string& text) {
        return WriteImportedTitle(md, set, row, text);
    });
    return run.Boxes() > boxes ? 1 : rc;
}

int CmdCdImport(CliContext& ctx) {
    const char* usage = "cd import FILE [--apply] [--json]";
    if (ctx.args.size() != 1) return UsageError(ctx, usage);
    const bool apply = ctx.pApp->count("--apply") > 0;
    ImportedTitles titles;
    if (int rc = ReadTitles(ctx, ImportTarget::Cd, apply, titles)) return rc;

    CdRun run(ctx, CdDeck::Unit);
    if (int rc = run.Open()) return rc;
    CCdUnit& cd = run.Cd();
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    if (apply && cd.GetRecordNumber() < 0) {
        *ctx.err << "tessaline-cli: the disc in slot " << cd.GetCurrentDisc()
                 << " has no record in the title database " << cd.GetDbPath() << "; nothing stored\n";
        return 1;
    }

    ImportReport report;
    report.deck = "cd";
    report.memory = "Title memory of the disc in the title database";
    report.slot = cd.GetCurrentDisc();
    report.where = "the titles of the CD in slot " + std::to_string(report.slot);
    report.path = ctx.args[0];
    const ImportPreview preview = PreviewTitleImport(titles, cd.Record(0), cd.GetTrackCount(0), ImportTarget::Cd, -1);
    const int rc = PreviewAndApply(ctx, report, titles, preview, apply, [&](const ImportRow& row, std::string& text) {
        return WriteImportedTitle(cd, 0, row, text);
    });
    return run.Boxes() > boxes ? 1 : rc;
}
