#include "AnswerFiles.h"

#include "GbkText.h"
#include "IniText.h"
#include "LinkCore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace tallobox {

// Take width 4 on three ASCII letters followed by a double-byte character: the first call returns
// the letters and leaves scan_ at 3 and pos_ at 4. The next call moves scan_ to 5 and reads from
// there, though its column still ends where the file has it.
Bytes FieldReader::take(size_t width) {
    const size_t begin = pos_;
    const size_t end = std::min(line_.size(), begin + width);
    Bytes out;
    // Characters that start before the column (the tail of one that straddles it) are skipped.
    while (scan_ < line_.size() && scan_ < begin) scan_ += gbkCharLength(line_, scan_);
    while (scan_ < end) {
        const size_t w = gbkCharLength(line_, scan_);
        if (scan_ + w > end) break;  // straddles the next column: in neither field
        out.append(line_.substr(scan_, w));
        scan_ += w;
    }
    pos_ = begin + width;
    return out;
}

// A last line without a line end is still returned, and a line end at the very end of the file
// adds no empty line after it.
bool FileLines::next(Bytes& line) {
    line.clear();
    std::streambuf* sb = in_.rdbuf();
    if (!in_.is_open() || !sb) return false;
    int c = sb->sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    for (; c != std::char_traits<char>::eof(); c = sb->sbumpc()) {
        if (c == '\r') {
            // Takes the LF of a CR LF pair along, or the next call would return an empty line for
            // it.
            if (sb->sgetc() == '\n') sb->sbumpc();
            break;
        }
        if (c == '\n') break;
        // Bytes past the limit are read and dropped, so the next call still starts at the next
        // line.
        if (line.size() < MaxAnswerFileLineBytes) line += static_cast<char>(c);
    }
    return true;
}

