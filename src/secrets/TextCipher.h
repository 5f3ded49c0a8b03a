// The ciphered texts kept in the settings (the update service's password): AES-256-GCM with a key
// derived from key material that the settings hold, so that no key lives in the program alone.
#pragma once

#include <QString>

class Settings;

namespace TextCipher {

// The key material: "Settings" `КлючШифрования`, or the program's shared text when that is absent.
QString KeyMaterial(const Settings& settings);

} // namespace TextCipher

// The ciphered form of the text (base64 of salt, nonce, cipher text and tag); empty for an empty
// text or when ciphering fails. Each call gives a new form of the same text.
QString EncryptText(const QString& text, const QString& keyMaterial);
// The plain text; empty for an empty text, a damaged text or one ciphered with other key material.
QString DecryptText(const QString& text, const QString& keyMaterial);
