/*
 * Decodes an ini file once into UTF-8 lines, then searches those lines from the top for each value
 * asked for. Trimming and comparing work on the UTF-8 text, and only the value found is turned
 * back into GBK. The trimming helpers return views into the text they are given, so that text must
 * outlive them.
 */
#include "IniText.h"

#include "GbkText.h"

namespace tallobox {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The blanks that trimming removes: ASCII white space, and the Unicode spaces U+0085, U+00A0
// and U+3000.
size_t blankAt(std::string_view s, size_t i) {
    // The result is the length of the blank in bytes, or 0 when there is none; i must lie inside
    // s.
    const auto b = static_cast<uint8_t>(s[i]);
    if (b == ' ' || (b >= 0x09 && b <= 0x0D)) return 1;
    const std::string_view rest = s.substr(i);
    if (rest.starts_with("\xC2\x85") || rest.starts_with("\xC2\xA0")) return 2;
    if (rest.starts_with("\xE3\x80\x80")) return 3;
    return 0;
}

size_t blankBefore(std::string_view s, size_t end) {
    // One byte is enough to recognise an ASCII blank, as such bytes never occur inside a longer
    // UTF-8 character. Only the result 1 counts, since a longer blank starting here would reach
    // past end.
    if (end >= 1 && blankAt(s, end - 1) == 1) return 1;
    if (end >= 2 && (s.substr(end - 2, 2) == "\xC2\x85" || s.substr(end - 2, 2) == "\xC2\xA0")) return 2;
    if (end >= 3 && s.substr(end - 3, 3) == "\xE3\x80\x80") return 3;
    return 0;
}

// A text of blanks only gives an empty view: the first loop brings b up to e and the second does
// not run.
std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e) {
        const size_t n = blankAt(s, b);
        if (n == 0) break;
        b += n;
    }
    while (e > b) {
        const size_t n = blankBefore(s, e);
        if (n == 0) break;
        e -= n;
    }
    return s.substr(b, e - b);
}

bool sameName(std::string_view a, std::string_view b) { return lowerAscii(a) == lowerAscii(b); }

// Whatever follows the bracket is ignored, so "[ Net ] x" is the header "Net". A null name asks
// only for the test.
bool isHeader(std::string_view line, std::string_view* name) {
    const std::string_view t = trimmed(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t end = t.find(']');
    if (end == std::string_view::npos) return false;
    if (name) *name = trimmed(t.substr(1, end - 1));
    return true;
}

// The file's text as UTF-8, decoded as the program's ini files are.
std::string decodeFile(std::string_view bytes) {
    std::string text;
    // After a byte-order mark: UTF-8, broken sequences read as U+FFFD (so damaged values read
    // as missing).
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        utf8Checked(bytes.substr(3), text);
        return text;
    }
    // GBK is tried first, so bytes that are valid in both encodings are read as GBK.
    if (gbkToUtf8(bytes, text)) return text;
    std::string utf8;
    if (utf8Checked(bytes, utf8)) return utf8;
    return text;
}

}  // namespace

IniText::IniText(std::string_view fileBytes) {
    const std::string text = decodeFile(fileBytes);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = pos;
        while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
        lines_.emplace_back(text.substr(pos, e - pos));
        // An ending at the very end adds no empty line: for "a=1" CR LF, pos becomes 5, the size
        // of the text, and the loop stops.
        if (e + 1 < text.size() && text[e] == '\r' && text[e + 1] == '\n') ++e;
        pos = e + 1;
    }
}

std::optional<Bytes> IniText::value(std::string_view section, std::string_view name) const {
    const std::string_view wantSection = trimmed(section);
    const std::string_view wantName = trimmed(name);
    size_t s = 0;
    for (; s < lines_.size(); ++s) {
        std::string_view n;
        if (isHeader(lines_[s], &n) && sameName(n, wantSection)) break;
    }
    if (s >= lines_.size()) return std::nullopt;
    for (size_t i = s + 1; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        // Even a header with the same name ends the search, so a repeated section is not looked
        // at.
        if (isHeader(line, nullptr)) break;
        if (trimmed(line).starts_with(';')) continue;
        // The first sign splits the line: "a=b=c" has the value "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (!sameName(trimmed(line.substr(0, eq)), wantName)) continue;
        const std::string_view v = trimmed(line.substr(eq + 1));
        // A damaged value ends the search at once; a later line of the same name is not tried.
        if (v.find(Replacement) != std::string_view::npos) return std::nullopt;
        return utf8ToGbk(v);
    }
    return std::nullopt;
}

Bytes IniText::read(std::string_view section, std::string_view name, std::string_view fallback) const {
    const auto v = value(section, name);
    // An existing but empty value, as in "name=", is returned empty; the fallback stands in only
    // for a missing or damaged one.
    return v ? *v : Bytes(fallback);
}

}  // namespace tallobox
