// `batch`: many commands over one link. The link is opened (and the bus searched) once, by the
// first command that needs it, and every later command borrows it. With --json each command's
// result is one JSON line. `completion`: the bash completion script, from the command table.
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "cli/cli_text.h"

namespace {

using json = nlohmann::ordered_json;

// A line split into words as a shell would: blanks separate words, '...' keeps everything,
// "..." keeps everything but \" and \\, and a backslash outside quotes takes the next character
// as it is. False, with the reason, for an unfinished quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& why) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // inWord, not word.empty(), decides whether a word ends here, so an empty quoted word
        // counts: a '' b gives three words.
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            // Nothing is escaped inside single quotes. i jumps to the closing quote, so the loop
            // resumes after it. Text next to the quotes joins the word: ab'c d' gives "abc d".
            const size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) {
                why = "a quote (') is not closed";
                return false;
            }
            word += line.substr(i + 1, end - i - 1);
            inWord = true;
            i = end;
        } else if (c == '"') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= line.size()) {
                    why = "a quote (\") is not closed";
                    return false;
                }
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                word += line[i];
            }
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c == '#' && !inWord) {
            break;  // a comment to the end of the line
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return true;
}

// Every JSON value a command printed, in order; the rest (should a command print text) as text.
json ParseResults(const std::string& text) {
    json values = json::array();
    std::istringstream in(text);
    for (;;) {
        in >> std::ws;
        // Output that is empty or only whitespace gives an empty array.
        if (in.peek() == std::char_traits<char>::eof()) break;
        json v;
        try {
            in >> v;
        } catch (const json::exception&) {
            // After a failed parse, what is left in the stream becomes one {"text": ...} entry and
            // reading stops.
            std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            values.push_back({{"text", rest}});
            break;
        }
        values.push_back(std::move(v));
    }
    return values;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.find('\r') == std::string::npos) out.push_back(line);
    return out;
}

}  // namespace

int CmdBatch(CliContext& ctx) {
    // With no argument, or with "-", the commands are read from standard input.
    if (ctx.args.size() > 1) return UsageError(ctx, "batch [FILE] [--json]");
    std::ifstream file;
    std::istream* in = &std::cin;
    const std::string source = ctx.args.empty() ? "-" : ctx.args[0];
    if (source != "-") {
        file.open(source);
        if (!file) {
            *ctx.err << "tessaline-cli: cannot read the commands from " << source << '\n';
            return 2;
        }
        in = &file;
    }

    // The session whose link every command of the batch borrows; it closes the link at the end.
    CliSession link(ctx);
    // While this is set, the commands run below borrow this one link instead of opening their own.
    // It is reset after the loop, before link goes out of scope.
    CliSession::ShareLink(&link);
    int status = 0;
    int number = 0;
    std::string line;
    while (std::getline(*in, line)) {
        ++number;
        std::vector<std::string> words;
        std::string why;
        int rc = 0;
        std::ostringstream out, err;
        // Each line gets its own context. With --json its output and errors go to buffers so they
        // can be packed into one JSON line; otherwise they go straight to the real streams.
        CliContext lineCtx = ctx;
        if (ctx.bJson) {
            lineCtx.out = &out;
            lineCtx.err = &err;
        }
        if (!SplitWords(line, words, why)) {
            *lineCtx.err << "tessaline-cli: line " << number << ": " << why << '\n';
            rc = 2;
        } else if (words.empty()) {
            // Blank and comment-only lines print nothing and leave the status alone. number still
            // counts them, so reported line numbers match the file.
            continue;
        } else if (words[0] == "batch") {
            *lineCtx.err << "tessaline-cli: line " << number << ": a batch cannot run another batch\n";
            rc = 2;
        } else {
            // In text mode each command is echoed before its output.
            if (!ctx.bJson) *ctx.out << "> " << line << '\n';
            rc = CliRun(words, lineCtx);
        }
        if (ctx.bJson) {
            const json results = ParseResults(out.str());
            json j = {{"line", number}, {"command", line}, {"exit", rc}};
            // result is null when the command printed nothing, the value itself when it printed
            // one, and the whole array when it printed more.
            j["result"] = results.empty() ? json(nullptr) : results.size() == 1 ? results[0] : results;
            j["messages"] = Lines(err.str());
            PrintJson(j, *ctx.out);
        }
        // Flushed after every line so results appear while the batch is still running.
        ctx.out->flush();
        // The batch exits with the last nonzero status, not the first or the largest: exits 0, 2,
        // 1, 0 give 1.
        if (rc != 0) status = rc;
    }
    CliSession::ShareLink(nullptr);
    return status;
}

