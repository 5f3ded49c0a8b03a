#include "runstate/Settings.h"

#include "runstate/OwnerOnly.h"
#include "sql/DatabaseHold.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cmath>

namespace {
const QString kOrganisation = QStringLiteral("Едокрон");
}

namespace {

// The settings hold the enciphered passwords: the file is made readable by its owner only before
// anything is written to it (later saves replace it keeping its permissions).
void keepPrivate(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        // Made new only: a file that appeared meanwhile (whatever it is) is not written into. A folder made
        // for it is the owner's only, as the file is.
        const QString folder = QFileInfo(path).absolutePath();
        if ((!QFileInfo(folder).isDir() && !OwnerOnly::makeFolder(folder, nullptr))
            || !OwnerOnly::create(path, nullptr))
            return; // reported when the settings are saved
    }
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        qWarning().noquote() << "cannot make the settings file private:" << path;
}

} // namespace

Settings::Settings()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kOrganisation))
{
    keepPrivate(m_settings->fileName());
}

Settings::Settings(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
    keepPrivate(m_settings->fileName());
}

Settings::~Settings() = default;

QString Settings::storedKey(const QString& section, const QString& key) const
{
    // Find the spelling actually stored, so that both reads and writes hit the one entry.
    QString group = section;
    const QStringList groups = m_settings->childGroups();
    for (const QString& g : groups) {
        if (g.compare(section, Qt::CaseInsensitive) == 0) {
            group = g;
            break;
        }
    }
    QString name = key;
    m_settings->beginGroup(group);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    for (const QString& k : keys) {
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            name = k;
            break;
        }
    }
    return group + QLatin1Char('/') + name;
}

bool Settings::contains(const QString& section, const QString& key) const
{
    return m_settings->contains(storedKey(section, key));
}

QVariant Settings::value(const QString& section, const QString& key, const QVariant& defaultValue) const
{
    return m_settings->value(storedKey(section, key), defaultValue);
}

QString Settings::text(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant v = value(section, key);
    if (!v.isValid())
        return defaultValue;
    // A list read back from INI (a value with commas) is joined again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool Settings::parseNumber(const QString& text, double* result)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *result = d;
    return true;
}

int Settings::integer(const QString& section, const QString& key, int defaultValue, int minimum, int maximum) const
{
    double d = 0;
    if (!parseNumber(text(section, key), &d) || d != std::floor(d) || d < minimum || d > maximum)
        return defaultValue;
    return static_cast<int>(d);
}

double Settings::number(const QString& section, const QString& key, double defaultValue) const
{
    double d = 0;
    return parseNumber(text(section, key), &d) ? d : defaultValue;
}

bool Settings::flag(const QString& section, const QString& key, bool defaultValue) const
{
    const QString t = text(section, key).trimmed().toLower();
    if (t.isEmpty())
        return defaultValue;
    if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return defaultValue;
}

void Settings::setValue(const QString& section, const QString& key, const QVariant& value)
{
    m_settings->setValue(storedKey(section, key), value);
}

void Settings::remove(const QString& section, const QString& key)
{
    m_settings->remove(storedKey(section, key));
}

void Settings::sync()
{
    static_cast<void>(write()); // a failure is the next write's to tell
}

bool Settings::write()
{
    // The file is replaced whole at its name, or what a link there leads to: never a database, this
    // copy's or another's.
    if (const QString refusal = DatabaseHold::writeRefusal(m_settings->fileName()); !refusal.isEmpty()) {
        qWarning().noquote() << "the settings are not written to" << m_settings->fileName() << ":" << refusal;
        return false;
    }
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString Settings::fileName() const
{
    return m_settings->fileName();
}
