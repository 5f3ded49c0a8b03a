// The desktop's keyring (Secret Service or KWallet) through QtKeychain, asked synchronously.
#pragma once

#include "secrets/Secrets.h"

class KeyringStore : public SecretStore {
public:
    // Secrets are kept under `service` (the program and its folder), each under its settings key.
    explicit KeyringStore(QString service);

    bool write(const QString& key, const QString& secret) override;
    std::optional<QString> read(const QString& key) override;
    void remove(const QString& key) override;

private:
    QString m_service;
};
