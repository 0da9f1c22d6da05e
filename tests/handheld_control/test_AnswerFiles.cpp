// The answer files of the data folder, on the core with a fake host: list files by control
// byte and terminal version, the configuration files, status.txt, and the fallback events
// when a file is missing.
#include "IniFile.h"
#include "LinkTestSupport.h"
#include "core/GbkText.h"
#include "core/IniText.h"

#include <QDir>
#include <QFile>

#include <optional>

using namespace linktest;
namespace ev = tb_ocx_dispid;

namespace {

class AnswerFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeHost h;
    tallobox::AnswerFiles files;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        h.core.setAnswerFiles(&files);
        h.core.dataPath = QFile::encodeName(dir.path() + u'/').toStdString();
    }
    void write(const QString& name, const Bytes& content) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.data(), static_cast<qint64>(content.size()));
    }
    // A request from handheld 0x21 of the given version; the answer text (CR LF between lines)
    // or nothing.
    std::optional<Bytes> ask(int version, int control, int command, const std::vector<Bytes>& lines) {
        h.clear();
        h.core.table[0x21].VersionText = std::to_string(version);
        h.feed(request(0x21, control, command, lines));
        if (h.sent.empty()) return std::nullopt;
        EXPECT_EQ(h.sent.size(), 1u);
        const Bytes& f = h.sent.back();
        Bytes text;
        for (char c : f.substr(4, f.size() - 7)) text += c == '\x1C' ? Bytes("\r\n") : Bytes(1, c);
        return text;
    }
};

// A fixed-width row: each field padded with blanks to its width (in bytes).
Bytes row(const std::vector<std::pair<Bytes, size_t>>& fields) {
    Bytes r;
    for (const auto& [text, width] : fields) r += text + Bytes(width > text.size() ? width - text.size() : 0, ' ');
    return r;
}

}  // namespace

TEST_F(AnswerFilesTest, ReasonsCountEntriesAndBadRequests) {
    write("Reason.txt", "2\r\n001Too salty\r\n002" + gbk(QStringLiteral("上菜太慢")) + "   \r\n");
    struct Case {
        int control;
        Bytes line;
        std::optional<Bytes> answer;
    };
    const std::vector<Case> cases = {
        {0xFF, "", Bytes("2")},
        {0xF1, "1", "1\r\n002\r\n" + gbk(QStringLiteral("上菜太慢"))},
        {0xF1, "0", Bytes("0\r\n001\r\nToo salty")},
        {0xF1, "007", Bytes("7\r\n\r\n")},   // past the end: empty fields
        {0xF1, "-1", Bytes("-1\r\n2\r\n")},  // a negative entry skips nothing: the header line
        {0xF1, "x", std::nullopt},           // not a number: no answer, logged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ask(10, c.control, 0x49, {c.line}), c.answer);
        EXPECT_TRUE(h.events.empty());
        EXPECT_EQ(h.statusErrors, c.answer ? 0 : 1);
    }
    // note.txt is missing: the host is asked.
    EXPECT_EQ(ask(10, 0xFF, 0x4A, {""}), std::nullopt);
    EXPECT_EQ(h.events, std::vector<int32_t>{ev::OnDownloadNote});
}

TEST_F(AnswerFilesTest, ItemFileByControlAndVersion) {
    const Bytes six = row({{"1001", 8}, {gbk(QStringLiteral("宫保鸡丁")), 20}, {"28.00", 10}, {"A", 4}, {"f5", 10}});
    write("plu.txt", "3\r\n" + six + "f6\r\n" +                           // entry 0: ends after f6
                         six + "f6        " + Bytes(20, ' ') + "x\r\n" +  // entry 1: more behind
                         six + "f6        " + "p1      p2\r\n");          // entry 2: further fields
    const Bytes name = gbk(QStringLiteral("宫保鸡丁"));
    struct Case {
        int version;
        int control;
        Bytes entry;
        std::optional<Bytes> answer;
    };
    const std::vector<Case> cases = {
        {10, 0xFF, "", Bytes("3")},
        {10, 0xF1, "0", "0\r\n1001\r\n" + name + "\r\n28.00\r\nA"},
        {25, 0xF1, "0", "0\r\n1001\r\n" + name + "\r\n28.00\r\nA\r\nf5\r\nf6\r\n0"},
        {25, 0xF1, "1", "1\r\n1001\r\n" + name + "\r\n28.00\r\nA\r\nf5\r\nf6\r\n1"},
        {25, 0xF2, "2", Bytes("2\r\np1\r\np2")},
        {35, 0xF1, "0", std::nullopt},
        {35, 0xF2, "2", Bytes()},
        {45, 0xF1, "0", std::nullopt},
        {50, 0xF1, "0", "0\r\n1001\r\n" + name},
        {51, 0xF1, "0", std::nullopt},
        {51, 0xF2, "0", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.control) + " " + c.entry);
        EXPECT_EQ(ask(c.version, c.control, 0x44, {c.entry}), c.answer);
        EXPECT_TRUE(h.events.empty());
        EXPECT_EQ(h.statusErrors, 0);
    }
    // Version 50, 0xF2: code and name, then pairs of 10 and 4 until the line ends.
    write("plu.txt", "1\r\n" + row({{"1001", 8}, {"Rice", 20}, {"Big", 10}, {"12", 4}, {"Small", 10}}) + "8\r\n");
    EXPECT_EQ(ask(50, 0xF2, 0x44, {"0"}), Bytes("0\r\nBig\r\n12\r\nSmall\r\n8"));
}

