// The program password of the section "User" (key Passw). It is kept as a salted PBKDF2 hash,
// never in the clear; a password an older settings file holds in the clear is still accepted once
// and then replaced by its hash.
#pragma once

#include <QString>

class Settings;

namespace ProgramPassword {

// A password is set when the setting holds any text.
[[nodiscard]] bool isSet(const Settings& settings);

// The start-up check: the typed text, blanks at both ends removed, against the stored password
// (letter case counts). An old clear value that matches is replaced by its hash.
[[nodiscard]] bool check(Settings& settings, const QString& typed);

// Stores the password with blanks at both ends removed (the start-up check removes them too, so a
// password could never match otherwise); an empty text removes the password. False when no hash
// could be made (nothing is stored then).
[[nodiscard]] bool store(Settings& settings, const QString& password);

// "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in Base64; empty when hashing fails.
QString hash(const QString& password);
[[nodiscard]] bool isHash(const QString& stored);
// True when `candidate` is the password behind the stored hash, or equals a clear stored value.
[[nodiscard]] bool matches(const QString& stored, const QString& candidate);

} // namespace ProgramPassword