namespace {

using Result = AnswerFiles::Result;
// An entry's answer from its line, or none.
using EntryFn = std::function<std::optional<Bytes>(int32_t i, FieldReader& r)>;

// The answers of 0xF2 requests are built in a text of at most this many bytes.
constexpr size_t MaxF2AnswerBytes = 100;

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

Bytes numbered(int32_t i, std::vector<Bytes> fields) {
    fields.insert(fields.begin(), std::to_string(i));
    return joinCrLf(fields);
}

Bytes requestLine1(const LinkCore& core) { return core.lines.empty() ? Bytes() : core.lines.front(); }

// A list file: the count for control 0xFF, else entry i of request line 1. With `onHeader`
// (smell.txt) the header is read whole and handed to it first, and i entries are skipped after
// it; otherwise i + 1 lines are skipped (none for a negative i).
Result listAnswer(LinkCore& core, const std::string& path, size_t countWidth, const EntryFn& entry,
                  const std::function<void(const Bytes& header)>& onHeader = {}) {
    if (!exists(path)) return Result::Missing;
    FileLines f(path);
    if (!f.isOpen()) throw LinkError("answer file cannot be read");
    Bytes line;
    if (core.header.control == 0xFF) {
        f.next(line);
        core.input(FieldReader(line).field(countWidth));
        return Result::Handled;
    }
    const int32_t i = strToInt(requestLine1(core));
    int64_t skip;
    if (onHeader) {
        f.next(line);
        onHeader(line);
        skip = i > 0 ? i : 0;
    } else {
        skip = i >= 0 ? int64_t{i} + 1 : 0;
    }
    bool more = true;
    for (int64_t k = 0; k < skip && more; ++k) more = f.next(line);
    // An index past the last entry becomes an empty line; the entry function still runs and sees
    // empty fields.
    if (!more || !f.next(line)) line.clear();
    FieldReader r(line);
    // No value means that nothing is input, yet the request counts as handled. An empty text is
    // different: it is input as an empty answer.
    if (const auto text = entry(i, r)) core.input(*text);
    return Result::Handled;
}

// Up to `count` groups of fields of the given widths, until the line ends.
std::vector<Bytes> fieldsToLineEnd(FieldReader& r, size_t count, std::initializer_list<size_t> widths) {
    std::vector<Bytes> out;
    // The end is checked only before a group, so a group once begun is completed, with empty
    // fields if need be. With widths 10 and 4 and 12 bytes left, the second field gets the last 2
    // bytes and the loop ends.
    for (size_t n = 0; n < count && !r.atEnd(); ++n)
        for (size_t w : widths) out.push_back(r.field(w));
    return out;
}

// The braces matter: an initializer list is evaluated left to right, so the fields are read in
// column order. Together they take 62 bytes.
std::vector<Bytes> sixPluFields(FieldReader& r) {
    return {r.field(8), r.field(20), r.field(10), r.field(4), r.field(10), r.field(10)};
}

// plu.txt, by control byte and version.
std::optional<Bytes> pluEntry(int32_t i, FieldReader& r, int32_t control, int32_t v) {
    if (control == 0xF1) {
        if (v < 20) {
            std::vector<Bytes> f{r.field(8), r.field(20), r.field(10), r.field(4)};
            return numbered(i, f);
        }
        if (v <= 29) {
            std::vector<Bytes> f = sixPluFields(r);
            // The flag tells whether anything but blanks stands in the 100 bytes after the first
            // 62, the part that an 0xF2 request of the same version reads as 8-byte fields.
            f.push_back(r.atEnd() ? "0" : trim(r.take(100)).empty() ? "0" : "1");
            return numbered(i, f);
        }
        if (v <= 39) sixPluFields(r);  // read, not answered
        if (v == 50) return numbered(i, {r.field(8), r.field(20)});
        return std::nullopt;
    }
    if (control == 0xF2) {
        if (v >= 20 && v <= 29) {
            sixPluFields(r);
            // Ten full fields make 80 bytes; the number and the line ends come on top and can pass
            // the limit, so the tail may be cut.
            return cutGbk(numbered(i, fieldsToLineEnd(r, 10, {8})), MaxF2AnswerBytes);
        }
        if (v == 50) {
            r.field(8);
            r.field(20);
            return cutGbk(numbered(i, fieldsToLineEnd(r, 5, {10, 4})), MaxF2AnswerBytes);
        }
        if (v >= 30 && v <= 39) sixPluFields(r);
        // Other versions get an empty answer here, while the 0xF1 branch gives them none at all.
        return Bytes();
    }
    return std::nullopt;
}

// NewPlu.txt, by control byte and version.
std::optional<Bytes> newPluEntry(int32_t i, FieldReader& r, int32_t control, int32_t v) {
    if (control == 0xF1) {
        // The layout depends on the version: below 50 the lower-cased field starts at byte 42, for
        // version 50 at byte 28.
        if (v < 50) {
            std::vector<Bytes> f{r.field(8), r.field(20), r.field(10), r.field(4), lowerAscii(r.field(8))};
            return numbered(i, f);
        }
        if (v == 50) {
            std::vector<Bytes> f{r.field(8), r.field(20), lowerAscii(r.field(8))};
            return numbered(i, f);
        }
        return std::nullopt;
    }
    if (control == 0xF2 && v == 50) {
        r.field(8);
        r.field(20);
        r.field(8);
        return cutGbk(numbered(i, fieldsToLineEnd(r, 5, {10, 4})), MaxF2AnswerBytes);
    }
    return std::nullopt;
}

// The file name of the free tables of a type: a type that could leave the data folder, or that
// is not GBK text, names no file.
std::optional<std::string> vacantFileName(const Bytes& type) {
    const Bytes t = trim(type);
    // The length 3 is given because the set ends with a NUL, which a plain C string would drop.
    if (t.find_first_of(std::string_view("/\\\0", 3)) != Bytes::npos || t.find("..") != Bytes::npos)
        return std::nullopt;
    std::string utf8;
    if (!gbkToUtf8(t, utf8)) return std::nullopt;
    return "vacant" + utf8 + ".txt";
}

Result statusAnswer(LinkCore& core) {
    const std::string path = core.dataFile("status.txt");
    if (!exists(path)) return Result::Missing;
    FileLines f(path);
    if (!f.isOpen()) throw LinkError("status.txt cannot be read");
    std::vector<Bytes> ls;
    Bytes line;
    while (ls.size() < 10 && f.next(line)) ls.push_back(line);
    core.input(joinCrLf(ls));
    return Result::Handled;
}

// The configuration values of config.ini with their defaults.
struct IniKey {
    const char* name;
    const char* fallback;
};
const IniKey kCompany{"Company", "\xE1\xB0\xCD\xA1\xB4\xF3\xBE\xC6\xB5\xEA"};  // 岚汀大酒店
const IniKey kPassword{"Password", "47102935"};
const IniKey kCheck{"CheckInformation", nullptr};  // DefaultCheckInformation

Result configAnswer(LinkCore& core) {
    const int32_t v = core.version();
    const std::string ini = core.dataFile("config.ini");
    if (exists(ini)) {
        Bytes content;
        if (!readFileBytes(ini, content, 1 << 20)) throw LinkError("config.ini cannot be read");
        const IniText t(content);
        const char* section = v <= 20 ? "config1x" : "config21";
        auto get = [&](const IniKey& k) {
            return t.read(section, k.name, k.fallback ? std::string_view(k.fallback) : DefaultCheckInformation);
        };
        auto value = [&](const char* name, const char* fallback) { return t.read(section, name, fallback); };
        if (v <= 20) {
            core.input(
                joinCrLf({get(kCompany), get(kPassword), value("Language", "0"), value("Timeout", "2"), get(kCheck),
                          value("DisplayNote", "1"), value("Demo", "0"), value("OrderWith", "1"), value("Beep", "1"),
                          value("Layout", "0"), value("CanTakeoffOrOn", "0"), value("DisplayGroup", "0")}));
        } else {
            static const IniKey flags[] = {
                {"Beep", "1"},
                {"Language", "0"},
                {"Timeout", "2"},
                {"DisplayNote", "1"},
                {"Demo", "0"},
                {"OrderWith", "1"},
                {"Layout", "0"},
                {"CanTakeoffOrOn", "0"},
                {"Separator", ","},
                {"AutoUpdateOnSelect", "1"},
                {"AutoUpdateOnOpen", "0"},
                {"DisplayTax", "0"},
                {"Calculate", "0"},
                {"DisplayGroup", "0"},
                {"DetailWhenOrder", "0"},
                {"DisplayTheSecondNumber", "0"},
            };
            Bytes last;
            // The values are joined without separators, so their order is the format: all defaults
            // give 10210100,1000000. A value longer than one character shifts those after it.
            for (const IniKey& k : flags) last += value(k.name, k.fallback);
            core.input(joinCrLf({get(kCompany), get(kPassword), get(kCheck), last}));
        }
        return Result::Handled;
    }
    // This range applies to the text files only: versions from 30 on read config.txt, though
    // config.ini serves them from section config21.
    const bool v21 = v >= 20 && v <= 29;
    const std::string path = core.dataFile(v21 ? "config21.txt" : "config.txt");
    if (!exists(path)) return Result::Missing;
    FileLines f(path);
    if (!f.isOpen()) throw LinkError("configuration file cannot be read");
    static const std::vector<size_t> widths1x = {20, 8, 2, 2, 8, 2, 2, 2, 2, 2, 2, 2};
    static const std::vector<size_t> widths21 = {20, 8, 8, 64};
    std::vector<Bytes> out;
    Bytes line;
    for (size_t w : v21 ? widths21 : widths1x) {
        // A file that ends early still gives the full number of fields, the rest of them empty.
        if (!f.next(line)) line.clear();
        out.push_back(FieldReader(line).field(w));
    }
    core.input(joinCrLf(out));
    return Result::Handled;
}

}  // namespace

