#pragma once
// Stored passwords: salted one-way hashes (libsodium's crypto_pwhash_str). A stored value not
// in hash form (a database filled earlier) is compared as is; the caller then replaces it.
#include <QString>

namespace Password {
QString hash(const QString& plain);
bool isHash(const QString& stored);
// True when `typed` matches `stored`. *rehash is set when the stored value should be replaced
// by hash(typed) (it was not a hash yet).
bool verify(const QString& stored, const QString& typed, bool* rehash = nullptr);
}  // namespace Password
