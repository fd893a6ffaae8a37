/*
 * Turns one typed line into calls on a KestrelSystem and returns a one-line answer, or two lines
 * for status. RunConsoleCommand splits the line into words and tries each form in a fixed order:
 * help and status alone, then md or cd with power, input or insert, and last the bare transport
 * keys of kKeys. Anything left over is an unknown command. MdStatus and CdStatus build the status
 * text from each unit's own getters. Insert makes a blank disc or takes the MD disc of a library
 * file. nowMs is passed on to every system call.
 */
#include "sim/sim_console.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "sim/kestrel_system.h"
#include "sim/sim_cd_unit.h"
#include "sim/sim_library.h"
#include "sim/sim_md_deck.h"

namespace {

constexpr int kBlankDiscSeconds = 74 * 60;
constexpr int kMaxMdMinutes = 159;

struct Key {
    const char* name;
    uint16_t code;
};
// Word and command code of each transport key. The cd branch skips the entry with code 0x0221, so
// "cd record" ends as an unknown command.
constexpr Key kKeys[] = {{"play", 0x0201},  {"stop", 0x0202}, {"pause", 0x0203}, {"eject", 0x0240},
                         {"next", 0x0216},  {"prev", 0x0215}, {"record", 0x0221}};

// Whole minutes and two-digit seconds, with minutes not capped: 4440 gives "74:00" and 59 gives
// "0:59".
std::string Mss(int seconds) {
    char b[16];
    std::snprintf(b, sizeof b, "%d:%02d", seconds / 60, seconds % 60);
    return b;
}

// "M:SS" with minutes 0 to 159; -1 when it is not.
int ParseMss(const std::string& text) {
    unsigned m = 0, s = 0;
    char tail = 0;
    // sscanf returns 2 only when nothing follows the seconds, since filling tail would make it 3;
    // %2u takes at most two seconds digits.
    if (std::sscanf(text.c_str(), "%u:%2u%c", &m, &s, &tail) != 2 || s > 59 || m > kMaxMdMinutes) return -1;
    // The colon must be third from the end, so the seconds had exactly two digits: "74:5" is
    // refused, while "74:05" gives 4445.
    if (text.size() < 4 || text[text.size() - 3] != ':') return -1;
    return static_cast<int>(m * 60 + s);
}

const char* TransportName(SimDeck::Transport t) {
    switch (t) {
    case SimDeck::Transport::Playing: return "playing";
    case SimDeck::Transport::Paused: return "paused";
    default: return "stopped";
    }
}

std::string MdStatus(const SimMdDeck& md) {
    if (!md.PoweredOn()) return "MD: off";
    std::string s = "MD: ";
    if (!md.Disc()) return s + "no disc";
    const SimMdDisc& disc = *md.Disc();
    // The recording state is checked before the transport, so a recording deck shows its recording
    // track rather than playing or paused.
    switch (md.Recording()) {
    case SimMdDeck::Rec::Recording:
        s += "recording track " + std::to_string(md.CurrentTrack()) + " at " + Mss(md.ElapsedSeconds());
        break;
    case SimMdDeck::Rec::Pause:
        s += "recording pause before track " + std::to_string(md.CurrentTrack());
        break;
    case SimMdDeck::Rec::Off:
        s += TransportName(md.GetTransport());
        if (md.GetTransport() != SimDeck::Transport::Stopped)
            s += " track " + std::to_string(md.CurrentTrack()) + " at " + Mss(md.ElapsedSeconds());
        break;
    }
    s += ", " + std::to_string(disc.tracks.size()) + " tracks, free " + Mss(md.FreeSeconds());
    if (disc.bWriteProtected) s += ", protected";
    if (!disc.bRecordable) s += ", premastered";
    const char* inputs[] = {"", "analog", "", "optical1", "optical2", "coaxial"};
    s += ", input ";
    // The input number indexes the table above; numbers outside 1 to 5, and 2 itself, show an
    // empty name.
    s += inputs[md.Input() >= 1 && md.Input() <= 5 ? md.Input() : 0];
    return s;
}

std::string CdStatus(const SimCdUnit& cd) {
    if (!cd.PoweredOn()) return "CD: off";
    std::string s = "CD: slot " + std::to_string(cd.Current()) + ", ";
    // The slot is shown in every powered state. An open tray and a disc change are both checked
    // before the disc, so neither ever reads "no disc".
    if (cd.TrayOpen()) return s + "tray open";
    if (cd.Changing()) return s + "changing discs";
    if (!cd.Disc(cd.Current())) return s + "no disc";
    s += TransportName(cd.GetTransport());
    if (cd.GetTransport() != SimDeck::Transport::Stopped)
        s += " track " + std::to_string(cd.CurrentTrack()) + " at " + Mss(cd.ElapsedSeconds());
    return s;
}

std::string Insert(KestrelSystem& system, const std::vector<std::string>& w, uint64_t nowMs) {
    if (w.size() < 3) return "md insert needs blank [M:SS] or a library file";
    SimMdDisc disc;
    if (w[2] == "blank") {
        disc.nCapacitySeconds = kBlankDiscSeconds;
        if (w.size() > 3) {
            // ParseMss gives -1 for bad text and 0 for "0:00"; the check refuses both, so a blank
            // disc always lasts at least a second.
            disc.nCapacitySeconds = ParseMss(w[3]);
            if (disc.nCapacitySeconds <= 0) return "the capacity is M:SS, up to 159:59";
        }
    } else {
        SimLibrary lib;
        std::string error;
        if (!LoadSimLibrary(w[2], lib, &error)) return error;
        if (!lib.mdDisc) return w[2] + " holds no MD disc (md.disc)";
        disc = *lib.mdDisc;
    }
    if (!system.MdInsert(std::move(disc), nowMs)) return "the MD deck takes no disc now (a disc is in, or it is off)";
    return "ok";
}

}  // namespace

