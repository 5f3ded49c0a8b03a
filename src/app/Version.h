// The program's version numbers, set in the build.
#pragma once

namespace Version {
constexpr int Major = EDOKRON_VERSION_MAJOR;
constexpr int Minor = EDOKRON_VERSION_MINOR;
constexpr int Revision = EDOKRON_VERSION_PATCH;
// The combined number a database file is stamped with and compared by: major, minor and revision
// as thousands groups.
constexpr int Number = Major * 1000000 + Minor * 1000 + Revision;
} // namespace Version
