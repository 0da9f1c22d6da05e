/*
 * Hashes passwords through libsodium and checks typed ones against the stored value, whose prefix
 * decides between a hash check and a direct comparison.
 */
#include "Password.h"

#include <sodium.h>

namespace {
bool init() {
    // sodium_init() returns 1 when the library was already set up, so only a negative result is a
    // failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
// Interactive limits keep a login fast; the hash stays salted and slow to brute-force.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}  // namespace

namespace Password {

QString hash(const QString& plain) {
    init();
    const QByteArray p = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Hashing can fail, for instance when the memory it needs cannot be had; the caller then gets
    // a null string and must not store it.
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()), kOps, kMem) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool verify(const QString& stored, const QString& typed, bool* rehash) {
    if (rehash) *rehash = false;
    if (!isHash(stored)) {
        bool ok = stored == typed;
        if (ok && rehash) *rehash = true;
        return ok;
    }
    init();
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), t.constData(), static_cast<unsigned long long>(t.size())) == 0;
}

}  // namespace Password
