// The serial port on a Linux device path (/dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal).
#pragma once

#include "platform/serial_port.h"

class PosixSerialPort final : public ISerialPort {
public:
    ~PosixSerialPort() override;
    bool Open(const std::string& path, std::string* reason) override;
    void Close() override;
    bool IsOpen() const override { return m_hPort >= 0; }
    void SetDtr(bool on) override;
    void SetRts(bool on) override;
    int Waiting() override;
    int Read(uint8_t* buf, int n) override;
    bool Write(const uint8_t* buf, int n) override;
    bool WaitInput(uint32_t timeoutMs, int minBytes) override;

private:
    void SetModemLine(int bit, bool on);
    int m_hPort = -1;
};
