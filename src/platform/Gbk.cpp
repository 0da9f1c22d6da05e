#include "Gbk.h"

#include <QList>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// Runs iconv over the whole input; on an invalid or unconvertible sequence writes
// `replacement` and skips `skip` input bytes. Returns false when any replacement was made.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out, const QByteArray& replacement,
             int skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out = in;
        return false;
    }
    bool clean = true;
    std::vector<char> buf(static_cast<size_t>(in.size()) * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    out.clear();
    out.reserve(in.size() * 2);
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), static_cast<qsizetype>(dst - buf.data()));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence at the end): replace and move on.
            clean = false;
            out.append(replacement);
            size_t n = std::min<size_t>(static_cast<size_t>(skip), srcLeft);
            src += n;
            srcLeft -= n;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return clean;
}

}  // namespace

namespace Gbk {

QByteArray encode(const QString& text) {
    if (text.isEmpty()) return {};
    // UTF-32 input lets an unconvertible character be skipped exactly (4 bytes each).
    const QList<uint> ucs4 = text.toUcs4();
    QByteArray utf32(reinterpret_cast<const char*>(ucs4.constData()), ucs4.size() * 4);
    QByteArray out;
    convert("GBK", "UTF-32LE", utf32, out, QByteArray("?"), 4);
    return out;
}

QString decode(const QByteArray& bytes, bool* ok) {
    if (bytes.isEmpty()) {
        if (ok) *ok = true;
        return {};
    }
    QByteArray utf8;
    bool clean = convert("UTF-8", "GBK", bytes, utf8, QByteArray("\xEF\xBF\xBD"), 1);
    if (ok) *ok = clean;
    return QString::fromUtf8(utf8);
}

int charWidth(QChar c) {
    if (c.unicode() < 0x80) return 1;
    if (c.isLowSurrogate()) return 0;
    if (c.isHighSurrogate()) return 4;
    return 2;
}

int byteLength(const QString& text) {
    int n = 0;
    for (QChar c : text) n += charWidth(c);
    return n;
}

}  // namespace Gbk
