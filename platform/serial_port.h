// The serial line to the link interface. One open device at a time; every call returns when its
// work is done (reads take only what is already waiting, writes wait for completion).
#pragma once

#include <cstdint>
#include <string>

class ISerialPort {
public:
    virtual ~ISerialPort() = default;
    // Opens the device and sets it up for the link: 9600 baud, 8 data bits, no parity, 1 stop
    // bit, no flow control, raw. False with a plain-words reason when it cannot be opened.
    virtual bool Open(const std::string& path, std::string* reason) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetDtr(bool on) = 0;
    virtual void SetRts(bool on) = 0;
    // Number of input bytes waiting to be read (0 on error).
    virtual int Waiting() = 0;
    // Reads up to n waiting bytes without blocking; returns the number read.
    virtual int Read(uint8_t* buf, int n) = 0;
    // Writes all n bytes and waits for the driver to take them; false when it did not complete.
    virtual bool Write(const uint8_t* buf, int n) = 0;
    // Sleeps until at least minBytes input bytes wait or timeoutMs pass; true when they wait.
    virtual bool WaitInput(uint32_t timeoutMs, int minBytes) = 0;
};

// The far end of an in-memory line: what the simulated component system implements.
class ILinePeer {
public:
    virtual ~ILinePeer() = default;
    // Bytes written by the program, arriving at the far end at time nowMs.
    virtual void Receive(const uint8_t* data, size_t n, uint64_t nowMs) = 0;
    // Appends to out every byte the far end has put on the line by nowMs.
    virtual void Transmit(uint64_t nowMs, std::string& out) = 0;
    // Time of the next byte the far end will put on the line, or UINT64_MAX when none is due.
    virtual uint64_t NextTransmitMs() const = 0;
};
