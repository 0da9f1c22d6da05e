#pragma once
// The frame layout of the handheld link and the receive parser.
//
// From the base station:  STX [0x05 base] address control command payload ETX c1 c2
// To a handheld:          STX address control command payload ETX c1 c2
// The payload is GBK text whose lines are separated by 0x1C; c1 c2 are the XOR of every byte
// from STX to ETX as two hex digits, high nibble first (sent lower-case, read in either case).
#include "LinkText.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallobox {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t BasePrefix = 0x05;
constexpr uint8_t LineSeparator = 0x1C;
constexpr size_t MaxFrameBytes = 62;    // a frame to a handheld
constexpr size_t MaxPayloadBytes = 55;  // its payload
// A request whose payload grows past this without its ETX is dropped (frames from the base
// station have no limit of their own; a radio frame is far shorter).
constexpr size_t MaxRequestPayloadBytes = 1024;

// The answer text as a payload: every CR becomes 0x1C, every LF is dropped.
Bytes payloadFromText(std::string_view text);
// XOR of the bytes.
uint8_t xorChecksum(std::string_view bytes);
// A whole frame to a handheld: STX, address, control, command, payload, ETX and the checksum
// in two lower-case hex digits. Each header value is sent as its low byte.
Bytes buildFrame(int32_t address, int32_t control, int32_t command, std::string_view payload);

// The header of the frame being received; the parser writes it as the bytes arrive (the
// properties BaseAddress, PalmAddress, Control and Command read it).
struct FrameHeader {
    int32_t base = 0;
    int32_t palm = 0;
    int32_t control = 0;
    int32_t command = 0;
};

class FrameParser {
public:
    enum class Link {
        Serial,    // a checksum of 0, or 2 (STX left out), is accepted
        Emulator,  // only 0
    };
    explicit FrameParser(FrameHeader& header) : header_(header) {}

    // Feeds one byte. True when it completed an accepted frame; takeLines() then gives its
    // request lines.
    bool feed(uint8_t b, Link link = Link::Serial);
    // The request lines of the accepted frame: the payload split at each CR, LF dropped; an
    // empty payload gives one empty line.
    std::vector<Bytes> takeLines();

    int state() const { return state_; }
    uint8_t checksum() const { return checksum_; }
    bool prefixSeen() const { return prefix_; }
    const Bytes& payload() const { return payload_; }

private:
    FrameHeader& header_;
    int state_ = 0;
    uint8_t checksum_ = 0;
    bool prefix_ = false;
    Bytes payload_;
};

// Splits a received payload (with 0x1C already turned into CR LF) into request lines.
std::vector<Bytes> splitRequestPayload(std::string_view payload);

}  // namespace tallobox
