// The program's version numbers, set in the build.
#pragma once

namespace Version {
constexpr int Major = EDOKRON_VERSION_MAJOR;
constexpr int Minor = EDOKRON_VERSION_MINOR;
constexpr int Revision = EDOKRON_VERSION_PATCH;
}  // namespace Version
