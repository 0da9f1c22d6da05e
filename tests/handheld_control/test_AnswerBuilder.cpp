// The answer builder behind Input, with its limits and per-command rules, on the
// core with a fake host (the serial port counts as open).
#include "LinkTestSupport.h"

using namespace linktest;

namespace {

// Sets the header as a received request would, then writes the answer.
Bytes answerOf(FakeHost& h, int palm, int control, int command, const Bytes& text) {
    // input() writes the sent command back into the header, and an error answer changes it, so the
    // request's values are set anew for each call. The other header fields are left alone: a base
    // set by a test beforehand stays.
    h.core.header.palm = palm;
    h.core.header.control = control;
    h.core.header.command = command;
    // Only the sent frames are cleared. A test that also checks boxes or status errors over
    // several calls has to clear the host itself.
    h.sent.clear();
    h.core.input(text);
    return h.lastSent();
}

const Bytes kTooLong = tallobox::LinkCore::TextFieldTooLong;
const Bytes kPacketTooLong = tallobox::LinkCore::TextPacketTooLong;

}  // namespace

// The sizes count GBK bytes: five double-byte characters, the wide exclamation mark among them,
// make 10; five double-byte characters and an ASCII exclamation mark make 11.
TEST(AnswerBuilder, TextsOfTheErrorAnswers) {
    EXPECT_EQ(fromGbk(kTooLong), QStringLiteral("字段超长！"));
    EXPECT_EQ(fromGbk(kPacketTooLong), QStringLiteral("数据包超长!"));
    EXPECT_EQ(kTooLong.size(), 10u);
    EXPECT_EQ(kPacketTooLong.size(), 11u);
}

// text separates its lines by CR LF, as input() takes them. sentText has a single CR there, which
// the loop turns into the separator of the frame.
struct AnswerCase {
    const char* name;
    int version;  // VersionText of handheld 0x21
    int control, command;
    Bytes text;
    int sentCommand;  // -1: nothing sent
    Bytes sentText;
};

