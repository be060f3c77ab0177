/*
 * Makes and checks libsodium password hashes in the library's string form. A stored value without
 * the "$argon2" prefix is taken as plain text and compared exactly. Every path that calls
 * libsodium runs EnsureSodium first.
 */
#include "data/password_hash.h"

#include "util/errors.h"

#include <QByteArray>
#include <sodium.h>

namespace {

const QLatin1String kArgon2Prefix("$argon2");

void EnsureSodium()
{
    // A function-local static, so sodium_init runs once per process and every later call reuses
    // its result; a failed start therefore throws on each call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw TError(QStringLiteral("The password library could not be initialised."));
}

} // namespace

QString HashPassword(const QString& password)
{
    EnsureSodium();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw TError(QStringLiteral("Not enough memory to hash the password."));
    // crypto_pwhash_str fills the buffer with a NUL-terminated ASCII string, so reading it as
    // Latin-1 keeps it unchanged.
    return QString::fromLatin1(hash);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(kArgon2Prefix);
}

bool PasswordMatches(const QString& stored, const QString& entry)
{
    // A plain-text value compares exactly, so an empty stored value matches only an empty entry.
    if (!IsPasswordHash(stored))
        return stored == entry;
    EnsureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = entry.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

QString StoredPasswordFor(const QString& password)
{
    return password.isEmpty() ? QString() : HashPassword(password);
}
