/*
 * Keeps the table of handheld records and turns it into the text of a state file and back. Saving
 * writes a fixed run of eleven lines for each of the first 255 records, and loading walks the same
 * run by position, so both sides must change together. Loading brings back only part of a record:
 * the command, the sequence number and the stored answer start afresh.
 */
#include "HandheldState.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tallobox {

int32_t HandheldRecord::version() const {
    const int32_t v = toIntDef(VersionText, 0);
    return v == 0 ? 10 : v;
}

void initialiseTable(HandheldTable& table) {
    for (HandheldRecord& r : table) {
        r.ReplyAddress = 0;
        r.LastCommand = 0;
        r.ReplyControl = 0;
        r.ReplyBase = 0;
        r.LastItemKey = 0;
        r.VersionText = "0";
        r.WaiterText.clear();
        r.VacantType.clear();
        r.StoredReply.clear();
        r.LastSequence = 512;
        r.ReplyMatchesRequest = false;
    }
}

namespace {

// Lines of a text file: ended by CR LF, LF or CR.
class LineReader {
public:
    explicit LineReader(std::string_view s) : s_(s) {}
    Bytes next() {
        // Past the end this keeps returning empty lines, so a short file leaves the later records
        // with empty texts.
        if (pos_ >= s_.size()) return {};
        size_t e = pos_;
        while (e < s_.size() && s_[e] != '\r' && s_[e] != '\n') ++e;
        Bytes line(s_.substr(pos_, e - pos_));
        if (e < s_.size()) {
            // CR LF counts as one ending; otherwise an empty line would follow each line and shift
            // the fields of the record.
            if (s_[e] == '\r' && e + 1 < s_.size() && s_[e + 1] == '\n') ++e;
            ++e;
        }
        pos_ = e;
        return line;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

void loadPrePack(std::string_view content, HandheldTable& table) {
    if (content.empty()) return;
    LineReader in(content);
    for (size_t i = 0; i < PrePackRecords; ++i) {
        HandheldRecord& r = table[i];
        // The leading "0" turns an empty or missing line into "0", and "12" into "012", which is
        // still 12.
        r.ReplyAddress = toIntDef("0" + in.next(), 0);
        r.VersionText = in.next();
        r.WaiterText = in.next();
        // Passes over the four saved numbers from LastCommand to LastSequence, so that the next
        // line read is AccountText.
        for (int k = 0; k < 4; ++k) in.next();
        r.LastCommand = 0;
        r.ReplyControl = 0;
        r.ReplyBase = 0;
        r.LastSequence = 0;
        r.AccountText = in.next();
        r.VacantType = in.next();
        r.TableText = in.next();
        // Passes over the stored answer, the eleventh line; without this the next record would
        // start one line early.
        in.next();
        r.StoredReply.clear();
        r.ReplyMatchesRequest = false;
        r.LastItemKey = 0;
    }
}

Bytes savePrePack(const HandheldTable& table) {
    Bytes out;
    out.reserve(PrePackRecords * 64);
    auto line = [&out](std::string_view s) {
        out += s;
        out += "\r\n";
    };
    for (size_t i = 0; i < PrePackRecords; ++i) {
        const HandheldRecord& r = table[i];
        line(std::to_string(r.ReplyAddress));
        line(r.VersionText);
        line(r.WaiterText);
        line(std::to_string(r.LastCommand));
        line(std::to_string(r.ReplyControl));
        line(std::to_string(r.ReplyBase));
        line(std::to_string(r.LastSequence));
        line(r.AccountText);
        line(r.VacantType);
        line(r.TableText);
        // Works on a copy, so the replacements below do not change the answer held in the table.
        Bytes reply = r.StoredReplySecret ? Bytes() : r.StoredReply;
        for (char& c : reply) {
            // An answer of several lines has to stay on one line here, because the loader counts
            // lines: "A" CR LF "B" is written as "A" 0x0E 0x0B "B".
            if (c == '\r')
                c = 0x0E;
            else if (c == '\n')
                c = 0x0B;
        }
        line(reply);
    }
    return out;
}

bool loadPrePackFile(const std::string& path, HandheldTable& table) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::ofstream create(path, std::ios::binary);  // a failure is ignored
        return static_cast<bool>(create);
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // The whole file is read before the table is touched.
    const Bytes content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    loadPrePack(content, table);
    return true;
}

bool savePrePackFile(const std::string& path, const HandheldTable& table) {
    return writeFileReplacing(path, savePrePack(table));
}

}  // namespace tallobox
