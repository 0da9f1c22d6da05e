// Pinyin initials of item names: Chinese characters, ASCII, the special GBK rows, malformed
// bytes, the options and the length cut.
#include "Gbk.h"
#include "PinyinInitials.h"

#include <gtest/gtest.h>

namespace {

// Each row gives raw GBK bytes, options, a length limit and the letters expected. Numbered symbols
// yield the first digit of their number, so ⒛ (20) gives 2 and ⑿ (12) gives 1.
TEST(PinyinInitials, Cases) {
    struct Case {
        const char* label;
        // Kept as bytes rather than text, because the malformed rows hold sequences that no
        // QString would encode to.
        QByteArray gbk;
        PinyinOptions options;
        // Counts letters of the result: the 25 numerals of the long row stop at 20 letters, and a
        // limit of 2 turns JRF into JR.
        int maxLength;
        QString expected;
    };
    const auto gbk = [](const char16_t* s) { return Gbk::encode(QString::fromUtf16(s)); };
    const PinyinOptions none = PinyinOption::None;
    // Literals such as "\xFF\xA1" "A" are split because A, B and C are hex digits and would
    // otherwise be read into the escape before them.
    const Case cases[] = {
        {"hanzi", gbk(u"鸡肉饭"), none, 20, "JRF"},
        {"ascii letters and digits", gbk(u"A套餐2"), none, 20, "ATC2"},
        {"lower ascii uppercased", gbk(u"abc9"), none, 20, "ABC9"},
        {"punctuation and blanks dropped", gbk(u"红 烧-肉!(大)"), none, 20, "HSRD"},
        {"numbered symbol", gbk(u"①号"), none, 20, "1H"},
        {"numbered symbols row", gbk(u"ⅹ⒛⑿⑩㈢Ⅻ"), none, 20, "121131"},
        {"gap in the numbered row", QByteArray("\xA2\xAB"), none, 20, ""},
        {"full-width letters keep their case", gbk(u"Ａｂ１"), none, 20, "Ab1"},
        {"full-width punctuation dropped", gbk(u"！（"), none, 20, ""},
        {"greek", gbk(u"αΘψΩ"), none, 20, "ATPO"},
        {"greek row outside the letters", QByteArray("\xA6\xE0"), none, 20, ""},
        {"character without a reading", QByteArray("\xA1\xA1"), none, 20, ""},
        {"trailing lone lead byte", QByteArray("\xBC\xA6\xC8"), none, 20, "J"},
        {"lead 0xFF",
         QByteArray("\xFF\xA1"
                    "A"),
         none, 20, "A"},
        {"trail 0xFF",
         QByteArray("\xBC\xFF"
                    "B"),
         none, 20, "B"},
        {"trail 0x7F",
         QByteArray("\xBC\x7F"
                    "C"),
         none, 20, "C"},
        {"keep all single bytes", gbk(u"a-b 1"), PinyinOption::KeepAllSingleByte, 20, "A-B 1"},
        {"mark unknown", QByteArray("\xA1\xA1\xBC\xA6"), PinyinOption::MarkUnknown, 20, "?J"},
        {"both options", QByteArray("x.\xA1\xA1"), PinyinOption::KeepAllSingleByte | PinyinOption::MarkUnknown, 20,
         "X.?"},
        {"20-letter cut", gbk(u"一二三四五六七八九十一二三四五六七八九十一二三四五"), none, 20, "YESSWLQBJSYESSWLQBJS"},
        {"shorter cut", gbk(u"鸡肉饭"), none, 2, "JR"},
    };
    for (const Case& c : cases) EXPECT_EQ(PinyinInitialsOfGbk(c.gbk, c.options, c.maxLength), c.expected) << c.label;
    // The QString entry point is called without options or limit here. It returns capitals, so the
    // test lowers them itself.
    EXPECT_EQ(PinyinInitials(QStringLiteral("鸡肉饭")).toLower(), QStringLiteral("jrf"));
}

}  // namespace
