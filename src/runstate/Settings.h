// Per-user settings (INI) under the organisation and application name "Едокрон".
// Sections and keys are found without regard to letter case, so a section written as
// "settings" in an older file is the same as "Settings".
#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

class Settings {
public:
    // The user's own settings file.
    Settings();
    // A settings file at the given path (tests, portable use).
    explicit Settings(const QString& iniPath);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    static inline const QString User = QStringLiteral("User");
    static inline const QString Main = QStringLiteral("Settings");

    [[nodiscard]] bool contains(const QString& section, const QString& key) const;
    QVariant value(const QString& section, const QString& key, const QVariant& defaultValue = {}) const;
    QString text(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A whole number in [minimum, maximum]; anything else (absent, not a number, out of range) gives the default.
    int integer(const QString& section, const QString& key, int defaultValue, int minimum, int maximum) const;
    // A number (decimal point or comma); anything else gives the default.
    double number(const QString& section, const QString& key, double defaultValue) const;
    [[nodiscard]] bool flag(const QString& section, const QString& key, bool defaultValue) const;

    void setValue(const QString& section, const QString& key, const QVariant& value);
    void remove(const QString& section, const QString& key);
    void sync();
    // Writes the settings to their file now; false when the file could not be written.
    [[nodiscard]] bool write();
    QString fileName() const;

    // Parses a stored number as the person may have typed it: "2.5", "2,5", " 3 ".
    [[nodiscard]] static bool parseNumber(const QString& text, double* result);

private:
    QString storedKey(const QString& section, const QString& key) const;

    std::unique_ptr<QSettings> m_settings;
};
