#include "secrets/KeyringStore.h"

#include <utility>

#ifdef EDOKRON_HAVE_QTKEYCHAIN
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end. A keyring that asks the person to unlock it may take its time; one that
// never answers is given up after a minute.
bool finish(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    // Never the library's own plain-text fallback: the settings keep the enciphered form instead.
    job.setInsecureFallback(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    job.start();
    if (!done)
        loop.exec();
    return done && job.error() == QKeychain::NoError;
}

} // namespace
#endif

KeyringStore::KeyringStore(QString service)
    : m_service(std::move(service))
{
}

#ifdef EDOKRON_HAVE_QTKEYCHAIN

bool KeyringStore::write(const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    return finish(job);
}

std::optional<QString> KeyringStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    if (!finish(job))
        return std::nullopt;
    return job.textData();
}

void KeyringStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    static_cast<void>(finish(job)); // nothing kept there is as good as removed
}

#else

// Built without QtKeychain: no keyring ever answers.
bool KeyringStore::write(const QString&, const QString&)
{
    return false;
}

std::optional<QString> KeyringStore::read(const QString&)
{
    return std::nullopt;
}

void KeyringStore::remove(const QString&)
{
}

#endif
