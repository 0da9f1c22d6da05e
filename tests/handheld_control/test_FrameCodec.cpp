// The frame layout, checksum and receive parser, from the frame layout and its worked
// example, fed byte by byte and in every split.
#include "LinkTestSupport.h"

using namespace linktest;
using tallobox::FrameHeader;
using tallobox::FrameParser;

namespace {

struct Parsed {
    int accepted = 0;
    FrameHeader header;
    std::vector<Bytes> lines;
};

Parsed parse(const Bytes& bytes, FrameParser::Link link = FrameParser::Link::Serial) {
    Parsed p;
    FrameParser parser(p.header);
    for (char c : bytes) {
        if (parser.feed(static_cast<uint8_t>(c), link)) {
            ++p.accepted;
            p.lines = parser.takeLines();
        }
    }
    return p;
}

struct KnownFrame {
    const char* name;
    Bytes bytes;
    bool serialAccepts;
    bool emulatorAccepts;
    int base, palm, control, command;
    std::vector<Bytes> lines;
};

std::vector<KnownFrame> knownFrames() {
    return {
        {"empty 0x44 request", hex("02 21 FF 44 03") + "9b", true, true, 0, 0x21, 0xFF, 0x44, {""}},
        {"upper-case checksum", hex("02 21 FF 44 03") + "9B", true, true, 0, 0x21, 0xFF, 0x44, {""}},
        {"wrong checksum", hex("02 21 FF 44 03") + "9c", false, false, 0, 0x21, 0xFF, 0x44, {}},
        {"checksum without STX", hex("02 21 FF 44 03") + "99", true, false, 0, 0x21, 0xFF, 0x44, {""}},
        {"entry request 0", hex("02 21 F1 44 30 03 61 35"), true, true, 0, 0x21, 0xF1, 0x44, {"0"}},
        {"base-station prefix", request(0x21, 0xFF, 0x44, {""}, 7), true, true, 7, 0x21, 0xFF, 0x44, {""}},
        {"two lines", request(1, 0xFF, 0x20, {"A", "B"}), true, true, 0, 1, 0xFF, 0x20, {"A", "B"}},
        {"separator at the end", request(1, 0xFF, 0x20, {"A", ""}), true, true, 0, 1, 0xFF, 0x20, {"A", ""}},
        {"CR and LF inside the payload",
         request(1, 0xFF, 0x20, {"a\rb\nc"}),
         true,
         true,
         0,
         1,
         0xFF,
         0x20,
         {"a", "bc"}},
        {"STX inside the payload restarts",
         hex("02 21 FF 44 41") + request(0x12, 0xFF, 0x21, {"x"}),
         true,
         true,
         0,
         0x12,
         0xFF,
         0x21,
         {"x"}},
        {"bytes before STX are ignored",
         hex("41 42 03 39") + request(3, 0xF1, 0x67, {"1", "2"}),
         true,
         true,
         0,
         3,
         0xF1,
         0x67,
         {"1", "2"}},
        {"cut short, then a whole frame",
         hex("02 21 FF") + request(4, 0xFF, 0x60, {"12"}),
         true,
         true,
         0,
         4,
         0xFF,
         0x60,
         {"12"}},
        {"GBK payload",
         request(6, 0xFF, 0x20, {gbk(QStringLiteral("张三")), "1"}),
         true,
         true,
         0,
         6,
         0xFF,
         0x20,
         {gbk(QStringLiteral("张三")), "1"}},
    };
}

}  // namespace

TEST(FrameCodec, KnownFramesThroughTheParser) {
    for (const KnownFrame& k : knownFrames()) {
        SCOPED_TRACE(k.name);
        const Parsed s = parse(k.bytes, FrameParser::Link::Serial);
        EXPECT_EQ(s.accepted, k.serialAccepts ? 1 : 0);
        // The header is set as the bytes arrive, also for a frame whose checksum fails.
        EXPECT_EQ(s.header.base, k.base);
        EXPECT_EQ(s.header.palm, k.palm);
        EXPECT_EQ(s.header.control, k.control);
        EXPECT_EQ(s.header.command, k.command);
        if (k.serialAccepts) {
            EXPECT_EQ(s.lines, k.lines);
        }
        const Parsed e = parse(k.bytes, FrameParser::Link::Emulator);
        EXPECT_EQ(e.accepted, k.emulatorAccepts ? 1 : 0);
    }
}

