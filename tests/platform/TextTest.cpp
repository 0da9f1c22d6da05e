// GBK conversion, the password scrambler and the settings files.
#include "Gbk.h"
#include "Harness.h"
#include "IniFile.h"
#include "TextScrambler.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

// The expected texts follow from cutting the input into 6-bit pieces, high bits first, and adding
// 60 to each. "abc" is 0x616263, its pieces are 24, 22, 9 and 35, and plus 60 these are T, R, E
// and _. A short last group is filled up with zero bits: "a" gives 24 and 16, hence "TL".
TEST(Scrambler, KnownVectorsAndRoundTrip) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    for (const Case& c : {Case{"abc", "TRE_"}, Case{"ab", "TRD"}, Case{"a", "TL"}, Case{"", ""}}) {
        EXPECT_EQ(EncodeTextBytes(c.plain), QByteArray(c.encoded));
        EXPECT_EQ(DecodeTextBytes(c.encoded), QByteArray(c.plain));
    }
    // One character carries six bits, too few for a byte, so a lone one decodes to nothing.
    EXPECT_EQ(DecodeTextBytes("T"), QByteArray());
    // Any bytes (GBK double-byte characters included) come back unchanged.
    for (int n = 0; n < 200; ++n) {
        // Lengths 0 to 199 take in each remainder modulo 3, so full and short last groups are both
        // tried.
        QByteArray bytes(n, '\0');
        for (auto& b : bytes) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
        EXPECT_EQ(DecodeTextBytes(EncodeTextBytes(bytes)), bytes);
    }
    EXPECT_EQ(DecodeText(EncodeText(QStringLiteral("密码pw1"))), QStringLiteral("密码pw1"));
}

TEST(Scrambler, CutsInputAt7500Bytes) {
    QByteArray big(7501, 'x');
    // 7500 bytes are 2500 groups of three at four characters each, which makes 10000. The 7501st
    // byte must leave no trace in the result.
    const QByteArray enc = EncodeTextBytes(big);
    EXPECT_EQ(enc.size(), 10000);
    EXPECT_EQ(enc, EncodeTextBytes(big.left(7500)));
}

// '1' is 49. The four bits left over after the 'a' of "TR" go with the old group, so "TRE_" starts
// afresh and gives "abc".
TEST(Scrambler, CharactersBelow60StandForThemselvesAndEndTheGroup) {
    // "TR" completes one byte ('a'); the '1' is copied and drops nothing complete.
    EXPECT_EQ(DecodeTextBytes("TR1TRE_"), QByteArray("a1abc"));
}

TEST(Gbk, EncodesDecodesAndMeasures) {
    // Two bytes for each Chinese character and one for each ASCII letter: 2 * 2 + 2 = 6.
    const QString s = QStringLiteral("中文ab");
    EXPECT_EQ(Gbk::encode(s).size(), 6);
    EXPECT_EQ(Gbk::byteLength(s), 6);
    bool ok = false;
    EXPECT_EQ(Gbk::decode(Gbk::encode(s), &ok), s);
    EXPECT_TRUE(ok);
    Gbk::decode(QByteArray("\x81"), &ok);  // a lead byte with nothing after it
    EXPECT_FALSE(ok);
}

using testing_support::TempProgramFolder;

TEST(IniFile, DefaultMissingAndEmptyValues) {
    TempProgramFolder dir;
    dir.write("sz.ini",
              Gbk::encode(QStringLiteral("[计算精度]\r\n类型=取整\r\n[空值]\r\n类型=\r\n[点菜宝]\r\n端口=3\r\n")));
    IniFile ini(dir.file("sz.ini"));
    EXPECT_EQ(ini.readString("计算精度", "类型"), "取整");
    EXPECT_EQ(ini.readString("空值", "类型"), "");             // empty stays empty
    EXPECT_EQ(ini.readString("不存在", "类型"), "default");    // missing section
    EXPECT_EQ(ini.readString("计算精度", "端口"), "default");  // missing value
    EXPECT_EQ(ini.readString("点菜宝", "端口"), "3");
    EXPECT_EQ(IniFile(dir.file("none.ini")).readString("计算精度", "类型"), "default");
}

TEST(IniFile, WritesGbkWithChineseSectionsAndKeepsOtherValues) {
    TempProgramFolder dir;
    IniFile ini(dir.file("kf.ini"));
    ASSERT_TRUE(ini.writeString("运行模式", "值", "网络版"));
    ASSERT_TRUE(ini.writeString("服务器", "值", "db1"));
    // Writing a key again replaces its value, and the other section, written in between, has to
    // survive that.
    ASSERT_TRUE(ini.writeString("运行模式", "值", "单机版"));
    QFile f(dir.file("kf.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(Gbk::encode(QStringLiteral("[运行模式]"))));
    EXPECT_FALSE(bytes.contains("%"));  // section names are not escaped
    IniFile again(dir.file("kf.ini"));
    EXPECT_EQ(again.readString("运行模式", "值"), "单机版");
    EXPECT_EQ(again.readString("服务器", "值"), "db1");
}

TEST(IniFile, GarbledFileGivesDefaultsWithoutCrashing) {
    TempProgramFolder dir;
    QByteArray junk("[\xff\xfe\x81]\r\n\x81=\x82\r\n");
    // Section and key are readable here, but the value is a lead byte followed by a line end,
    // which is no GBK character. The default is expected, not a fragment.
    junk += Gbk::encode(QStringLiteral("[计算精度]\r\n类型=")) + "\x81\r\n";
    junk += QByteArray(3000, '\0');
    dir.write("sz.ini", junk);
    IniFile ini(dir.file("sz.ini"));
    EXPECT_EQ(ini.readString("计算精度", "类型"), "default");
    dir.write("sz.ini", QByteArray());
    EXPECT_EQ(IniFile(dir.file("sz.ini")).readString("计算精度", "类型"), "default");
}
