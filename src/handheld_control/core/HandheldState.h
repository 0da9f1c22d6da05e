#pragma once
// The per-handheld state table and its file pre_pack.dat.
#include "LinkText.h"

#include <array>
#include <cstdint>
#include <string>

namespace tallobox {

// One handheld's record: fields 0 to 13 in the order of the file; texts are GBK bytes.
struct HandheldRecord {
    int32_t ReplyAddress = 0;
    Bytes VersionText = "0";
    Bytes WaiterText;
    int32_t LastCommand = 0;
    int32_t ReplyControl = 0;
    int32_t ReplyBase = 0;
    int32_t LastSequence = 512;
    Bytes AccountText;
    Bytes VacantType;
    Bytes TableText;
    Bytes StoredReply;
    int64_t LastItemKey = 0;  // n + 100 of the last item frame; 64 bits so no n overflows it
    int32_t AckedItem = 0;
    Bytes StoredItemReply;

    // Not in the original and not in the file: true while StoredReply is the answer the
    // handheld's last tracked request (a protected command or an item frame) got while it was
    // being handled. A repeat is answered from StoredReply only then; otherwise the first try
    // got no answer (or another request's answer was stored since) and the repeat goes to the
    // host again.
    bool ReplyMatchesRequest = false;
    // Not in the file either: StoredReply answers a configuration request or a password change;
    // its line in pre_pack.dat is left empty (nothing reads it back).
    bool StoredReplySecret = false;

    // The terminal version: the integer value of VersionText; 10 when it is 0 or not a number.
    int32_t version() const;
};

constexpr size_t HandheldCount = 256;
constexpr size_t PrePackRecords = 255;  // record 255 is neither written nor read
constexpr size_t PrePackLinesPerRecord = 11;

using HandheldTable = std::array<HandheldRecord, HandheldCount>;

// Initialisation at creation: every record to its initial values.
void initialiseTable(HandheldTable& table);

// Loads the file's content into the table (records 0 to 254): ReplyAddress, VersionText,
// WaiterText, AccountText, VacantType and TableText from their lines; LastCommand,
// ReplyControl, ReplyBase, LastSequence and LastItemKey become 0 and StoredReply empty;
// AckedItem and StoredItemReply stay. Lines missing at the end read as empty; a line 1 that is
// not a number reads as 0. An empty content changes nothing.
void loadPrePack(std::string_view content, HandheldTable& table);
// The file's content: records 0 to 254, 11 lines each ending in CR LF; in the 11th line (the
// stored answer) every CR is written as 0x0E and every LF as 0x0B.
Bytes savePrePack(const HandheldTable& table);

// File access. load: a missing file is created empty; unreadable files change nothing.
// save: writes a temporary file beside it and renames it over the old one. False on failure.
bool loadPrePackFile(const std::string& path, HandheldTable& table);
bool savePrePackFile(const std::string& path, const HandheldTable& table);

}  // namespace tallobox
