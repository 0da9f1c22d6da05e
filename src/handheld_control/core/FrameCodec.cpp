/*
 * Builds frames for handhelds and takes received ones apart byte by byte. FrameParser::feed() is a
 * state machine that fills the caller's header and its own payload as bytes arrive, and returns
 * true on the last checksum digit of an accepted frame. takeLines() must then be called before the
 * next STX, which clears the payload.
 */
#include "FrameCodec.h"

namespace tallobox {

namespace {
int hexValue(uint8_t b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}
}  // namespace

Bytes payloadFromText(std::string_view text) {
    Bytes r;
    r.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            r += static_cast<char>(LineSeparator);
        else if (c != '\n')
            r += c;
    }
    return r;
}

uint8_t xorChecksum(std::string_view bytes) {
    uint8_t x = 0;
    for (char c : bytes) x ^= static_cast<uint8_t>(c);
    return x;
}

Bytes buildFrame(int32_t address, int32_t control, int32_t command, std::string_view payload) {
    Bytes f;
    // Seven bytes surround the payload: STX, three header bytes, ETX and two digits.
    f.reserve(payload.size() + 7);
    f += static_cast<char>(STX);
    f += static_cast<char>(static_cast<uint8_t>(address));
    f += static_cast<char>(static_cast<uint8_t>(control));
    f += static_cast<char>(static_cast<uint8_t>(command));
    f += payload;
    f += static_cast<char>(ETX);
    // The sum is taken before the digits are added. Address 1, control 0, command 0x15 and no
    // payload give 02 ^ 01 ^ 00 ^ 15 ^ 03 = 15 in hex, sent as the digits 1 and 5.
    f += hex2(xorChecksum(f));
    return f;
}

bool FrameParser::feed(uint8_t b, Link link) {
    // 1. STX outside the checksum digits starts a new frame.
    if (b == STX && state_ != 4 && state_ != 5) {
        state_ = 0;
        prefix_ = false;
        header_.base = 0;
        payload_.clear();
        checksum_ = STX;
        return false;
    }
    // 2. Header and payload bytes count in the checksum.
    if ((state_ & 0x7F) < 4) checksum_ ^= b;
    switch (state_) {
        // State 128 means that the prefix was seen and the base address is next; after it the
        // state returns to 0 for the handheld's address.
        case 0:
        case 128:
            if (b == BasePrefix) {
                prefix_ = true;
                state_ = 128;
            } else if (state_ == 128) {
                header_.base = b;
                state_ = 0;
            } else {
                header_.palm = b;
                state_ = 1;
            }
            return false;
        case 1:
            header_.control = b;
            state_ = 2;
            return false;
        case 2:
            header_.command = b;
            state_ = 3;
            return false;
        case 3:
            if (b == ETX) {
                state_ = 4;
            } else if (b == LineSeparator) {
                payload_ += "\r\n";
            } else {
                payload_ += static_cast<char>(b);
            }
            // Counted as stored, so each separator weighs two bytes.
            if (payload_.size() > MaxRequestPayloadBytes) {
                // Oversized: drop the frame and wait for the next STX.
                payload_.clear();
                state_ = 6;
            }
            return false;
        case 4: {
            const int v = hexValue(b);
            // Folding the received digits into the running XOR leaves 0 when they match: 0x15
            // becomes 0x05 with the digit 1, then 0 with the digit 5.
            if (v >= 0) checksum_ ^= static_cast<uint8_t>(v << 4);
            state_ = 5;
            return false;
        }
        case 5: {
            const int v = hexValue(b);
            if (v >= 0) checksum_ ^= static_cast<uint8_t>(v);
            state_ = 6;
            // A sender that left STX out of its sum differs by exactly STX, so 2 remains.
            return checksum_ == 0 || (link == Link::Serial && checksum_ == 2);
        }
        default:
            // 6 and above: wait for the next STX.
            return false;
    }
}

std::vector<Bytes> splitRequestPayload(std::string_view payload) {
    std::vector<Bytes> lines;
    Bytes cur;
    for (char c : payload) {
        if (c == '\r') {
            lines.push_back(std::move(cur));
            // A moved-from string has no guaranteed content, so it is emptied explicitly.
            cur.clear();
        } else if (c != '\n') {
            cur += c;
        }
    }
    lines.push_back(std::move(cur));
    return lines;
}

std::vector<Bytes> FrameParser::takeLines() {
    std::vector<Bytes> lines = splitRequestPayload(payload_);
    payload_.clear();
    return lines;
}

}  // namespace tallobox