// An error answer carries the command with 128 added: 0x20 goes out as 0xA0. The bit is set, not
// added again, so 0xC4 stays 0xC4. Limits are tried on both sides, such as 8 and 9 bytes for the
// login user, and the same text is repeated under another version or control byte where the rule
// depends on it.
TEST(AnswerBuilder, KnownAnswersAsATable) {
    const Bytes s55(55, 'a'), s56(56, 'a');
    const std::vector<AnswerCase> cases = {
        {"empty answer", 10, 0xFF, 0x44, "", 0x44, ""},
        {"one line", 10, 0xFF, 0x44, "5", 0x44, "5"},
        {"lines", 10, 0xFF, 0x44, "x\r\ny", 0x44, "x\ry"},
        {"55 bytes fit", 10, 0xFF, 0x44, s55, 0x44, s55},
        {"56 bytes do not", 10, 0xFF, 0x44, s56, 0x44 + 128, kPacketTooLong},
        {"over-long with the error bit already set", 10, 0xFF, 0xC4, s56, 0xC4, kPacketTooLong},
        {"login user of 8 bytes", 10, 0xFF, 0x20, "12345678\r\npw", 0x20, "12345678\rpw"},
        {"login user of 9 bytes", 10, 0xFF, 0x20, "123456789\r\npw", 0xA0, kTooLong},
        {"login error answer keeps its text", 10, 0xFF, 0xA0, gbk(QStringLiteral("密码错误")), 0xA0,
         gbk(QStringLiteral("密码错误"))},
        {"logout line 1 over 8", 10, 0xFF, 0x21, "123456789", 0xA1, kTooLong},
        {"config v10 check line 5", 10, 0xFF, 0x19, "c\r\np\r\n0\r\n2\r\n123456789", 0x99, kTooLong},
        {"config v25 check line 3", 25, 0xFF, 0x19, "c\r\np\r\n123456789", 0x99, kTooLong},
        {"config v25 line 5 free", 25, 0xFF, 0x19, "c\r\np\r\n1\r\n2\r\n123456789", 0x19, "c\rp\r1\r2\r123456789"},
        {"index line 2 lower-cased", 10, 0xF1, 0x45, "0\r\nABC\r\nDEF", 0x45, "0\rabc\rDEF"},
        {"free tables capped at 50", 10, 0xFF, 0x54, "75", 0x54, "50"},
        {"free tables not a number", 10, 0xFF, 0x54, "x", 0x54, "0"},
        {"free tables entry untouched", 10, 0xF1, 0x54, "75", 0x54, "75"},
        {"audit v10 count line 3 capped", 10, 0xFF, 0x59, "12\r\n100\r\n99", 0x59, "12\r100\r50"},
        {"audit v10 count table over 4", 10, 0xFF, 0x59, "12345\r\n100\r\n99", 0xD9, kTooLong},
        {"audit v25 line 2 over 8", 25, 0xF1, 0x59, "0\r\n123456789", 0xD9, kTooLong},
        {"open table v10", 10, 0xFF, 0x60, "12\r\n12\r\n12", 0x60, "12\r12\r12"},
        {"open table v25 over 10", 25, 0xFF, 0x60, "12345678901", 0xE0, kTooLong},
        {"order v10 line 2 over 8", 10, 0xFF, 0x67, "1\r\n123456789\r\nx", 0xE7, kTooLong},
        {"order v25 free", 25, 0xFF, 0x67, "1\r\n123456789\r\nx", 0x67, "1\r123456789\rx"},
        {"base parameters", 10, 0xFF, 0x17, "10000\r\n33\r\n0", 0x17, "10000\r33\r0"},
        {"base parameters rate too low", 10, 0xFF, 0x17, "2400\r\n33\r\n0", -1, ""},
        {"one order, line 1 not a number", 25, 0xFF, 0x71, "x\r\n1", -1, ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost h;
        // The version picks the rule for several commands, so it has to be in the record before
        // the answer is built.
        h.core.table[0x21].VersionText = std::to_string(c.version);
        const Bytes frame = answerOf(h, 0x21, c.control, c.command, c.text);
        if (c.sentCommand < 0) {
            EXPECT_TRUE(h.sent.empty());
            continue;
        }
        ASSERT_EQ(h.sent.size(), 1u);
        Bytes payload = c.sentText;
        // On the wire 0x1C separates the lines, so the expected "x\ry" becomes 78 1C 79.
        for (char& ch : payload)
            if (ch == '\r') ch = 0x1C;
        EXPECT_EQ(toHex(frame), toHex(tallobox::buildFrame(0x21, c.control, c.sentCommand, payload)));
        EXPECT_LE(frame.size(), tallobox::MaxFrameBytes);
        EXPECT_EQ(h.core.header.command, c.sentCommand);
    }
}

TEST(AnswerBuilder, A55ByteAnswerMakesA62ByteFrame) {
    FakeHost h;
    const Bytes f = answerOf(h, 0x21, 0xFF, 0x44, Bytes(55, 'z'));
    // Seven bytes surround the text, four before it and three after: 55 + 7 = 62.
    EXPECT_EQ(f.size(), 62u);
}

TEST(AnswerBuilder, AddressZeroGoesOutAs255AndStays) {
    FakeHost h;
    const Bytes f = answerOf(h, 0, 0xFF, 0x44, "1");
    // The address is the second byte of the frame. Without the cast a signed char would give -1
    // here and never equal 0xFF.
    EXPECT_EQ(static_cast<uint8_t>(f[1]), 0xFF);
    EXPECT_EQ(h.core.header.palm, 255);
    // The answer was stored in record 0, with the address it had.
    EXPECT_EQ(h.core.table[0].StoredReply, "1");
    EXPECT_EQ(h.core.table[0].ReplyAddress, 0);
}

TEST(AnswerBuilder, StoresTheAnswerInTheHandheldsRecord) {
    FakeHost h;
    h.core.header.base = 9;
    answerOf(h, 0x21, 0xF1, 0x44, "a\r\nb");
    const auto& r = h.core.table[0x21];
    EXPECT_EQ(r.ReplyAddress, 0x21);
    EXPECT_EQ(r.ReplyControl, 0xF1);
    EXPECT_EQ(r.ReplyBase, 9);
    // The stored text keeps its CR LF; only the frame gets 0x1C.
    EXPECT_EQ(r.StoredReply, "a\r\nb");
    // Base-station commands are not stored.
    answerOf(h, 0x21, 0xFF, 0x18, "");
    EXPECT_EQ(h.core.table[0x21].StoredReply, "a\r\nb");
    // With the port closed nothing is sent and nothing stored.
    h.open = false;
    answerOf(h, 0x21, 0xFF, 0x44, "zzz");
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ(h.core.table[0x21].StoredReply, "a\r\nb");
}

TEST(AnswerBuilder, BaseParameterChecksShowTheirBoxes) {
    FakeHost h;
    // Each text breaks one rule and keeps the others, so the box can be told from the rest: two
    // lines instead of three, a line that is no number, a rate of 2400, an address of 31, a
    // channel of 201.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {"10000\r\n33", "参数数量不够！"},          {"x\r\n33\r\n0", "数据错误！"},
        {"2400\r\n33\r\n0", "通讯速率设置错误！"},  {"4800\r\n31\r\n0", "基站地址设置错误！"},
        {"4800\r\n32\r\n201", "信道不要大于200！"},
    };
    for (const auto& [text, msg] : cases) {
        // answerOf clears only the frames; without this the boxes of earlier cases would be
        // counted too.
        h.clear();
        answerOf(h, 0x21, 0xFF, 0x17, text);
        EXPECT_TRUE(h.sent.empty()) << msg;
        ASSERT_EQ(h.boxes.size(), 1u);
        EXPECT_EQ(h.boxes[0], "参数设置...|" + msg);
    }
}

