// The program's version numbers, set in the build, and the texts that show them.
#pragma once

#include <QString>

namespace Version {
constexpr int Major = EDOKRON_VERSION_MAJOR;
constexpr int Minor = EDOKRON_VERSION_MINOR;
constexpr int Revision = EDOKRON_VERSION_PATCH;
// The combined number a database file is stamped with and compared by: major, minor and revision
// as thousands groups.
constexpr int Number = Major * 1000000 + Minor * 1000 + Revision;

// "Версия 2.3.7": each number plain, without leading zeros.
inline QString text()
{
    return QStringLiteral("Версия %1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}
} // namespace Version

// The product's name: the caption of the main window and of every message box given none of its own.
inline const QString ApplicationTitle = QStringLiteral("Едокрон");