AnswerFiles::Result AnswerFiles::answer(uint8_t command, LinkCore& core) {
    const int32_t control = core.header.control;
    const int32_t v = core.version();
    auto list = [&core](const char* name, size_t countWidth, const EntryFn& entry) {
        return listAnswer(core, core.dataFile(name), countWidth, entry);
    };
    switch (command) {
        case 0x15:
            return statusAnswer(core);
        case 0x19:
            return configAnswer(core);
        case 0x49:
        case 0x4A:
            return list(command == 0x49 ? "Reason.txt" : "note.txt", 3, [](int32_t i, FieldReader& r) {
                return numbered(i, {r.field(3), r.field(20)});
            });
        case 0x47:
            return list("table.txt", 20, [v](int32_t i, FieldReader& r) {
                std::vector<Bytes> f{r.field(4), r.field(20), r.field(10), r.field(10), r.field(10)};
                return numbered(i, v >= 20 ? f : std::vector<Bytes>{f[0], "1"});
            });
        case 0x46: {
            // Both functions below share this by reference. listAnswer() calls the header function
            // before the entry function, so the width is settled by the time a row is cut.
            size_t codeWidth = 3;
            return listAnswer(
                core, core.dataFile("smell.txt"), 8,
                [&codeWidth](int32_t i, FieldReader& r) {
                    const Bytes code = r.field(codeWidth);
                    return numbered(i, {code, r.field(20)});
                },
                [&codeWidth](const Bytes& header) {
                    FieldReader h(header);
                    h.take(8);
                    // The 8 bytes after the count choose the width of the first field in each row:
                    // a number other than 0 means 8, otherwise it is 3.
                    codeWidth = toIntDef(h.field(8), 0) != 0 ? 8 : 3;
                });
        }
        case 0x54: {
            const auto name = vacantFileName(core.current().VacantType);
            if (!name) return Result::Missing;
            return list(name->c_str(), 6, [](int32_t i, FieldReader& r) {
                std::vector<Bytes> f{r.field(4), r.field(20), "1"};
                return numbered(i, f);
            });
        }
        case 0x56:
            return list("book.txt", 20, [](int32_t i, FieldReader& r) {
                const Bytes table = r.field(4);
                const Bytes f2 = r.field(20);
                return numbered(i, {table, f2, "1", "0", r.field(20)});
            });
        case 0x55:
            return list("search.txt", 20, [](int32_t i, FieldReader& r) {
                std::vector<Bytes> f{r.field(4), r.field(20), "1"};
                return numbered(i, f);
            });
        case 0x45:
        case 0x41:
            return list(command == 0x45 ? "index.txt" : "s_index.txt", 8, [command](int32_t i, FieldReader& r) {
                const Bytes first = r.field(8);
                const Bytes second = r.field(8);
                // The lower-cased field leads in both answers: it is the first column of index.txt
                // but the second of s_index.txt.
                return command == 0x45 ? numbered(i, {lowerAscii(first), second})
                                       : numbered(i, {lowerAscii(second), first});
            });
        case 0x44:
            return list("plu.txt", 100, [control, v](int32_t i, FieldReader& r) { return pluEntry(i, r, control, v); });
        case 0x42:
            return list("NewPlu.txt", 8,
                        [control, v](int32_t i, FieldReader& r) { return newPluEntry(i, r, control, v); });
        default:
            return Result::Missing;
    }
}

}  // namespace tallobox