int CmdCompletion(CliContext& ctx) {
    if (ctx.args.empty() || ctx.args.size() > 2 || ctx.args[0] != "bash")
        return UsageError(ctx, "completion bash [FILE]");
    std::vector<std::string> names;
    // A subcommand's name is its group and word joined by a space, such as "cd show".
    CliCommandNames(names);
    std::set<std::string> top;
    std::ostringstream groups;
    std::set<std::string> seen;
    for (const std::string& n : names) {
        const size_t sp = n.find(' ');
        // A set sorts the top-level words and drops duplicates.
        top.insert(n.substr(0, sp));
        // Names without a space have no group. seen makes each group's case appear once, written
        // when its first member is met.
        if (sp == std::string::npos || !seen.insert(n.substr(0, sp)).second) continue;
        groups << "        " << n.substr(0, sp) << ") words=\"";
        bool first = true;
        for (const std::string& m : names)
            if (m.rfind(n.substr(0, sp) + " ", 0) == 0) {
                groups << (first ? "" : " ") << m.substr(sp + 1);
                first = false;
            }
        groups << "\" ;;\n";
    }
    std::string all;
    for (const std::string& t : top) all += (all.empty() ? "" : " ") + t;

    std::ostringstream s;
    // In the script, options that take paths complete file names and --port offers 1 to 4. The
    // loop skips globals and their values to find the command word. Dash words offer the globals,
    // and words past a subcommand complete as files.
    s << "# bash completion for tessaline-cli, written by `tessaline-cli completion bash`\n"
         "_tessaline_cli() {\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "    local globals=\"--port --device --retry --data-dir --json --frames --help --version\"\n"
         "    case $prev in\n"
         "        --device|--data-dir|--cd-device|--pdf) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
         "        --port) COMPREPLY=($(compgen -W \"1 2 3 4\" -- \"$cur\")); return ;;\n"
         "    esac\n"
         "    local i cmd=\"\"\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        case ${COMP_WORDS[i]} in\n"
         "            --port|--device|--retry|--data-dir) ((i++)) ;;\n"
         "            -*) ;;\n"
         "            *) cmd=${COMP_WORDS[i]}; break ;;\n"
         "        esac\n"
         "    done\n"
         "    local words\n"
         "    case $cmd in\n"
         "        \"\") words=\"" << all << "\" ;;\n"
      << groups.str()
      << "        *) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
         "    esac\n"
         "    if [[ $cur == -* ]]; then words=\"$globals\"; fi\n"
         "    if [[ -n $cmd && $cmd != \"${COMP_WORDS[COMP_CWORD-1]}\" && $cur != -* ]]; then\n"
         "        COMPREPLY=($(compgen -f -- \"$cur\")); return\n"
         "    fi\n"
         "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "}\n"
         "complete -F _tessaline_cli tessaline-cli\n";
    if (ctx.args.size() == 2) {
        std::ofstream f(ctx.args[1]);
        f << s.str();
        // Failure is checked only after writing, so an unopenable file and a failed write both
        // give status 1.
        if (!f) {
            *ctx.err << "tessaline-cli: cannot write " << ctx.args[1] << '\n';
            return 1;
        }
        return 0;
    }
    *ctx.out << s.str();
    return 0;
}
