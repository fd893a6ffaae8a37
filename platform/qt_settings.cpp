#include "platform/qt_settings.h"

#include <QSettings>
#include <QString>

namespace {
QString Key(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section + "/" + entry);
}
}  // namespace

QtSettings::QtSettings()
    : m_pSettings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                              "Veltrane Corporation", "Tessaline")) {}

QtSettings::~QtSettings() = default;

int QtSettings::GetInt(const std::string& section, const std::string& entry, int def) {
    bool ok = false;
    int v = m_pSettings->value(Key(section, entry), def).toInt(&ok);
    return ok ? v : def;
}

void QtSettings::SetInt(const std::string& section, const std::string& entry, int value) {
    m_pSettings->setValue(Key(section, entry), value);
}

std::string QtSettings::GetString(const std::string& section, const std::string& entry,
                                  const std::string& def) {
    return m_pSettings->value(Key(section, entry), QString::fromStdString(def))
        .toString()
        .toStdString();
}

void QtSettings::SetString(const std::string& section, const std::string& entry,
                           const std::string& value) {
    m_pSettings->setValue(Key(section, entry), QString::fromStdString(value));
}
