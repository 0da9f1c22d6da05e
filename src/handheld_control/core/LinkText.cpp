/*
 * Turns byte texts into numbers and lines and back, and reads and writes whole files, without
 * decoding any characters. Number parsing has one core, toInt(); its two wrappers differ only in
 * how they report a text it rejects, by an exception or by a fallback value. Line handling rests
 * on textLineSpans(), which finds offsets: textLines() copies those ranges out, while
 * replaceLine() splices around them. No state is kept between calls.
 */
#include "LinkText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tallobox {

std::optional<int32_t> toInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    // The sign is read before the prefix, so "-$10" gives -16. A lone "0" fails the "0x" test and
    // stays decimal.
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    }
    // No digits after the sign or prefix, as in "", "-" or "$", means no number.
    if (i >= s.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        // The limit is tested after each digit, so v cannot overflow 64 bits however long the text
        // is. Decimal lets 2147483648 pass here because "-2147483648" needs it; without the minus
        // it is refused after the loop.
        v = v * base + d;
        // Hex values may fill all 32 bits (as the original reads "$FFFFFFFF" as -1).
        if (v > (base == 16 ? int64_t{0xFFFFFFFF} : int64_t{0x80000000})) return std::nullopt;
    }
    if (base == 16) {
        // Negating in 64 bits keeps "-$80000000" well defined, since 2147483648 does not fit
        // int32_t.
        int64_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
        return static_cast<int32_t>(neg ? -r : r);
    }
    if (neg) return static_cast<int32_t>(-v);
    if (v > 0x7FFFFFFF) return std::nullopt;
    return static_cast<int32_t>(v);
}

int32_t strToInt(std::string_view s) {
    auto v = toInt(s);
    if (!v) throw LinkError("not a number");
    return *v;
}

int32_t toIntDef(std::string_view s, int32_t fallback) {
    auto v = toInt(s);
    return v ? *v : fallback;
}

Bytes trim(std::string_view s) {
    // The casts matter where char is signed: GBK bytes from 0x80 up would compare as negative and
    // be cut like blanks.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return Bytes(s.substr(b, e - b));
}

Bytes lowerAscii(std::string_view s) {
    Bytes r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::vector<LineSpan> textLineSpans(std::string_view s) {
    std::vector<LineSpan> out;
    size_t start = 0, i = 0;
    while (i < s.size()) {
        if (s[i] == '\r' || s[i] == '\n') {
            // An empty line gives an empty span: "a\r\n\r\nb" yields [0,1), [3,3) and [5,6).
            out.push_back({start, i});
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < s.size()) out.push_back({start, s.size()});
    return out;
}

std::vector<Bytes> textLines(std::string_view s) {
    std::vector<Bytes> out;
    for (const LineSpan& sp : textLineSpans(s)) out.emplace_back(s.substr(sp.begin, sp.end - sp.begin));
    return out;
}

Bytes replaceLine(std::string_view s, size_t k, std::string_view content) {
    if (k == 0) return Bytes(s);
    const auto spans = textLineSpans(s);
    if (k <= spans.size()) {
        const LineSpan& sp = spans[k - 1];
        Bytes r(s.substr(0, sp.begin));
        r += content;
        r += s.substr(sp.end);
        return r;
    }
    // Pad with empty lines up to line k. A text that ends in a line break already has the
    // separator after its last line.
    Bytes r(s);
    // Line k itself gets no break, so the loop stops at k - 1 lines: "a" with k = 3 and content
    // "x" becomes "a\r\n\r\nx".
    size_t have = spans.size();
    const bool endsInBreak = !r.empty() && (r.back() == '\r' || r.back() == '\n');
    if (have > 0 && !endsInBreak) r += "\r\n";
    for (; have + 1 < k; ++have) r += "\r\n";
    r += content;
    return r;
}

Bytes joinCrLf(const std::vector<Bytes>& lines) {
    Bytes r;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) r += "\r\n";
        r += lines[i];
    }
    return r;
}

Bytes hex2(uint8_t b) {
    static const char* d = "0123456789abcdef";
    return Bytes{d[b >> 4], d[b & 15]};
}

bool readFileBytes(const std::string& path, Bytes& out, size_t limit) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.clear();
    char buf[65536];
    while (out.size() < limit) {
        f.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, limit - out.size())));
        const std::streamsize got = f.gcount();
        if (got <= 0) break;
        out.append(buf, static_cast<size_t>(got));
    }
    return true;
}

bool writeFileReplacing(const std::string& path, std::string_view content) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Flushing brings out write errors while the old file is still untouched; the enclosing
        // block then closes the stream before the rename.
        f.flush();
        if (!f) {
            f.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace tallobox
