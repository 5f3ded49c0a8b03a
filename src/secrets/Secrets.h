// The secrets the program keeps for the person (the passwords of the update service and of the
// support mailbox): in the desktop's keyring when one answers, the settings then holding only a
// mark; else in the settings, enciphered, which only hides them from a casual look.
#pragma once

#include <QString>
#include <optional>

class Settings;

// A keeper of secrets outside the settings file.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // False when no keyring answers or it refuses the secret.
    [[nodiscard]] virtual bool write(const QString& key, const QString& secret) = 0;
    // nullopt when no keyring answers or it holds nothing under the key.
    [[nodiscard]] virtual std::optional<QString> read(const QString& key) = 0;
    virtual void remove(const QString& key) = 0;
};

namespace Secrets {

// What the settings hold in place of a secret kept in the keyring.
inline const QString KeyringMark = QStringLiteral("@keyring");

// The secret kept under `key` of the settings' main section: from the keyring when the settings hold
// the mark, else deciphered from the settings. Empty when there is none or it cannot be read.
QString read(const Settings& settings, SecretStore* keyring, const QString& key);

// Keeps the secret under `key`: in the keyring when it answers (the settings get the mark), else
// enciphered in the settings (an earlier copy in the keyring is removed). False when neither could
// keep it; then the settings are as they were.
[[nodiscard]] bool write(Settings& settings, SecretStore* keyring, const QString& key, const QString& secret);

} // namespace Secrets
