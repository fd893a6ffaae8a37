#include "platform/settings.h"

#include <cstdlib>

int MemorySettings::GetInt(const std::string& section, const std::string& entry, int def) {
    auto it = m_values.find(section + "/" + entry);
    if (it == m_values.end()) return def;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    return (end && *end == '\0' && !it->second.empty()) ? static_cast<int>(v) : def;
}

void MemorySettings::SetInt(const std::string& section, const std::string& entry, int value) {
    m_values[section + "/" + entry] = std::to_string(value);
}

std::string MemorySettings::GetString(const std::string& section, const std::string& entry,
                                      const std::string& def) {
    auto it = m_values.find(section + "/" + entry);
    return it == m_values.end() ? def : it->second;
}

void MemorySettings::SetString(const std::string& section, const std::string& entry,
                               const std::string& value) {
    m_values[section + "/" + entry] = value;
}

std::string SerialDevicePath(ISettings& settings, int port) {
    const std::string def = "/dev/ttyS" + std::to_string(port - 1);
    return settings.GetString("Ports", "COM" + std::to_string(port), def);
}
