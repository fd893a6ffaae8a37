// Commands that bring up the link: status and trace.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "link/link_dispatch.h"
#include "link/link_requests.h"
#include "link/link_transport.h"
#include "platform/timers.h"

namespace {

// The outcome of one status request: the address asked, the request's result (negative when no
// status came back) and the status it filled in.
struct UnitReport {
    uint16_t address = 0;
    int result = 0;
    UnitStatus status;
};

UnitReport Query(uint16_t address) {
    UnitReport u;
    u.address = address;
    u.result = RequestUnitStatus(Link().nPort, address, &u.status);
    return u;
}

// The status fields are written even when the request failed, so a reader must check for "error",
// which is present only for a negative result.
nlohmann::ordered_json ToJson(const UnitReport& u) {
    nlohmann::ordered_json j = {{"address", u.address},       {"slots", u.status.wSlots},
                        {"disc", u.status.wDisc},      {"track", u.status.wTrack},
                        {"state", u.status.wState},    {"state2", u.status.wState2},
                        {"caps", u.status.wCaps}};
    if (u.result < 0) j["error"] = u.result;
    return j;
}

void PrintUnit(std::ostream& os, const char* name, const UnitReport& u) {
    char line[200];
    if (u.result < 0) {
        std::snprintf(line, sizeof line, "%s: address 0x%04X, no status (error %d)\n", name,
                      u.address, u.result);
    } else {
        std::snprintf(line, sizeof line,
                      "%s: address 0x%04X, slots %u, disc %u, track %u, state 0x%04X, "
                      "state2 0x%04X, caps 0x%02X\n",
                      name, u.address, u.status.wSlots, u.status.wDisc, u.status.wTrack,
                      u.status.wState, u.status.wState2, u.status.wCaps);
    }
    os << line;
}

// Opens the link, asks both units for their status and prints it.
int StatusReport(CliContext& ctx, CliSession& session) {
    // A negative result from opening the link becomes the session's own exit status, and nothing
    // is printed.
    const int r = session.Open();
    if (r < 0) return session.FailureExit(r);
    const LinkState& L = Link();
    std::optional<UnitReport> md, cd;
    // A unit is asked only when the link state holds an address for it; nCdConnected doubles as
    // the CD unit's address, narrowed to 16 bits.
    if (L.wMdAddress) md = Query(L.wMdAddress);
    if (L.nCdConnected) cd = Query(static_cast<uint16_t>(L.nCdConnected));
    if (ctx.bJson) {
        nlohmann::ordered_json j = {{"link", "ok"}};
        // A unit that was not found is null in the JSON, not an object.
        j["md"] = md ? ToJson(*md) : nlohmann::ordered_json(nullptr);
        j["cd"] = cd ? ToJson(*cd) : nlohmann::ordered_json(nullptr);
        *ctx.out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
        std::ostream& os = *ctx.out;
        os << "Link: ok (COM" << session.Port() << ", " << session.Device() << ")\n";
        if (md) PrintUnit(os, "MD deck", *md);
        else os << "MD deck: not found\n";
        if (cd) PrintUnit(os, "CD unit", *cd);
        else os << "CD unit: not found\n";
    }
    // A failed status request still returns 0; it shows only in the printed line or the "error"
    // field.
    return 0;
}

}  // namespace

int CmdStatus(CliContext& ctx) {
    if (!ctx.args.empty()) {
        *ctx.err << "tessaline-cli: status takes no arguments\n";
        return 2;
    }
    CliSession session(ctx);
    return StatusReport(ctx, session);
}

int CmdTrace(CliContext& ctx) {
    double seconds = 0;
    if (!ctx.args.empty()) {
        char* end = nullptr;
        seconds = std::strtod(ctx.args[0].c_str(), &end);
        // A non-empty *end means the number has trailing text, so "5s" is refused while "2.5"
        // listens for 2.5 s.
        if (*end || seconds < 0 || seconds > 86400) {
            *ctx.err << "tessaline-cli: trace takes a number of seconds to listen (0 to 86400)\n";
            return 2;
        }
    }
    CliSession session(ctx);
    // Set before StatusReport, which is where the link is opened.
    session.TraceTo(*ctx.out);
    const int r = StatusReport(ctx, session);
    if (r != 0) return r;
    // Listen for what the units report by themselves: the link timer polls the receiver and
    // dispatches one frame every 100 ms, as the program's main frame does.
    SteadyClock clock;
    ClockTimers timers(clock);
    // Timer 1 fires every 100 ms and prints each message taken from the session's queue.
    timers.SetTimer(1, 100, [&] {
        LinkPoll(1);
        UserMessage m;
        while (session.Messages().Take(m)) {
            char line[80];
            // The high byte and low byte of lParam are printed apart, so 0x0312 prints as 3:12.
            std::snprintf(line, sizeof line, "         notification: unit 0x%04X, %X:%02X\n",
                          m.wParam, m.lParam >> 8, m.lParam & 0xFF);
            *ctx.out << line;
        }
    });
    const uint32_t start = clock.TickMs();
    // Seconds become milliseconds: 2.5 gives 2500, and 0 skips the loop, leaving only the status
    // report.
    const uint32_t total = static_cast<uint32_t>(seconds * 1000);
    while (TickDiff(start, clock.TickMs()) < total) {
        timers.RunDue();
        // The sleep is the shorter of the time to the next due timer and the time left: with 40 ms
        // left and a timer due in 100, it sleeps 40 so the command ends on time.
        clock.SleepMs(std::min(timers.NextDueIn(), total - TickDiff(start, clock.TickMs())));
    }
    return 0;
}