TEST(AnswerBuilder, RecordFieldsSetByAnswers) {
    FakeHost h;
    // A reference, so each check below reads the record as the latest answer left it. The steps
    // build on each other and keep their order.
    auto& r = h.core.table[0x21];
    // Login: the waiter text is line 1 of the answer.
    answerOf(h, 0x21, 0xFF, 0x20, "zhang");
    EXPECT_EQ(r.WaiterText, "zhang");
    // Open table (version 10): account from line 2 when all fit; AckedItem reset.
    r.AckedItem = 3;
    answerOf(h, 0x21, 0xFF, 0x60, "12\r\nA-001\r\nx");
    EXPECT_EQ(r.AccountText, "A-001");
    EXPECT_EQ(r.AckedItem, 0xFFFF);
    // Table change: table and account from the answer.
    answerOf(h, 0x21, 0xFF, 0x62, "15\r\nB-002\r\n");
    EXPECT_EQ(r.TableText, "15");
    EXPECT_EQ(r.AccountText, "B-002");
    // Multi-part upload: start answered with AckedItem; an item answer sets it.
    answerOf(h, 0x21, 0xFF, 0x32, "whatever");
    // The text passed in is ignored. The 65535 is the 0xFFFF that the open table answer left in
    // AckedItem, so this step needs that one before it.
    EXPECT_EQ(h.lastSent(), answer(0x21, 0xFF, 0x32, "65535"));
    answerOf(h, 0x21, 0xF1, 0x32, "3\r\nok");
    EXPECT_EQ(r.AckedItem, 3);
    EXPECT_EQ(r.StoredItemReply, "3\r\nok");
    // An item answer whose line 1 is not a number is an error: nothing is sent.
    h.clear();
    answerOf(h, 0x21, 0xF1, 0x32, "x");
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ(h.statusErrors, 1);
    // One order with line 1 = 0: account from line 4.
    r.VersionText = "25";
    answerOf(h, 0x21, 0xFF, 0x71, "0\r\n\r\n\r\nC-3");
    EXPECT_EQ(r.AccountText, "C-3");
}

TEST(AnswerBuilder, AnAddressOutsideTheTableTouchesNoRecord) {
    FakeHost h;
    // Comparing the whole saved table also catches a write to a wrong record, such as 232, which
    // is what 1000 gives when cut to one byte.
    const auto before = tallobox::savePrePack(h.core.table);
    const Bytes f = answerOf(h, 1000, 0xFF, 0x20, "abc");
    EXPECT_EQ(static_cast<uint8_t>(f[1]), static_cast<uint8_t>(1000 & 0xFF));
    EXPECT_EQ(tallobox::savePrePack(h.core.table), before);
    // Command 0x60 normally resets AckedItem and 0x20 sets the waiter text, so both would change a
    // record if the address were not checked first. A negative address must not reach in front of
    // the table either.
    answerOf(h, -5, 0xFF, 0x60, "1");
    EXPECT_EQ(tallobox::savePrePack(h.core.table), before);
}
