// The command-line tool is one table of commands: a name (one or two words), a handler and a
// line of help. Handlers get the parsed global options and their own arguments.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct CliContext {
    // Global options.
    int nPort = 0;               // --port N (0: the port from the settings)
    std::string strDevice;       // --device PATH, overrides the port's device path
    bool bJson = false;          // --json
    int nRetries = 0;            // --retry N: answer Retry this many times to a Retry/Cancel question
    // The command's own arguments, after its name.
    std::vector<std::string> args;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};

using CliHandler = int (*)(CliContext&);

struct CliCommand {
    const char* name;   // "status", "db dump"
    CliHandler handler;
    const char* usage;  // arguments after the name
    const char* help;   // one line
};
