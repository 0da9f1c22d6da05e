/*
 * Finds character boundaries in GBK text from byte ranges, and converts between GBK and UTF-8
 * through iconv. The three conversions share convert() and differ in their encodings, the
 * replacement text and how much input is skipped after an error.
 */
#include "GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace tallobox {

size_t gbkCharLength(std::string_view s, size_t i) {
    const auto lead = static_cast<uint8_t>(s[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= s.size()) return 1;
    const auto trail = static_cast<uint8_t>(s[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

Bytes cutGbk(std::string_view s, size_t maxBytes) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t w = gbkCharLength(s, i);
        // With maxBytes 2, an ASCII letter followed by a double-byte character gives just the
        // letter.
        if (i + w > maxBytes) break;
        i += w;
    }
    return Bytes(s.substr(0, i));
}

namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t utf8Length(uint8_t b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

// Runs iconv over the input. At a sequence it cannot convert it appends `replacement` and
// skips what skip() says. False when any replacement was made.
template <class Skip>
bool convert(const char* to, const char* from, std::string_view in, std::string& out, std::string_view replacement,
             Skip skip) {
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter the input is handed out unconverted, and the result is false.
        out.assign(in);
        return false;
    }
    bool clean = true;
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = buf.data();
        size_t room = buf.size();
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf.data(), static_cast<size_t>(dst - buf.data()));
        if (r == static_cast<size_t>(-1)) {
            // The output buffer was full, the input is not at fault: go on from where src now
            // stands.
            if (errno == E2BIG) continue;
            clean = false;
            out += replacement;
            // At least one byte is skipped each time, so the loop ends; the cap keeps a sequence
            // cut off at the end of the input from running past it.
            const size_t n = std::min(skip(static_cast<uint8_t>(*src)), left);
            src += n;
            left -= n;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return clean;
}

}  // namespace

bool gbkToUtf8(std::string_view gbk, std::string& utf8) {
    return convert("UTF-8", "GBK", gbk, utf8, "\xEF\xBF\xBD", [](uint8_t) { return size_t{1}; });
}

bool utf8Checked(std::string_view s, std::string& out) {
    return convert("UTF-8", "UTF-8", s, out, "\xEF\xBF\xBD", [](uint8_t) { return size_t{1}; });
}

Bytes utf8ToGbk(std::string_view utf8) {
    std::string out;
    // Skipping the whole sequence gives one question mark per character; skipping single bytes
    // would give four for a four-byte character.
    convert("GBK", "UTF-8", utf8, out, "?", utf8Length);
    return out;
}

}  // namespace tallobox