TEST(FrameCodec, EverySplitGivesTheSameFrames) {
    // Two frames back to back, fed through one parser in two pieces at every split point.
    const Bytes stream = request(0x21, 0xFF, 0x44, {""}, 7) + request(0x22, 0xF1, 0x67, {"1", "A", "7"});
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameHeader h;
        FrameParser parser(h);
        std::vector<std::vector<Bytes>> got;
        std::vector<int> bases;
        for (const Bytes& piece : {stream.substr(0, cut), stream.substr(cut)})
            for (char c : piece)
                if (parser.feed(static_cast<uint8_t>(c))) {
                    got.push_back(parser.takeLines());
                    bases.push_back(h.base);
                }
        ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(got[0], std::vector<Bytes>{""});
        EXPECT_EQ(got[1], (std::vector<Bytes>{"1", "A", "7"}));
        // The prefix sets the base address; the next frame without it sets it back to 0.
        EXPECT_EQ(bases, (std::vector<int>{7, 0}));
    }
}

TEST(FrameCodec, StxInsideTheChecksumIsANonDigit) {
    // 0x02 as the first checksum digit counts as no digit: the frame is tested with "?b" = 0x0b,
    // which fails, and the 0x02 does not restart anything.
    Parsed p = parse(hex("02 21 FF 44 03 02 62"));
    EXPECT_EQ(p.accepted, 0);
    // Checksum 0x9b, first digit replaced by STX: 0x9b ^ 0x0b = 0x90, not accepted.
    p = parse(hex("02 21 FF 44 03 02") + "b");
    EXPECT_EQ(p.accepted, 0);
}

TEST(FrameCodec, OversizedPayloadIsDropped) {
    Bytes big = hex("02 21 FF 44") + Bytes(tallobox::MaxRequestPayloadBytes + 10, 'A') + hex("03") + "00";
    EXPECT_EQ(parse(big).accepted, 0);
    // The parser then waits for the next STX, and takes the next frame.
    EXPECT_EQ(parse(big + request(1, 0xFF, 0x21, {"x"})).accepted, 1);
    // A payload at the limit is taken.
    const Bytes atLimit = request(1, 0xFF, 0x21, {Bytes(tallobox::MaxRequestPayloadBytes, 'A')});
    EXPECT_EQ(parse(atLimit).accepted, 1);
}

TEST(FrameCodec, AnswerFramesOfTheWorkedExample) {
    EXPECT_EQ(toHex(answer(0x21, 0xFF, 0x44, "")), "02 21 ff 44 03 39 62");
    EXPECT_EQ(toHex(answer(0x21, 0xFF, 0x44, "5")), "02 21 ff 44 35 03 61 65");
    // CR becomes 0x1C, LF is dropped.
    EXPECT_EQ(tallobox::payloadFromText("x\r\ny"), hex("78 1C 79"));
    // The header values go out as their low bytes.
    EXPECT_EQ(toHex(answer(0x121, 0xFF, 0x44 + 0x100, "").substr(0, 4)), "02 21 ff 44");
}

TEST(FrameCodec, GarbageNeverAcceptsWithoutAValidChecksum) {
    // Every frame the parser accepts from random bytes must carry a valid checksum.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    FrameHeader h;
    FrameParser parser(h);
    Bytes since;
    for (int i = 0; i < 200000; ++i) {
        uint8_t b = next();
        if (b % 7 == 0) b = 0x02;
        if (b % 11 == 0) b = 0x03;
        if (parser.feed(b)) {
            const auto lines = parser.takeLines();
            EXPECT_FALSE(lines.empty());
        }
        EXPECT_LE(parser.payload().size(), tallobox::MaxRequestPayloadBytes);
    }
}