const char* ConsoleHelp() {
    return "md play | stop | pause | record | eject | next | prev\n"
           "md power on | off\n"
           "md input analog | optical1 | optical2 | coaxial\n"
           "md insert blank [M:SS] | md insert FILE\n"
           "cd play | stop | pause | eject | next | prev\n"
           "cd power on | off\n"
           "status\n"
           "help";
}

std::string RunConsoleCommand(KestrelSystem& system, const std::string& line, uint64_t nowMs) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) return {};
    // help and status take no arguments; with more words they fall through to the unknown-command
    // answer.
    if (w[0] == "help" && w.size() == 1) return ConsoleHelp();
    if (w[0] == "status" && w.size() == 1) {
        std::string s;
        if (system.Md()) s += MdStatus(*system.Md());
        if (system.Cd()) s += (s.empty() ? "" : "\n") + CdStatus(*system.Cd());
        return s.empty() ? "no units" : s;
    }
    const bool md = w[0] == "md", cd = w[0] == "cd";
    if ((!md && !cd) || w.size() < 2) return "unknown command: " + line + " (help lists them)";
    if (md ? !system.Md() : !system.Cd()) return std::string(md ? "no MD deck" : "no CD unit") + " on the bus";
    if (w[1] == "power" && w.size() == 3 && (w[2] == "on" || w[2] == "off")) {
        if (md) system.MdPower(w[2] == "on", nowMs);
        else system.CdPower(w[2] == "on", nowMs);
        return "ok";
    }
    if (md && w[1] == "input" && w.size() == 3) {
        const int input = MdInputFromName(w[2]);
        // MdInputFromName gives 0 for an unknown name, and a name the deck refuses gets the same
        // list of inputs.
        if (input == 0 || !system.MdInput(input, nowMs)) return "inputs: analog, optical1, optical2, coaxial";
        return "ok";
    }
    if (md && w[1] == "insert") return Insert(system, w, nowMs);
    // Keys take no arguments, so "md play 3" is unknown.
    if (w.size() == 2) {
        for (const Key& k : kKeys) {
            if (w[1] != k.name || (cd && k.code == 0x0221)) continue;
            if (md) system.MdKey(k.code, nowMs);
            else system.CdKey(k.code, nowMs);
            return "ok";
        }
    }
    return "unknown command: " + line + " (help lists them)";
}
