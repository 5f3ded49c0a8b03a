/*
 * Turns the program password into a salted PBKDF2 text and compares typed text with the one in the
 * settings. hash() joins scheme, iteration count, salt and digest with '$'; parse() takes such a
 * text apart, and matches() derives a digest from the candidate with the parsed values. check()
 * and store() build on these and work through Settings. Both trim the text before using it, and
 * they must go on doing it alike.
 */
#include "secrets/ProgramPassword.h"

#include "runstate/Settings.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace ProgramPassword {

namespace {

const QString kKey = QStringLiteral("Passw");
const QString kScheme = QStringLiteral("pbkdf2-sha256");
// OWASP's recommendation for PBKDF2-HMAC-SHA256.
constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count above this makes parse() refuse the text, which bounds the time one comparison
// can take.
constexpr int kMaxIterations = 10000000;

// Gives an empty array on failure, which both callers test for before using the digest.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int length)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(length, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()), iterations,
        EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()));
    return ok == 1 ? out : QByteArray();
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

// `out` may be partly filled when this returns false, so its fields count only after true.
bool parse(const QString& stored, Parsed* out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // The Base64 alphabet has no '$', so "pbkdf2-sha256$600000$salt$digest" splits into exactly
    // four parts.
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out->iterations = parts[1].toInt(&ok);
    if (!ok || out->iterations < 1 || out->iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !digest || salt.decoded.isEmpty() || digest.decoded.isEmpty())
        return false;
    out->salt = salt.decoded;
    out->digest = digest.decoded;
    return true;
}

} // namespace

bool isSet(const Settings& settings)
{
    return !settings.text(Settings::User, kKey).isEmpty();
}

QString hash(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray digest = derive(password, salt, kIterations, kHashBytes);
    if (digest.isEmpty())
        return {};
    return kScheme + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(digest.toBase64());
}

bool isHash(const QString& stored)
{
    Parsed p;
    return parse(stored, &p);
}

bool matches(const QString& stored, const QString& candidate)
{
    Parsed p;
    if (!parse(stored, &p))
        return stored == candidate;
    // Count and length come from the stored text, not from the constants above, so hashes made
    // earlier still match after kIterations is changed.
    const QByteArray digest = derive(candidate, p.salt, p.iterations, static_cast<int>(p.digest.size()));
    // CRYPTO_memcmp takes the same time wherever the bytes differ. Both arrays have the same size,
    // since derive() was given the stored digest's length.
    return !digest.isEmpty() && CRYPTO_memcmp(digest.constData(), p.digest.constData(), digest.size()) == 0;
}

bool check(Settings& settings, const QString& typed)
{
    const QString stored = settings.text(Settings::User, kKey);
    const QString candidate = typed.trimmed();
    if (!matches(stored, candidate))
        return false;
    // When hashing fails the clear value stays and the check still succeeds; the next successful
    // check tries the replacement again.
    if (!isHash(stored)) {
        const QString hashed = hash(candidate);
        if (!hashed.isEmpty())
            settings.setValue(Settings::User, kKey, hashed);
    }
    return true;
}

bool store(Settings& settings, const QString& password)
{
    const QString clean = password.trimmed();
    if (clean.isEmpty()) {
        settings.setValue(Settings::User, kKey, QString());
        return true;
    }
    const QString hashed = hash(clean);
    if (hashed.isEmpty())
        return false;
    settings.setValue(Settings::User, kKey, hashed);
    return true;
}

} // namespace ProgramPassword
