// The units' front panels as typed commands: what a person at the component system would do
// (press record, eject the MD, switch the CD player off) while the program talks to it, so that
// the program's reactions can be tried without hardware. kestrel-sim reads them from its
// standard input, one command a line:
//
//   md play | stop | pause | record | eject | next | prev
//   md power on | off
//   md input analog | optical1 | optical2 | coaxial
//   md insert blank [M:SS]     a blank recordable disc (74:00 unless given)
//   md insert FILE             the MD disc of a disc library file
//   cd play | stop | pause | eject | next | prev
//   cd power on | off
//   status                     what the decks are doing
//   help
#pragma once

#include <cstdint>
#include <string>

class KestrelSystem;

// Carries out one command line at nowMs; returns the line to show the person ("ok", what the
// decks do, or what was wrong with the command). An empty line gives an empty answer.
std::string RunConsoleCommand(KestrelSystem& system, const std::string& line, uint64_t nowMs);

// The commands, for help.
const char* ConsoleHelp();
