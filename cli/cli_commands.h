// Handlers of the command table (cli_main.cpp), one file per group of commands.
#pragma once

#include "cli/cli_command.h"

// cmd_link.cpp
int CmdStatus(CliContext& ctx);
int CmdTrace(CliContext& ctx);

// cmd_db.cpp
int CmdDbDump(CliContext& ctx);
int CmdDbCheck(CliContext& ctx);
