/*
 * Keeps and fetches one secret, the value under its settings key deciding where read() looks: the
 * mark leads to the keyring, other text to DecryptText().
 */
#include "secrets/Secrets.h"

#include "runstate/Settings.h"
#include "secrets/TextCipher.h"

namespace Secrets {

QString read(const Settings& settings, SecretStore* keyring, const QString& key)
{
    const QString stored = settings.text(Settings::Main, key);
    if (stored == KeyringMark)
        return keyring ? keyring->read(key).value_or(QString()) : QString();
    return DecryptText(stored, TextCipher::KeyMaterial(settings));
}

bool write(Settings& settings, SecretStore* keyring, const QString& key, const QString& secret)
{
    if (secret.isEmpty()) {
        if (keyring)
            keyring->remove(key);
        settings.setValue(Settings::Main, key, QString());
        return true;
    }
    // The mark is set only after the keyring took the secret, so read() is not sent there for one
    // it refused.
    if (keyring && keyring->write(key, secret)) {
        settings.setValue(Settings::Main, key, KeyringMark);
        return true;
    }
    const QString cipher = EncryptText(secret, TextCipher::KeyMaterial(settings));
    // Empty can only mean failure here, as an empty secret has returned above.
    if (cipher.isEmpty())
        return false;
    // A copy left in a keyring that no longer answers must not outlive the one now kept.
    if (keyring)
        keyring->remove(key);
    settings.setValue(Settings::Main, key, cipher);
    return true;
}

} // namespace Secrets
