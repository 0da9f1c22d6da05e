#include "TextScrambler.h"

#include "Gbk.h"

namespace {
constexpr int kMaxInput = 7500;  // longer input is cut here (10,000 characters out)
char enc(unsigned v) { return static_cast<char>((v & 0x3F) + 60); }
}  // namespace

QByteArray EncodeTextBytes(const QByteArray& plainIn) {
    const QByteArray plain = plainIn.left(kMaxInput);
    QByteArray out;
    out.reserve((plain.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(plain.constData());
    const int n = plain.size();
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        unsigned a = p[i], b = p[i + 1], c = p[i + 2];
        out += enc(a >> 2);
        out += enc(((a & 3) << 4) | (b >> 4));
        out += enc(((b & 0xF) << 2) | (c >> 6));
        out += enc(c);
    }
    if (n - i == 2) {
        unsigned a = p[i], b = p[i + 1];
        out += enc(a >> 2);
        out += enc(((a & 3) << 4) | (b >> 4));
        out += enc((b & 0xF) << 2);
    } else if (n - i == 1) {
        unsigned a = p[i];
        out += enc(a >> 2);
        out += enc((a & 3) << 4);
    }
    return out;
}

QByteArray DecodeTextBytes(const QByteArray& encoded) {
    QByteArray out;
    out.reserve(encoded.size());
    unsigned values[4] = {0, 0, 0, 0};
    int pos = 0;  // position within the current group of four
    auto flush = [&]() {
        // Bytes completed so far in a group: two values make one, three two, four three.
        if (pos >= 2) out += static_cast<char>((values[0] << 2) | (values[1] >> 4));
        if (pos >= 3) out += static_cast<char>(((values[1] & 0xF) << 4) | (values[2] >> 2));
        if (pos >= 4) out += static_cast<char>(((values[2] & 3) << 6) | values[3]);
        pos = 0;
    };
    for (char ch : encoded) {
        const unsigned code = static_cast<unsigned char>(ch);
        if (code < 60) {
            flush();
            out += ch;
            continue;
        }
        values[pos++] = (code - 60) % 64;
        if (pos == 4) flush();
    }
    flush();
    return out;
}

QString EncodeText(const QString& plain) { return QString::fromLatin1(EncodeTextBytes(Gbk::encode(plain))); }
QString DecodeText(const QString& encoded) { return Gbk::decode(DecodeTextBytes(Gbk::encode(encoded))); }