TEST_F(AnswerFilesTest, NewItemFile) {
    write("NewPlu.txt", "1\r\n" + row({{"2001", 8}, {"Tea", 20}, {"3.00", 10}, {"B", 4}, {"ABC", 8}}) + "\r\n");
    EXPECT_EQ(ask(10, 0xFF, 0x42, {""}), Bytes("1"));
    EXPECT_EQ(ask(10, 0xF1, 0x42, {"0"}), Bytes("0\r\n2001\r\nTea\r\n3.00\r\nB\r\nabc"));
    EXPECT_EQ(ask(51, 0xF1, 0x42, {"0"}), std::nullopt);
    EXPECT_EQ(ask(10, 0xF2, 0x42, {"0"}), std::nullopt);
    // Version 50: code, name and a field of 8, then pairs of 10 and 4 until the line ends.
    write("NewPlu.txt",
          "1\r\n" + row({{"2001", 8}, {"Tea", 20}, {"PY", 8}, {"Cup", 10}, {"5", 4}, {"Pot", 10}}) + "\r\n");
    EXPECT_EQ(ask(50, 0xF1, 0x42, {"0"}), Bytes("0\r\n2001\r\nTea\r\npy"));
    EXPECT_EQ(ask(50, 0xF2, 0x42, {"0"}), Bytes("0\r\nCup\r\n5\r\nPot\r\n"));
    EXPECT_TRUE(h.events.empty());
}

TEST_F(AnswerFilesTest, TastesIndexesAndTheOtherLists) {
    // smell.txt: the code is 8 wide when the header's second field is a non-zero number.
    write("smell.txt", "2       1       \r\n12345678Spicy\r\nABCDEFGHMild\r\n");
    EXPECT_EQ(ask(10, 0xFF, 0x46, {""}), Bytes("2"));
    EXPECT_EQ(ask(10, 0xF1, 0x46, {"1"}), Bytes("1\r\nABCDEFGH\r\nMild"));
    write("smell.txt", "2\r\n001Spicy\r\n002Mild\r\n");
    EXPECT_EQ(ask(10, 0xF1, 0x46, {"0"}), Bytes("0\r\n001\r\nSpicy"));
    EXPECT_EQ(ask(10, 0xF1, 0x46, {"-3"}), Bytes("-3\r\n001\r\nSpicy"));  // skips nothing after the header
    // Index files: the pinyin field lower-cased.
    write("index.txt", "1\r\nGBJD    1001    \r\n");
    write("s_index.txt", "1\r\n001     LA      \r\n");
    EXPECT_EQ(ask(10, 0xF1, 0x45, {"0"}), Bytes("0\r\ngbjd\r\n1001"));
    EXPECT_EQ(ask(10, 0xF1, 0x41, {"0"}), Bytes("0\r\nla\r\n001"));
    // Tables by version, bookings and open tables.
    write("table.txt", "1\r\n" + row({{"A01", 4}, {"Hall", 20}, {"x", 10}, {"y", 10}, {"z", 10}}) + "\r\n");
    EXPECT_EQ(ask(10, 0xFF, 0x47, {""}), Bytes("1"));
    EXPECT_EQ(ask(10, 0xF1, 0x47, {"0"}), Bytes("0\r\nA01\r\n1"));
    EXPECT_EQ(ask(20, 0xF1, 0x47, {"0"}), Bytes("0\r\nA01\r\nHall\r\nx\r\ny\r\nz"));
    write("book.txt", "1\r\n" + row({{"A02", 4}, {"Li", 20}, {"18:00", 20}}) + "\r\n");
    EXPECT_EQ(ask(10, 0xF1, 0x56, {"0"}), Bytes("0\r\nA02\r\nLi\r\n1\r\n0\r\n18:00"));
    write("search.txt", "1\r\n" + row({{"A03", 4}, {"Wang", 20}}) + "\r\n");
    EXPECT_EQ(ask(10, 0xF1, 0x55, {"0"}), Bytes("0\r\nA03\r\nWang\r\n1"));
    EXPECT_TRUE(h.events.empty());
}

