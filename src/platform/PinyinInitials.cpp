#include "PinyinInitials.h"

#include "Gbk.h"
#include "PinyinTable.h"

namespace {

bool isAsciiAlnum(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(int c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// Row 0xA2, the numbered symbols: the first digit of the number each code stands for, 0 in
// the gaps. ⅰ–ⅹ, ⒈–⒛, ⑴–⒇, ①–⑩, ㈠–㈩, Ⅰ–Ⅻ.
char numberedSymbol(int trail) {
    struct Run {
        int first;
        int count;
    };
    static constexpr Run runs[] = {{0xA1, 10}, {0xB1, 20}, {0xC5, 20}, {0xD9, 10}, {0xE5, 10}, {0xF1, 12}};
    for (const Run& r : runs) {
        if (trail >= r.first && trail < r.first + r.count) {
            const int n = trail - r.first + 1;
            return static_cast<char>('0' + (n >= 10 ? n / 10 : n));
        }
    }
    return 0;
}

// Row 0xA6, Greek capitals and small letters: the initial of the Latin transliteration
// (a, b, g, d, e, z, e, th, i, k, l, m, n, x, o, p, r, s, t, u, ph, kh, ps, o).
char greek(int trail) {
    static constexpr char initials[] = "ABGDEZETIKLMNXOPRSTUPKPO";
    if (trail >= 0xA1 && trail <= 0xB8) return initials[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8) return initials[trail - 0xC1];
    return 0;
}

// The initial of one two-byte character, 0 when it has none.
char twoByteInitial(int lead, int trail) {
    if (lead == 0xA2) return numberedSymbol(trail);
    if (lead == 0xA3) {
        const int c = trail - 0x80;
        return isAsciiAlnum(c) ? static_cast<char>(c) : 0;  // full-width letters keep their case
    }
    if (lead == 0xA6) return greek(trail);
    const int row = lead - kPinyinFirstLead;
    const int column = trail - kPinyinFirstTrail;
    if (row < 0 || row >= kPinyinLeadCount || column < 0 || column >= kPinyinTrailCount) return 0;
    const char c = kPinyinInitialTable[row * kPinyinTrailCount + column];
    return c == '.' ? 0 : upper(c);
}

}  // namespace

QString PinyinInitialsOfGbk(const QByteArray& gbk, PinyinOptions options, int maxLength) {
    QString out;
    const int n = static_cast<int>(gbk.size());
    int i = 0;
    while (i < n) {
        const int b = static_cast<unsigned char>(gbk[i]);
        const int next = i + 1 < n ? static_cast<unsigned char>(gbk[i + 1]) : -1;
        if (b < 0x81 || next < 0x40) {
            ++i;
            if (b < 0x80 && (isAsciiAlnum(b) || options.testFlag(PinyinOption::KeepAllSingleByte)))
                out += QLatin1Char(upper(b));
            else if (b >= 0x80 && options.testFlag(PinyinOption::MarkUnknown))
                out += u'?';  // a lone lead byte stands for no character
            continue;
        }
        i += 2;
        const char c = twoByteInitial(b, next);
        if (c)
            out += QLatin1Char(c);
        else if (options.testFlag(PinyinOption::MarkUnknown))
            out += u'?';
    }
    if (maxLength >= 0 && out.size() > maxLength) out.truncate(maxLength);
    return out;
}

QString PinyinInitials(const QString& text, PinyinOptions options, int maxLength) {
    return PinyinInitialsOfGbk(Gbk::encode(text), options, maxLength);
}
