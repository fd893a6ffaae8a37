// The settings as start-up sees them when --device names the device of the port in use: that
// port's entry reads the given device until the user picks another one in the port dialog. The
// user's own settings are not changed by the option.
#pragma once

#include <string>

#include "platform/settings.h"

class CDeviceOverrideSettings final : public ISettings {
public:
    // device empty: everything goes straight to `inner`.
    CDeviceOverrideSettings(ISettings& inner, int port, std::string device)
        : m_inner(inner), m_strEntry("COM" + std::to_string(port)), m_strDevice(std::move(device)) {}
    int GetInt(const std::string& s, const std::string& e, int def) override { return m_inner.GetInt(s, e, def); }
    void SetInt(const std::string& s, const std::string& e, int v) override { m_inner.SetInt(s, e, v); }
    std::string GetString(const std::string& s, const std::string& e, const std::string& def) override {
        if (!m_strDevice.empty() && s == "Ports" && e == m_strEntry) return m_strDevice;
        return m_inner.GetString(s, e, def);
    }
    void SetString(const std::string& s, const std::string& e, const std::string& v) override {
        if (s == "Ports" && e == m_strEntry) m_strDevice.clear();  // the user's choice wins
        m_inner.SetString(s, e, v);
    }

private:
    ISettings& m_inner;
    std::string m_strEntry;
    std::string m_strDevice;
};
