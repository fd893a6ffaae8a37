// Per-user settings, in sections and entries ("MainBar"/"Port"). The real store is QSettings
// (platform/qt_settings.h, outside the core); tests use the in-memory one.
#pragma once

#include <map>
#include <string>

class ISettings {
public:
    virtual ~ISettings() = default;
    virtual int GetInt(const std::string& section, const std::string& entry, int def) = 0;
    virtual void SetInt(const std::string& section, const std::string& entry, int value) = 0;
    virtual std::string GetString(const std::string& section, const std::string& entry,
                                  const std::string& def) = 0;
    virtual void SetString(const std::string& section, const std::string& entry,
                           const std::string& value) = 0;
};

class MemorySettings final : public ISettings {
public:
    int GetInt(const std::string& section, const std::string& entry, int def) override;
    void SetInt(const std::string& section, const std::string& entry, int value) override;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& def) override;
    void SetString(const std::string& section, const std::string& entry,
                   const std::string& value) override;

private:
    std::map<std::string, std::string> m_values;  // "section/entry" -> value
};

// The device path of serial port COMn (n 1 to 4): section "Ports", entry "COMn", default
// /dev/ttyS0 to /dev/ttyS3.
std::string SerialDevicePath(ISettings& settings, int port);
