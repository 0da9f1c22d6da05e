#pragma once
// config.ini of the data folder read by the rules of the program's ini files (platform
// IniFile): GBK, or UTF-8 after a byte-order mark or when the bytes are not GBK but are UTF-8;
// lines end at CR LF, CR or LF; "[name]" starts a section, "name=value" is a value, lines
// starting with ';' are comments; names compare without regard to letter case and are trimmed,
// as values are; the first section of a name counts. Values come back as GBK bytes. Plain C++,
// so that the fuzz target covers it.
#include "LinkText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallobox {

class IniText {
public:
    explicit IniText(std::string_view fileBytes);
    // The value in GBK, or empty when the section or the name is missing, or the value's bytes
    // were not valid text.
    std::optional<Bytes> value(std::string_view section, std::string_view name) const;
    Bytes read(std::string_view section, std::string_view name, std::string_view fallback) const;

private:
    std::vector<std::string> lines_;  // UTF-8
};

}  // namespace tallobox
