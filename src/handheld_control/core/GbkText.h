#pragma once
// GBK bytes in the link core: character boundaries, cuts at a boundary, and the conversions
// to and from UTF-8 that file names and config.ini need (through iconv; no Qt).
#include "LinkText.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tallobox {

// Bytes the character at s[i] takes: 2 for a lead byte (0x81 to 0xFE) followed by a trail byte
// (0x40 to 0xFE, not 0x7F), else 1. A broken pair counts as two one-byte characters.
size_t gbkCharLength(std::string_view s, size_t i);
// The longest prefix of at most maxBytes bytes that does not end in half a character.
Bytes cutGbk(std::string_view s, size_t maxBytes);

// GBK -> UTF-8. Bytes that are not GBK become U+FFFD; false when there was any.
bool gbkToUtf8(std::string_view gbk, std::string& utf8);
// UTF-8 -> UTF-8 with every broken sequence as U+FFFD; false when there was any.
bool utf8Checked(std::string_view s, std::string& out);
// UTF-8 -> GBK. A character GBK cannot hold, or a broken sequence, becomes '?'.
Bytes utf8ToGbk(std::string_view utf8);

}  // namespace tallobox
