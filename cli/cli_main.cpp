/*
 * Turns the command line into one command run: `kCommands` feeds both the help text and a CLI11
 * parser that `CliRun` builds afresh on each call. `CliRun` parses the words, checks the global
 * options and then finds the one leaf command that was parsed. When --json is given, the command's
 * handler runs under `RunWatched`, so that a failure still leaves one JSON line on standard
 * output. Usage errors exit with 2, help and --version exit with 0, and otherwise the handler's
 * own status is returned.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_text.h"

namespace {

// Each entry holds a name of one or two words, the handler, a usage string, a help line and an
// optional hook that adds the command's own options. The first word of a two-word name becomes a
// group. `CliRun` builds its `leaves` vector in table order, so leaves[i] must stay the subcommand
// of kCommands[i]. The help output also follows this order.
const CliCommand kCommands[] = {
    {"status", CmdStatus, "[--json]",
     "open the link as the program does at start-up and show the MD deck and CD unit found"},
    {"trace", CmdTrace, "[SECONDS]",
     "open the link and print every frame sent and received, decoded"},
    {"db dump", CmdDbDump, "FILE [--json]",
     "show a title database: header, then every record with its times and texts"},
    {"db check", CmdDbCheck, "FILE [--json]",
     "check a title database and say what is wrong with it; exit 1 when anything is"},
    {"md show", CmdMdShow, "[--json]",
     "the MD's disc: kanji and kana titles, tracks with both titles and times, free time"},
    {"md title", CmdMdTitle, "(--disc | --track N) (--kana TEXT | --kanji TEXT)",
     "write a kana or kanji disc or track title to the MD and store it", DefineMdTitle},
    {"md erase", CmdMdErase, "(N... | --all)", "erase MD tracks (the highest first) or the whole disc",
     DefineMdErase},
    {"md move", CmdMdMove, "FROM TO", "move MD track FROM to position TO"},
    {"md divide", CmdMdDivide, "N [--step S]...",
     "divide MD track N where the divide point stands (S: seconds from its start)", DefineMdDivide},
    {"md combine", CmdMdCombine, "FIRST SECOND", "combine MD track SECOND into track FIRST"},
    {"md ab-erase", CmdMdAbErase, "N [--a-steps S...] [--b-steps S...]",
     "erase the part of MD track N between points A and B", DefineMdAbErase},
    {"md play", CmdMdPlay, "[TRACK]", "the MD deck's play key (or play TRACK), then show the state"},
    {"md stop", CmdMdStop, "", "the MD deck's stop key (ends a recording or a dubbing)"},
    {"md pause", CmdMdPause, "", "the MD deck's pause key (in recording pause: record)"},
    {"md record", CmdMdRecord, "", "the MD deck's record key: recording pause at the end of the disc"},
    {"md eject", CmdMdEject, "", "the MD deck's eject key"},
    {"md csv", CmdMdCsv, "FILE [--kind kana|kanji]",
     "save the MD's track list (titles and times) as a CSV file", DefineMdCsv},
    {"md label", CmdMdLabel, "[--kind kana|kanji] [--layout 0|1] [--program 1|2] [--pdf FILE]",
     "print the MD's label with the label program, or draw the labels into a PDF file", DefineMdLabel},
    {"md import", CmdMdImport, "FILE (--kana | --kanji) [--apply] [--json]",
     "titles for the MD from a CSV file, a text file or a cue sheet: preview, or write them", DefineMdImport},
    {"dub", CmdDub, "--from cd|pccd (--tracks N,N... [--at N] | --whole-disc) [--disc N] [--cd-device PATH] [--json]",
     "dub CD tracks or a whole CD onto the MD with their titles, then show the MD", DefineDub},
    {"listen", CmdListen, "[SECONDS] [--json]",
     "follow what the MD deck and the CD unit report by themselves: one line per change"},
    {"cd show", CmdCdShow, "[--slot N] [--json]",
     "the CD unit's current disc (titles, track times) and the changer's slots", DefineCdShow},
    {"cd title", CmdCdTitle, "(--disc TEXT | --artist TEXT | --track N TEXT) [--slot N]",
     "store a disc title, disc artist or track title of the current CD (or slot N)", DefineCdTitle},
    {"cd play", CmdCdPlay, "[TRACK]", "play the current CD (from TRACK), then show the state"},
    {"cd stop", CmdCdStop, "", "stop the CD"},
    {"cd pause", CmdCdPause, "", "pause the CD"},
    {"cd next", CmdCdNext, "", "skip to the next track"},
    {"cd prev", CmdCdPrev, "", "skip back to the previous track"},
    {"cd eject", CmdCdEject, "", "open or close the CD tray"},
    {"cd read", CmdCdRead, "SLOT",
     "make SLOT current and read its disc (a changer loads it first)"},
    {"cd refresh", CmdCdRefresh, "", "read the current CD again from the unit"},
    {"cd csv", CmdCdCsv, "FILE", "save the current CD's track list (titles and times) as a CSV file"},
    {"cd import", CmdCdImport, "FILE [--apply] [--json]",
     "titles for the current CD from a CSV file, a text file or a cue sheet: preview, or store them",
     DefineCdImport},
    {"pccd open", CmdPcCdOpen, "PATH [--audio-out alsa|null] [--json]",
     "the PC's audio files as a disc (a folder, an .m3u playlist, or a cue sheet with its audio file): "
     "its tracks and titles; other pccd commands and dub --from pccd take it as --cd-device PATH",
     DefinePcCd},
    {"pccd show", CmdPcCdShow, "[--cd-device PATH] [--json]",
     "the disc in the PC's CD-ROM drive (titles, track times), or in a .cue image", DefinePcCd},
    {"pccd title", CmdPcCdTitle, "(--disc TEXT | --artist TEXT | --track N TEXT) [--cd-device PATH]",
     "store a disc title, disc artist or track title of the disc in the PC's drive", DefinePcCdTitle},
    {"pccd play", CmdPcCdPlay, "[TRACK] [--cd-device PATH]", "play the PC's drive (from TRACK), then show the state",
     DefinePcCd},
    {"pccd stop", CmdPcCdStop, "[--cd-device PATH]", "stop the PC's drive", DefinePcCd},
    {"pccd pause", CmdPcCdPause, "[--cd-device PATH]", "pause the PC's drive (again: resume)", DefinePcCd},
    {"pccd next", CmdPcCdNext, "[--cd-device PATH]", "the PC's drive: skip to the next track", DefinePcCd},
    {"pccd prev", CmdPcCdPrev, "[--cd-device PATH]", "the PC's drive: skip back to the previous track", DefinePcCd},
    {"pccd eject", CmdPcCdEject, "[--cd-device PATH]", "open or close the PC's drive's tray", DefinePcCd},
    {"pccd csv", CmdPcCdCsv, "FILE [--cd-device PATH]",
     "save the track list of the disc in the PC's drive as a CSV file", DefinePcCd},
    {"mixer check", CmdMixerCheck, "[--json]",
     "the sound card's mixer check before recording from the PC's drive"},
    {"batch", CmdBatch, "[FILE] [--json]",
     "run commands one a line (from FILE, or standard input) over one link opened once"},
    {"completion", CmdCompletion, "bash", "print the bash completion script of tessaline-cli"},
};

// The commands whose name starts with `group` ("" for all), with their usage and help.
void PrintCommands(std::ostream& os, const std::string& group) {
    // `group` matches its own exact name or any name starting with "group " plus a space, so "md"
    // lists "md show" and "md title" but would not match a name like "mdx".
    for (const CliCommand& c : kCommands) {
        const std::string name = c.name;
        if (!group.empty() && name != group && name.rfind(group + " ", 0) != 0) continue;
        // An empty usage adds no trailing space, so "md stop" stays "md stop".
        std::string head = name + (c.usage[0] ? " " : "") + c.usage;
        os << "  " << head;
        // Help text starts at column 31. A head longer than 28 characters goes alone on its line,
        // and the help follows on the next line after 28 spaces of padding. "md show [--json]" has
        // 16 characters, so it gets 12 spaces of padding, then one more space, then the help.
        if (head.size() > 28) {
            os << "\n  ";
            head.clear();
        }
        for (size_t i = head.size(); i < 28; ++i) os << ' ';
        os << ' ' << c.help << '\n';
    }
}

void PrintHelp(std::ostream& os) {
    os << "usage: tessaline-cli [--port N | --device PATH] [--retry N] [--data-dir DIR] [--frames]\n"
          "                     COMMAND [ARGS] [--json]\n"
          "       tessaline-cli COMMAND --help | --version\n\n"
          "options:\n"
          "  --port N       serial port 1 to 4 (COM1..COM4; default: the port in the settings)\n"
          "  --device PATH  device path to open instead of the port's configured path\n"
          "  --retry N      answer Retry up to N times when asked to retry (default: Cancel)\n"
          "  --json         print data as JSON\n"
          "  --data-dir DIR the program folder with the title databases (default: $TESSALINE_DATA_DIR,\n"
          "                 the settings' AppPath, $XDG_DATA_HOME/Tessaline)\n"
          "  --frames       print every frame sent and received on standard error\n"
          "  --version      print the version and exit\n\n"
          "commands:\n";
    PrintCommands(os, "");
}

// Accepts only a whole decimal number between -1000000 and 1000000. Because of that range, the
// cast to int cannot overflow.
bool ParseInt(const std::string& s, int& out) {
    // Without this check, strtol on "" would leave `end` at the terminator and report 0 as a valid
    // number.
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Prints the message with the tool's prefix and returns 2. `RunWatched` reports exit status 2 as a
// "usage" error.
int Usage(CliContext& ctx, const std::string& text) {
    *ctx.err << "tessaline-cli: " << text << '\n';
    return 2;
}

// Passes everything on to `to`, counting it (and with `keep`, keeping a copy).
class WatchBuf final : public std::streambuf {
public:
    // Has no buffer of its own, so every write goes straight through `overflow`/`xsputn` to `to`
    // as it happens.
    WatchBuf(std::streambuf* to, bool keep) : m_to(to), m_bKeep(keep) {}
    size_t Count() const { return m_nCount; }
    const std::string& Text() const { return m_text; }

protected:
    int overflow(int c) override {
        // An EOF passed in means there is nothing to write. It reports success without touching
        // the target.
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = static_cast<char>(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* p, std::streamsize n) override {
        // Counts every character it is handed, whether or not the target accepts it.
        m_nCount += static_cast<size_t>(n);
        if (m_bKeep) m_text.append(p, static_cast<size_t>(n));
        return m_to->sputn(p, n);
    }
    // Flushing the watching stream flushes the target as well.
    int sync() override { return m_to->pubsync(); }

private:
    std::streambuf* m_to;
    bool m_bKeep;
    size_t m_nCount = 0;
    std::string m_text;
};

// What a command said on standard error, as one line for a JSON error object.
std::string OneLine(const std::string& text) {
    // Strips the "tessaline-cli: " prefix (15 characters) and joins the remaining lines with "; ".
    // Empty lines and lines holding a carriage return are dropped. For example, "tessaline-cli:
    // --port needs a value\nx\n" becomes "--port needs a value; x".
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(at, end - at);
        if (part.rfind("tessaline-cli: ", 0) == 0) part.erase(0, 15);
        if (!part.empty() && part.find('\r') == std::string::npos)
            line += (line.empty() ? "" : "; ") + part;
        // Past the last newline, `end` is the size, so `at` moves beyond the text and the loop
        // stops.
        at = end + 1;
    }
    return line;
}

// Runs the command with --json: a command that fails without printing anything on standard
// output prints an error object there, so that a script always gets one JSON line.
int RunWatched(const CliCommand& c, CliContext& ctx) {
    // Without --json, the handler writes straight to the caller's streams.
    if (!ctx.bJson) return c.handler(ctx);
    // Standard output is only counted, to know whether anything was printed. Standard error is
    // also kept, so it can become the error object's message.
    WatchBuf out(ctx.out->rdbuf(), false), err(ctx.err->rdbuf(), true);
    std::ostream o(&out), e(&err);
    std::ostream* const outWas = ctx.out;
    std::ostream* const errWas = ctx.err;
    ctx.out = &o;
    ctx.err = &e;
    const int rc = c.handler(ctx);
    o.flush();
    e.flush();
    // The original streams are put back before printing, so the error object goes to the real
    // standard output and is not counted.
    ctx.out = outWas;
    ctx.err = errWas;
    // A failing command that already printed something is left alone. Exit status 2 is reported as
    // "usage" and any other failure as "failed".
    if (rc != 0 && out.Count() == 0)
        PrintJson({{"error", rc == 2 ? "usage" : "failed"}, {"exit", rc}, {"message", OneLine(err.Text())}},
                  *ctx.out);
    return rc;
}

}  // namespace

// Fills `names` with every command name in table order. Anything already in `names` is dropped
// first.
void CliCommandNames(std::vector<std::string>& names) {
    names.clear();
    for (const CliCommand& c : kCommands) names.emplace_back(c.name);
}

int CliRun(std::vector<std::string> words, CliContext& base) {
    // Works on a copy, so the options bound below never change the caller's context. `args` and
    // `pApp` start empty because only the parsed leaf fills them.
    CliContext ctx = base;
    ctx.args.clear();
    ctx.pApp = nullptr;

    // The parser is built from the table: a one-word command is a subcommand, a two-word one a
    // subcommand of the group its first word names. Global options may stand anywhere (every
    // subcommand falls through to them); what nobody takes is left over and refused below.
    CLI::App app("tessaline-cli");
    app.set_help_flag("--help,-h");
    app.set_version_flag("--version", std::string("tessaline-cli ") + TESSALINE_VERSION);
    // Unknown words are left in `remaining()` instead of throwing, so they can be refused below
    // with the tool's own messages.
    app.allow_extras();
    app.fallthrough();
    // Parsing succeeds with no subcommand at all, which lets a bare group name or nothing reach
    // the checks below.
    app.require_subcommand(0, 1);
    std::string port, retry;
    app.add_option("--port", port)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--device", ctx.strDevice)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--retry", retry)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--data-dir", ctx.strDataDir)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--json", ctx.bJson);
    app.add_flag("--frames", ctx.bFrames);

    // Each group is made once, when its first two-word command appears. Like the top level, a
    // group takes zero or one subcommand.
    std::map<std::string, CLI::App*> groups;
    std::vector<CLI::App*> leaves;
    for (const CliCommand& c : kCommands) {
        CLI::App* parent = &app;
        std::string leaf = c.name;
        if (const char* sp = std::strchr(c.name, ' ')) {
            const std::string group(c.name, sp);
            leaf = sp + 1;
            CLI::App*& g = groups[group];
            if (!g) {
                g = app.add_subcommand(group);
                g->fallthrough();
                g->require_subcommand(0, 1);
            }
            parent = g;
        }
        CLI::App* sub = parent->add_subcommand(leaf, c.help);
        sub->fallthrough();
        // Every leaf binds its positional words to the same `ctx.args`. Only the leaf that gets
        // parsed fills it.
        sub->add_option("args", ctx.args);
        if (c.define) c.define(*sub);
        leaves.push_back(sub);
    }

    // The command (or group) the words name so far, for help and for the messages below.
    auto named = [&]() -> std::string {
        for (size_t i = 0; i < leaves.size(); ++i)
            if (leaves[i]->parsed()) return kCommands[i].name;
        for (const auto& [name, g] : groups)
            if (g->parsed()) return name;
        return "";
    };

    // CLI11's vector overload of `parse` expects the arguments in reverse order.
    std::reverse(words.begin(), words.end());
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        const std::string which = named();
        if (which.empty()) {
            PrintHelp(*ctx.out);
        } else {
            *ctx.out << "usage: tessaline-cli " << which << (std::strchr(which.c_str(), ' ') ? "" : " ...")
                     << "\n\n";
            PrintCommands(*ctx.out, which);
        }
        return 0;
    } catch (const CLI::CallForVersion&) {
        *ctx.out << "tessaline-cli " << TESSALINE_VERSION << '\n';
        return 0;
    } catch (const CLI::ArgumentMismatch& e) {
        // "--port: 1 required TEXT missing": an option given without its value.
        const std::string what = e.what();
        const size_t colon = what.find(':');
        if (colon != std::string::npos && what.size() > 7 && what.compare(what.size() - 7, 7, "missing") == 0)
            return Usage(ctx, what.substr(0, colon) + " needs a value");
        return Usage(ctx, what + " (see --help)");
    } catch (const CLI::ParseError& e) {
        return Usage(ctx, std::string(e.what()) + " (see --help)");
    }

    // Only an option that was actually given is checked. `nPort` stays 0 otherwise, and the
    // session then takes the port from the settings.
    if (app.count("--port")) {
        if (!ParseInt(port, ctx.nPort) || ctx.nPort < 1 || ctx.nPort > 4)
            return Usage(ctx, "--port takes a number from 1 to 4");
    }
    if (app.count("--retry")) {
        if (!ParseInt(retry, ctx.nRetries) || ctx.nRetries < 0)
            return Usage(ctx, "--retry takes a number of 0 or more");
    }

    // `pApp` lets the handler read the options its own define hook added.
    const CliCommand* found = nullptr;
    for (size_t i = 0; i < leaves.size(); ++i)
        if (leaves[i]->parsed()) {
            found = &kCommands[i];
            ctx.pApp = leaves[i];
        }
    const std::vector<std::string> left = app.remaining();
    if (!found) {
        // A group's name alone, a group with a word it does not know, or an unknown word.
        std::string group = named();
        if (left.empty() && !group.empty()) {
            std::string subs;
            for (const CliCommand& c : kCommands)
                if (std::string(c.name).rfind(group + " ", 0) == 0)
                    subs += (subs.empty() ? "" : ", ") + std::string(c.name + group.size() + 1);
            return Usage(ctx, "\"" + group + "\" needs a subcommand: " + subs + " (see tessaline-cli " + group +
                                  " --help)");
        }
        // "md foo" becomes unknown command "md foo", and "foo" alone becomes unknown command
        // "foo". A leftover word starting with '-' is reported as an option instead.
        std::string words1 = group;
        if (!left.empty()) {
            if (!left.front().empty() && left.front()[0] == '-')
                return Usage(ctx, "unknown option " + left.front() + " (see --help)");
            words1 += (words1.empty() ? "" : " ") + left.front();
        }
        // With no words at all, the full help goes to standard error with usage status 2.
        if (words1.empty()) {
            PrintHelp(*ctx.err);
            return 2;
        }
        return Usage(ctx, "unknown command \"" + words1 + "\" (see --help)");
    }
    // A known command followed by words nobody took is refused rather than run.
    if (!left.empty()) return Usage(ctx, "unknown option " + left.front() + " (see --help)");
    ctx.strCommand = found->name;
    return RunWatched(*found, ctx);
}

int main(int argc, char** argv) {
    CliContext ctx;
    ctx.out = &std::cout;
    ctx.err = &std::cerr;
    // argv[0], the program's own name, is not passed on.
    return CliRun(std::vector<std::string>(argv + 1, argv + argc), ctx);
}
