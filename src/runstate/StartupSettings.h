// Values start-up reads from the settings.
#pragma once

#include <QString>

class Settings;

namespace StartupSettings {

// The key of "User" that names the database opened last.
inline const QString DatabaseSettingKey = QStringLiteral("DB");

// Decimals for printed quantities from "Settings"/tochOkrugl (default 3): the leading number of
// the text, rounded half to even; a text that begins with no number gives 0. A missing or empty
// setting, or a result outside 0..15, is not a usable precision and gives the default.
int roundingDigits(const Settings& settings);

// The same rule on a stored text; `present` false means the setting is absent.
int roundingDigitsFromText(const QString& text, bool present);

} // namespace StartupSettings
