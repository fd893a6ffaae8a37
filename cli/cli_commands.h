// Handlers of the command table (cli_main.cpp), one file per group of commands.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_command.h"

// cmd_link.cpp
int CmdStatus(CliContext& ctx);
int CmdTrace(CliContext& ctx);

// cmd_db.cpp
int CmdDbDump(CliContext& ctx);
int CmdDbCheck(CliContext& ctx);

// cmd_md.cpp
void DefineMdTitle(CLI::App& app);
void DefineMdErase(CLI::App& app);
void DefineMdDivide(CLI::App& app);
void DefineMdAbErase(CLI::App& app);
int CmdMdShow(CliContext& ctx);
int CmdMdTitle(CliContext& ctx);
int CmdMdErase(CliContext& ctx);
int CmdMdMove(CliContext& ctx);
int CmdMdDivide(CliContext& ctx);
int CmdMdCombine(CliContext& ctx);
int CmdMdAbErase(CliContext& ctx);
int CmdMdRecord(CliContext& ctx);
int CmdMdStop(CliContext& ctx);
int CmdMdPause(CliContext& ctx);
int CmdMdPlay(CliContext& ctx);
int CmdMdEject(CliContext& ctx);

// cmd_dub.cpp
void DefineDub(CLI::App& app);
int CmdDub(CliContext& ctx);

// cmd_listen.cpp
int CmdListen(CliContext& ctx);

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

// cmd_pccd.cpp
void DefinePcCd(CLI::App& app);
void DefinePcCdTitle(CLI::App& app);
int CmdPcCdOpen(CliContext& ctx);
int CmdPcCdShow(CliContext& ctx);
int CmdPcCdTitle(CliContext& ctx);
int CmdPcCdPlay(CliContext& ctx);
int CmdPcCdStop(CliContext& ctx);
int CmdPcCdPause(CliContext& ctx);
int CmdPcCdNext(CliContext& ctx);
int CmdPcCdPrev(CliContext& ctx);
int CmdPcCdEject(CliContext& ctx);

// cmd_mixer.cpp
int CmdMixerCheck(CliContext& ctx);

// cmd_export.cpp
void DefineMdCsv(CLI::App& app);
void DefineMdLabel(CLI::App& app);
int CmdMdCsv(CliContext& ctx);
int CmdMdLabel(CliContext& ctx);
int CmdCdCsv(CliContext& ctx);
int CmdPcCdCsv(CliContext& ctx);

// cmd_import.cpp
void DefineMdImport(CLI::App& app);
void DefineCdImport(CLI::App& app);
int CmdMdImport(CliContext& ctx);
int CmdCdImport(CliContext& ctx);

// cmd_batch.cpp
int CmdBatch(CliContext& ctx);
int CmdCompletion(CliContext& ctx);

// cli_main.cpp: runs one command line (the words after the program's name) with the global
// options of `base` as defaults; its exit status.
int CliRun(std::vector<std::string> words, CliContext& base);
// The names of every command of the table ("status", "md show", ...).
void CliCommandNames(std::vector<std::string>& names);
