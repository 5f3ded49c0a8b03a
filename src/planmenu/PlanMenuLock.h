// The edit lock of the plan-menu: the setting the parameters dialog writes and every plan-menu command
// reads, parsed in this one place.
#pragma once

class Settings;

// The setting's key in section "User".
inline constexpr const char* PlanMenuLockKey = "zapretPlM";

// True when the plan-menu must not be edited: the stored value is a number other than 0, or a text that
// is no number (an unreadable lock errs on the side of keeping the plan). A missing setting is unlocked.
[[nodiscard]] bool PlanMenuLocked(const Settings& settings);
