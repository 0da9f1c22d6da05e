#pragma once
// The answer files of the data folder: status.txt, the configuration (config.ini, config.txt,
// config21.txt) and the eleven list files that handhelds download one entry per request. The
// command table asks the installed AnswerFiles first for the commands that answer from a file,
// else raise their event; Missing raises the event. Plain C++ without Qt (the fuzz target
// builds it).
//
// List files are GBK text: line 1 the header with the entry count in its first bytes, entry i
// (from 0) on line i + 2, each entry a row of fixed-width fields. Widths count GBK bytes; a
// field never holds half a double-byte character.
#include "LinkText.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace tallobox {

class LinkCore;

// The configuration's verification text when config.ini holds no CheckInformation.
inline constexpr std::string_view DefaultCheckInformation = "00000";

// Lines longer than this are cut on reading (no field reaches past byte 200).
inline constexpr size_t MaxAnswerFileLineBytes = 4096;

class AnswerFiles {
public:
    enum class Result { Missing, Handled };
    virtual ~AnswerFiles() = default;
    // command: 0x15, 0x19, 0x41, 0x42, 0x44, 0x45, 0x46, 0x47, 0x49, 0x4A, 0x54, 0x55 or 0x56.
    // The request is the core's current one (header, request lines, current record, its
    // Version); an answer is written with core.input(). Missing only when the file is missing;
    // other errors (a request line that is not a number, an unreadable file) are thrown as
    // LinkError.
    virtual Result answer(uint8_t command, LinkCore& core);
};

// Reads fixed-width fields from one line, left to right. take(w) gives the characters that lie
// wholly inside the next w bytes (fewer at the end of the line) and moves on by w bytes, so
// the columns stay where the file has them even when a double-byte character straddles one.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : line_(line) {}
    Bytes take(size_t width);
    Bytes field(size_t width) { return trim(take(width)); }  // trimmed of blanks
    bool atEnd() const { return pos_ >= line_.size(); }

private:
    std::string_view line_;
    size_t pos_ = 0;   // column of the next field
    size_t scan_ = 0;  // a character boundary at or before pos_
};

// The lines of a file, read as they are needed: ended by CR LF, CR or LF; each cut to
// MaxAnswerFileLineBytes. next() gives false at the end of the file.
class FileLines {
public:
    explicit FileLines(const std::string& path) : in_(path, std::ios::binary) {}
    bool isOpen() const { return static_cast<bool>(in_.is_open()); }
    bool next(Bytes& line);

private:
    std::ifstream in_;
};

}  // namespace tallobox
