// Serves the simulated component system on a pseudo-terminal, so that the program talks to it
// through a real serial device: the slave's name is linked at a path of the user's choice
// (for example /tmp/kestrel), which the program is given as its port.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "sim/kestrel_system.h"

class PtyServer {
public:
    explicit PtyServer(KestrelSystem& system);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens the pseudo-terminal in raw mode and links its slave name at linkPath, replacing a
    // symbolic link left behind by an earlier run (never any other kind of file).
    bool Open(const std::string& linkPath, std::string* error);
    const std::string& SlaveName() const { return m_strSlave; }

    // Lines read from `fd` (the simulator's standard input) while serving are handed to
    // onLine with the time they arrived, one by one. Reading stops at the end of the input. A
    // terminal is read only while the server is in its foreground, so a simulator started in
    // the background of a shell neither steals its input nor stops on it.
    void SetCommandInput(int fd, std::function<void(const std::string& line, uint64_t nowMs)> onLine);

    // Serves until Stop(): sleeps in poll(2) until the program writes, a command line comes or
    // the next byte is due. Returns 0, or -1 with *error when the pseudo-terminal failed.
    int Serve(std::string* error);
    // Ends Serve. Safe from a signal handler and from another thread.
    void Stop();
    // Removes the link (when it is still ours) and closes the pseudo-terminal.
    void Close();

private:
    uint64_t NowMs() const;
    // True when the command input is to be watched now.
    bool InputReadable() const;
    void ReadInput();

    KestrelSystem& m_system;
    int m_hMaster = -1;
    int m_hSlave = -1;
    int m_stopPipe[2] = {-1, -1};
    std::string m_strSlave;
    std::string m_strLink;
    std::chrono::steady_clock::time_point m_start;
    int m_hInput = -1;
    std::function<void(const std::string&, uint64_t)> m_onLine;
    std::string m_inputLine;  // a line read in part
    uint64_t m_inputQuietUntil = 0;
};
