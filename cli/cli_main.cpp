#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"

namespace {

const CliCommand kCommands[] = {
    {"status", CmdStatus, "[--json]",
     "open the link as the program does at start-up and show the MD deck and CD unit found"},
    {"trace", CmdTrace, "",
     "open the link and print every frame sent and received, decoded"},
    {"db dump", CmdDbDump, "FILE [--json]",
     "show a title database: header, then every record with its times and texts"},
    {"db check", CmdDbCheck, "FILE",
     "check a title database and say what is wrong with it; exit 1 when anything is"},
};

void PrintHelp(std::ostream& os) {
    os << "usage: tessaline-cli [--port N | --device PATH] [--retry N] COMMAND [ARGS] [--json]\n\n"
          "options:\n"
          "  --port N       serial port 1 to 4 (COM1..COM4; default: the port in the settings)\n"
          "  --device PATH  device path to open instead of the port's configured path\n"
          "  --retry N      answer Retry up to N times when asked to retry (default: Cancel)\n"
          "  --json         print data as JSON\n\n"
          "commands:\n";
    for (const CliCommand& c : kCommands) {
        std::string head = std::string(c.name) + (c.usage[0] ? " " : "") + c.usage;
        os << "  " << head;
        for (size_t i = head.size(); i < 28; ++i) os << ' ';
        os << ' ' << c.help << '\n';
    }
}

bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CliContext ctx;
    ctx.out = &std::cout;
    ctx.err = &std::cerr;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* opt) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "tessaline-cli: " << opt << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            PrintHelp(std::cout);
            return 0;
        } else if (a == "--json") {
            ctx.bJson = true;
        } else if (a == "--port") {
            if (!ParseInt(value("--port"), ctx.nPort) || ctx.nPort < 1 || ctx.nPort > 4) {
                std::cerr << "tessaline-cli: --port takes a number from 1 to 4\n";
                return 2;
            }
        } else if (a == "--device") {
            ctx.strDevice = value("--device");
        } else if (a == "--retry") {
            if (!ParseInt(value("--retry"), ctx.nRetries) || ctx.nRetries < 0) {
                std::cerr << "tessaline-cli: --retry takes a number of 0 or more\n";
                return 2;
            }
        } else {
            words.push_back(a);
        }
    }
    if (words.empty()) {
        PrintHelp(std::cerr);
        return 2;
    }
    // The longest command name that the words start with wins ("db dump" over "db").
    const CliCommand* found = nullptr;
    size_t foundWords = 0;
    for (const CliCommand& c : kCommands) {
        std::vector<std::string> nameWords;
        for (const char* p = c.name; *p;) {
            const char* sp = std::strchr(p, ' ');
            size_t n = sp ? static_cast<size_t>(sp - p) : std::strlen(p);
            nameWords.emplace_back(p, n);
            p += n;
            while (*p == ' ') ++p;
        }
        if (nameWords.size() > words.size() || nameWords.size() <= foundWords) continue;
        bool match = true;
        for (size_t k = 0; k < nameWords.size(); ++k) match = match && nameWords[k] == words[k];
        if (match) {
            found = &c;
            foundWords = nameWords.size();
        }
    }
    if (!found) {
        std::cerr << "tessaline-cli: unknown command \"" << words[0] << "\" (see --help)\n";
        return 2;
    }
    ctx.args.assign(words.begin() + static_cast<long>(foundWords), words.end());
    return found->handler(ctx);
}
