#pragma once
// Plain byte-text helpers of the handheld link core. Text on the link is GBK bytes held in
// std::string (`Bytes`); nothing here decodes it. No Qt: the fuzz target builds these files alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tallobox {

using Bytes = std::string;

// An error inside the handling of a frame or an answer: the caller logs "数据处理出错".
struct LinkError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The integer value of a text as the original's StrToInt reads it: leading blanks, an optional
// sign, then decimal digits, or hexadecimal ones after "$", "0x" or "x"; nothing may follow, and
// the value must fit 32 bits. Empty when the text is not such a number.
std::optional<int32_t> toInt(std::string_view text);
// The same, throwing LinkError when the text is not a number.
int32_t strToInt(std::string_view text);
// The integer value, or `fallback` when the text is not a number.
int32_t toIntDef(std::string_view text, int32_t fallback);

// Blanks and control characters (bytes up to 0x20) cut from both ends, as Trim does.
Bytes trim(std::string_view text);
// ASCII letters lower-cased, every other byte unchanged (as LowerCase does).
Bytes lowerAscii(std::string_view text);

// The lines of an answer text as a string list reads them: a line ends at CR LF, a lone CR or a
// lone LF; a line break at the very end does not start another line; an empty text has no lines.
std::vector<Bytes> textLines(std::string_view text);

// Where each line of textLines lies in the text: [begin, end) of its content.
struct LineSpan {
    size_t begin;
    size_t end;
};
std::vector<LineSpan> textLineSpans(std::string_view text);

// Replaces the content of line k (from 1) of a text, keeping every other byte. A text with fewer
// lines gets empty lines added (joined by CR LF) up to line k.
Bytes replaceLine(std::string_view text, size_t k, std::string_view content);

// Joins lines with CR LF between them.
Bytes joinCrLf(const std::vector<Bytes>& lines);

// Two lower-case hex digits of a byte.
Bytes hex2(uint8_t b);

// Reads at most `limit` bytes of a file; false when it cannot be opened.
bool readFileBytes(const std::string& path, Bytes& out, size_t limit = SIZE_MAX);
// Writes a file beside `path` and renames it over it; false (and nothing changed) on failure.
bool writeFileReplacing(const std::string& path, std::string_view content);

}  // namespace tallobox
