// The command-line tool is one table of commands: a name (one or two words), a handler, its
// arguments and a line of help. Handlers get the parsed global options and their own arguments.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

struct CliContext {
    // Global options.
    int nPort = 0;               // --port N (0: the port from the settings)
    std::string strDevice;       // --device PATH, overrides the port's device path
    bool bJson = false;          // --json
    int nRetries = 0;            // --retry N: answer Retry this many times to a Retry/Cancel question
    std::string strDataDir;      // --data-dir DIR: the program folder (title databases)
    bool bFrames = false;        // --frames: every frame sent and received on standard error
    std::string strCommand;      // the command's name ("md erase"), for what is said about it
    // The command's own arguments, after its name: the plain words, and the command's parser
    // for the options its row declares.
    std::vector<std::string> args;
    CLI::App* pApp = nullptr;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};

using CliHandler = int (*)(CliContext&);
// Declares a command's own options on its parser; the handler reads them from ctx.pApp.
using CliDefine = void (*)(CLI::App&);

struct CliCommand {
    const char* name;   // "status", "db dump"
    CliHandler handler;
    const char* usage;  // arguments after the name
    const char* help;   // one line
    CliDefine define = nullptr;  // none: the command takes plain words only (ctx.args)
};