TEST_F(AnswerFilesTest, FieldsCountGbkBytesAndNeverSplitACharacter) {
    // "上" starts at byte 2 of a 3-byte code field: it straddles the column and is in neither field.
    write("Reason.txt", "1\r\nAB" + gbk(QStringLiteral("上菜")) + "\r\n");
    EXPECT_EQ(ask(10, 0xF1, 0x49, {"0"}), "0\r\nAB\r\n" + gbk(QStringLiteral("菜")));
    // CR-only and LF-only line ends, bytes that are not GBK, a very long line: no crash.
    write("Reason.txt", "2\r001A\n002\xFF\x81" + Bytes(100000, 'z') + "\r\n");
    EXPECT_EQ(ask(10, 0xF1, 0x49, {"0"}), Bytes("0\r\n001\r\nA"));
    EXPECT_EQ(ask(10, 0xF1, 0x49, {"1"}), Bytes("1\r\n002\r\n\xFF\x81" + Bytes(18, 'z')));
    EXPECT_EQ(h.statusErrors, 0);
    // An empty file answers an empty count.
    write("Reason.txt", "");
    EXPECT_EQ(ask(10, 0xFF, 0x49, {""}), Bytes());
}

TEST_F(AnswerFilesTest, FreeTablesOfAType) {
    write("vacantA.txt", "1\r\n" + row({{"A01", 4}, {"Hall", 20}}) + "\r\n");
    write(QStringLiteral("vacant大厅.txt"), "3\r\n");
    EXPECT_EQ(ask(10, 0xFF, 0x54, {"A"}), Bytes("1"));
    EXPECT_EQ(h.core.table[0x21].VacantType, "A");
    EXPECT_EQ(ask(10, 0xF1, 0x54, {"0"}), Bytes("0\r\nA01\r\nHall\r\n1"));       // the type of the count request
    EXPECT_EQ(ask(10, 0xFF, 0x54, {gbk(QStringLiteral("大厅x"))}), Bytes("3"));  // 4 bytes: "大厅"
    // Types that could leave the folder, or are not GBK, name no file: the host is asked.
    for (const Bytes& type : {Bytes("../x"), Bytes("a/b"), Bytes("\\x"), Bytes("\x81\x30")}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(ask(10, 0xFF, 0x54, {type}), std::nullopt);
        EXPECT_EQ(h.events, std::vector<int32_t>{ev::OnTypeVacants});
    }
}

TEST_F(AnswerFilesTest, ConfigurationFiles) {
    const Bytes company = gbk(QStringLiteral("岚汀大酒店"));
    // Every file missing: the host is asked.
    EXPECT_EQ(ask(10, 0xFF, 0x19, {"10"}), std::nullopt);
    EXPECT_EQ(h.events, std::vector<int32_t>{ev::OnConfig});
    // config.txt for versions below 20 and above 29, config21.txt from 20 to 29.
    write("config.txt", "Inn\r\n12345678\r\n1\r\n3\r\nabcdefghij\r\n0\r\n1\r\n0\r\n0\r\n1\r\n1\r\n1\r\n");
    write("config21.txt", "Inn21\r\n87654321\r\nchk\r\n1023\r\n");
    EXPECT_EQ(ask(0, 0xFF, 0x19, {"19"}),
              Bytes("Inn\r\n12345678\r\n1\r\n3\r\nabcdefgh\r\n0\r\n1\r\n0\r\n0\r\n1\r\n1\r\n1"));
    EXPECT_EQ(ask(0, 0xFF, 0x19, {"20"}), Bytes("Inn21\r\n87654321\r\nchk\r\n1023"));
    EXPECT_EQ(ask(0, 0xFF, 0x19, {"30"}).value_or("").substr(0, 5), "Inn\r\n");
    // config.ini wins: only config1x with a company; version 10 gets it and the defaults,
    // version 25 the config21 answer from the defaults alone.
    write("config.ini", "[CONFIG1X]\r\ncompany = Grand\r\n");
    EXPECT_EQ(ask(0, 0xFF, 0x19, {"10"}),
              Bytes("Grand\r\n47102935\r\n0\r\n2\r\n00000\r\n1\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0"));
    EXPECT_EQ(ask(0, 0xFF, 0x19, {"25"}), company + "\r\n47102935\r\n00000\r\n10210100,1000000");
    EXPECT_EQ(h.core.table[0x21].VersionText, "25");
    // A malformed config.ini gives the defaults.
    write("config.ini", "\xFF\xFE[config1x\r\nCompany\r\n=\x81");
    EXPECT_EQ(ask(0, 0xFF, 0x19, {""}).value_or("").substr(0, company.size()), company);
    EXPECT_TRUE(h.events.empty());
    EXPECT_EQ(h.statusErrors, 0);
}

