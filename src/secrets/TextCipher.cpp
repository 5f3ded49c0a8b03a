/*
 * Enciphers short texts for the settings with AES-256-GCM and deciphers them again. EncryptText()
 * draws a fresh salt and nonce, derives the key from the key material and the salt, and packs
 * salt, nonce, cipher text and tag into one Base64 text. DecryptText() cuts that text at the same
 * offsets and derives the same key again. Both must therefore be given the same key material,
 * which callers get from KeyMaterial().
 */
#include "secrets/TextCipher.h"

#include "runstate/Settings.h"

#include <QByteArray>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// These sizes fix the layout of the stored texts. Changing one of them, or KeyIterations, makes
// texts enciphered before unreadable.
constexpr int SaltSize = 16;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
constexpr int KeySize = 32;
constexpr int KeyIterations = 100000;

// Shared by every installation so that stored passwords stay readable where no key material was set.
const QString SharedKeyMaterial = QStringLiteral("q7m2v9x4k1c8t5w3z6p0ra");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// `salt` must point to at least SaltSize bytes and `key` to room for KeySize bytes.
bool deriveKey(const QString& keyMaterial, const unsigned char* salt, unsigned char* key)
{
    const QByteArray secret = keyMaterial.toUtf8();
    return PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()), salt, SaltSize, KeyIterations,
               EVP_sha256(), KeySize, key)
        == 1;
}

auto bytes(QByteArray& a, qsizetype offset = 0)
{
    return reinterpret_cast<unsigned char*>(a.data()) + offset;
}

auto bytes(const QByteArray& a, qsizetype offset = 0)
{
    return reinterpret_cast<const unsigned char*>(a.constData()) + offset;
}

} // namespace

namespace TextCipher {

QString KeyMaterial(const Settings& settings)
{
    const QString stored = settings.text(Settings::Main, QStringLiteral("КлючШифрования"));
    // Texts are not enciphered anew when this setting changes; those made with the former material
    // then decipher to an empty text.
    return stored.isEmpty() ? SharedKeyMaterial : stored;
}

} // namespace TextCipher

QString EncryptText(const QString& text, const QString& keyMaterial)
{
    if (text.isEmpty())
        return {};
    const QByteArray plain = text.toUtf8();
    // GCM adds no padding, so the cipher text is as long as the UTF-8 text: 5 bytes give 16 + 12 +
    // 5 + 16 = 49 bytes, or 68 characters in Base64.
    QByteArray out(SaltSize + NonceSize + plain.size() + TagSize, '\0');
    unsigned char key[KeySize];
    // Salt and nonce lie side by side at the front, so one call fills both. It has to come before
    // deriveKey(), which reads the salt from there.
    if (RAND_bytes(bytes(out), SaltSize + NonceSize) != 1 || !deriveKey(keyMaterial, bytes(out), key))
        return {};
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int finalLength = 0;
    // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
    // set. The tag exists only after the final step. The first failure ends the chain.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key, bytes(out, SaltSize)) == 1
        && EVP_EncryptUpdate(
               ctx.get(), bytes(out, SaltSize + NonceSize), &written, bytes(plain), static_cast<int>(plain.size()))
            == 1
        && EVP_EncryptFinal_ex(ctx.get(), bytes(out, SaltSize + NonceSize + written), &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(
               ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, bytes(out, SaltSize + NonceSize + plain.size()))
            == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok)
        return {};
    return QString::fromLatin1(out.toBase64());
}

QString DecryptText(const QString& text, const QString& keyMaterial)
{
    if (text.isEmpty())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Below 44 bytes the length computed next would be negative; exactly 44 means a cipher text of
    // zero bytes.
    if (!decoded || decoded.decoded.size() < SaltSize + NonceSize + TagSize)
        return {};
    const QByteArray& in = decoded.decoded;
    const qsizetype length = in.size() - SaltSize - NonceSize - TagSize;
    QByteArray plain(length, '\0');
    unsigned char key[KeySize];
    if (!deriveKey(keyMaterial, bytes(in), key))
        return {};
    // A copy, because the control call that sets the tag takes a pointer to non-const data and
    // `in` is const.
    QByteArray tag = in.right(TagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int finalLength = 0;
    // The update step fills `plain` before the tag is verified, so its content must not be used
    // unless the whole chain succeeds.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key, bytes(in, SaltSize)) == 1
        && EVP_DecryptUpdate(
               ctx.get(), bytes(plain), &written, bytes(in, SaltSize + NonceSize), static_cast<int>(length))
            == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, bytes(tag)) == 1
        // The tag check: a damaged text or other key material gives no text at all.
        && EVP_DecryptFinal_ex(ctx.get(), bytes(plain, written), &finalLength) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok)
        return {};
    return QString::fromUtf8(plain);
}
