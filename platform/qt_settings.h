// Settings in the user's XDG config folder through QSettings (organisation "Veltrane
// Corporation", application "Tessaline"), as INI sections and entries.
#pragma once

#include <memory>

#include "platform/settings.h"

class QSettings;

class QtSettings final : public ISettings {
public:
    QtSettings();
    ~QtSettings() override;
    int GetInt(const std::string& section, const std::string& entry, int def) override;
    void SetInt(const std::string& section, const std::string& entry, int value) override;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& def) override;
    void SetString(const std::string& section, const std::string& entry,
                   const std::string& value) override;

private:
    std::unique_ptr<QSettings> m_pSettings;
};