TEST_F(AnswerFilesTest, StatusFileAndSecrets) {
    Bytes content;
    for (int i = 1; i <= 12; ++i) content += " s" + std::to_string(i) + " \r\n";
    write("status.txt", content);
    Bytes want;
    for (int i = 1; i <= 10; ++i) want += (i > 1 ? "\r\n s" : " s") + std::to_string(i) + " ";
    EXPECT_EQ(ask(10, 0xFF, 0x15, {""}), want);
    // The answer to a configuration request is not written to pre_pack.dat.
    write("config.txt", "Inn\r\nsecret1\r\n");
    EXPECT_TRUE(ask(10, 0xFF, 0x19, {"10"}));
    EXPECT_TRUE(h.core.saveState());
    Bytes saved;
    ASSERT_TRUE(tallobox::readFileBytes(h.core.dataPath + "pre_pack.dat", saved));
    EXPECT_EQ(saved.find("secret1"), Bytes::npos);
    EXPECT_NE(h.core.table[0x21].StoredReply.find("secret1"), Bytes::npos);
    // Logs: passwords as "****", the configuration answer without its payload.
    EXPECT_EQ(tallobox::linesForLog(0x20, {"w", "pw", "x"}), (std::vector<Bytes>{"w", "****", "x"}));
    EXPECT_EQ(tallobox::linesForLog(0x22, {"w", "old", "new"}), (std::vector<Bytes>{"w", "****", "****"}));
    const Bytes frame = answer(0x21, 0xFF, 0x19, "Inn\r\nsecret1");
    EXPECT_EQ(toHex(tallobox::frameForLog(frame)), toHex(frame.substr(0, 4) + frame.substr(frame.size() - 3)));
}

// config.ini is read by the rules of the program's ini files.
TEST(IniText, ReadsAsIniFileDoes) {
    const std::vector<QByteArray> files = {
        "[config1x]\r\nCompany=A\r\n",
        "[ Config1X ]\nCOMPANY =  B c \n[config1x]\nCompany=second\n",
        "\xEF\xBB\xBF[config1x]\r\nCompany=\xE5\xB2\x9A\r\n",  // UTF-8 after a byte-order mark
        "[config1x]\rCompany=\xE5\xB2\x9A\xE6\xB1\x80\r",      // UTF-8 without one, CR line ends
        "[config1x]\r\n;Company=no\r\nCompany=\xE1\xB0\r\n",   // GBK
        "[config1x]\r\nCompany=\x81\r\nPassword=1\xFF\r\n",    // broken: missing
        "[other]\r\nCompany=x\r\n[config1x\r\nCompany=y\r\n",
        "Company=z\r\n[config1x]\r\nPassword\r\nCompany==q\r\n",
        "",
    };
    QTemporaryDir dir;
    for (const QByteArray& content : files) {
        SCOPED_TRACE(content.toStdString());
        QFile f(dir.filePath(QStringLiteral("c.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const IniFile ini(f.fileName());
        const tallobox::IniText text(content.toStdString());
        for (const char* name : {"Company", "Password", "company"}) {
            const QString want = ini.readString(QStringLiteral("config1x"), QLatin1String(name), QStringLiteral("-"));
            EXPECT_EQ(fromGbk(text.read("config1x", name, "-")), want) << name;
        }
    }
}
