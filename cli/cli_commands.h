// Handlers of the command table (cli_main.cpp), one file per group of commands.
#pragma once

#include "cli/cli_command.h"

// cmd_link.cpp
int CmdStatus(CliContext& ctx);
int CmdTrace(CliContext& ctx);

// cmd_db.cpp
int CmdDbDump(CliContext& ctx);
int CmdDbCheck(CliContext& ctx);

// cmd_cd.cpp
void DefineCdShow(CLI::App& app);
void DefineCdTitle(CLI::App& app);
int CmdCdShow(CliContext& ctx);
int CmdCdTitle(CliContext& ctx);
int CmdCdPlay(CliContext& ctx);
int CmdCdStop(CliContext& ctx);
int CmdCdPause(CliContext& ctx);
int CmdCdNext(CliContext& ctx);
int CmdCdPrev(CliContext& ctx);
int CmdCdEject(CliContext& ctx);
int CmdCdRead(CliContext& ctx);
int CmdCdRefresh(CliContext& ctx);
