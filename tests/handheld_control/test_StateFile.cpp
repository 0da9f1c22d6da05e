// pre_pack.dat, its byte layout, loading short and damaged files, and the table
// surviving a restart of the core.
#include "LinkTestSupport.h"

#include <QFile>

using namespace linktest;
using tallobox::HandheldTable;

namespace {

HandheldTable freshTable() {
    HandheldTable t{};
    tallobox::initialiseTable(t);
    return t;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(StateFile, ByteLayout) {
    HandheldTable t = freshTable();
    auto& r = t[1];
    r.ReplyAddress = 1;
    r.VersionText = "25";
    r.WaiterText = "w1";
    r.LastCommand = 0xE7;
    r.ReplyControl = 255;
    r.ReplyBase = 7;
    r.LastSequence = 9;
    r.AccountText = "A-1";
    r.VacantType = "VIP";
    r.TableText = "12";
    r.StoredReply = "OK\r\n7";
    const Bytes out = tallobox::savePrePack(t);
    // 255 records of 11 lines, each line ending in CR LF.
    size_t crlf = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '\r' && out[i + 1] == '\n') ++crlf;
    EXPECT_EQ(crlf, 255u * 11u);
    const Bytes record0 = "0\r\n0\r\n\r\n0\r\n0\r\n0\r\n512\r\n\r\n\r\n\r\n\r\n";
    const Bytes record1 =
        "1\r\n25\r\nw1\r\n231\r\n255\r\n7\r\n9\r\nA-1\r\nVIP\r\n12\r\nOK\x0E\x0B"
        "7\r\n";
    EXPECT_EQ(out.substr(0, record0.size() + record1.size()), record0 + record1);
    EXPECT_EQ(out.substr(out.size() - record0.size()), record0);  // record 254; 255 is not written
}

TEST(StateFile, LoadKeepsTheTextsAndForgetsTheAnswers) {
    HandheldTable t = freshTable();
    t[1].ReplyAddress = 1;
    t[1].VersionText = "25";
    t[1].WaiterText = "w1";
    t[1].LastCommand = 0x67;
    t[1].LastSequence = 9;
    t[1].AccountText = "A-1";
    t[1].TableText = "12";
    t[1].StoredReply = "OK";
    t[1].ReplyMatchesRequest = true;
    HandheldTable u = freshTable();
    u[1].AckedItem = 4;
    u[1].StoredItemReply = "4";
    tallobox::loadPrePack(tallobox::savePrePack(t), u);
    EXPECT_EQ(u[1].ReplyAddress, 1);
    EXPECT_EQ(u[1].VersionText, "25");
    EXPECT_EQ(u[1].version(), 25);
    EXPECT_EQ(u[1].WaiterText, "w1");
    EXPECT_EQ(u[1].AccountText, "A-1");
    EXPECT_EQ(u[1].TableText, "12");
    EXPECT_EQ(u[1].LastCommand, 0);
    EXPECT_EQ(u[1].LastSequence, 0);
    EXPECT_EQ(u[1].StoredReply, "");
    EXPECT_FALSE(u[1].ReplyMatchesRequest);
    EXPECT_EQ(u[1].AckedItem, 4);  // not touched by loading
    EXPECT_EQ(u[1].StoredItemReply, "4");
}

TEST(StateFile, ShortDamagedAndEmptyFilesLoad) {
    // Fewer than 255 records: the missing ones get 0 and empty texts.
    HandheldTable t = freshTable();
    tallobox::loadPrePack("3\r\n25\r\nw\r\n", t);
    EXPECT_EQ(t[0].ReplyAddress, 3);
    EXPECT_EQ(t[0].VersionText, "25");
    EXPECT_EQ(t[0].WaiterText, "w");
    EXPECT_EQ(t[1].ReplyAddress, 0);
    EXPECT_EQ(t[1].VersionText, "");
    EXPECT_EQ(t[1].version(), 10);
    EXPECT_EQ(t[254].LastSequence, 0);
    // A line 1 that is not a number reads as 0; loading goes on.
    t = freshTable();
    tallobox::loadPrePack(
        "x\r\n25\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
        "-4\r\n30\r\n",
        t);
    EXPECT_EQ(t[0].ReplyAddress, 0);
    EXPECT_EQ(t[0].VersionText, "25");
    EXPECT_EQ(t[1].ReplyAddress, 0);  // "0-4" is not a number either
    EXPECT_EQ(t[1].VersionText, "30");
    // LF-only lines and binary garbage.
    t = freshTable();
    tallobox::loadPrePack(Bytes("7\n26\n", 5) + Bytes(5000, '\x1C') + Bytes("\0\xff\r", 3), t);
    EXPECT_EQ(t[0].ReplyAddress, 7);
    EXPECT_EQ(t[0].VersionText, "26");
    // An empty file changes nothing.
    t = freshTable();
    t[0].WaiterText = "keep";
    tallobox::loadPrePack("", t);
    EXPECT_EQ(t[0].WaiterText, "keep");
    EXPECT_EQ(t[0].LastSequence, 512);
}

TEST(StateFile, SavedAfterEveryFrameAndSurvivesARestart) {
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path() + u'/').toStdString();
    const QString file = dir.path() + QStringLiteral("/pre_pack.dat");
    {
        FakeHost h;
        h.core.create(folder);
        EXPECT_TRUE(QFile::exists(file));  // created empty when missing
        EXPECT_EQ(readAll(file).size(), 0);
        h.onEvent = [&h](int32_t id) {
            if (id == tb_ocx_dispid::OnOrder) h.core.input("OK");
            return true;
        };
        h.feed(request(0x21, 0xFF, 0x20, {"w01", "pw", "", "", "25"}));
        EXPECT_GT(readAll(file).size(), 0);
        // A frame with an ignored command is saved after too.
        QFile::remove(file);
        h.feed(request(0x21, 0xFF, 0x10, {""}));
        EXPECT_TRUE(QFile::exists(file));
        h.feed(request(0x21, 0xFF, 0x67, {"12", "1001", "2", "", "7"}));
        h.clear();
        h.feed(request(0x21, 0xFF, 0x67, {"12", "1001", "2", "", "7"}));
        EXPECT_TRUE(h.events.empty());  // served from the stored answer
    }
    {
        // The restarted core keeps version and waiter, forgets the answers: the first
        // protected request reaches the host.
        FakeHost h;
        h.core.create(folder);
        h.core.header.palm = 0x21;
        EXPECT_EQ(h.core.version(), 25);
        EXPECT_EQ(h.core.current().WaiterText, "w01");
        h.feed(request(0x21, 0xFF, 0x67, {"12", "1001", "2", "", "7"}));
        EXPECT_EQ(h.events, std::vector<int32_t>{tb_ocx_dispid::OnOrder});
    }
}

TEST(StateFile, UnwritableFolderIsIgnored) {
    FakeHost h;
    h.core.create("/nonexistent-folder-of-tallobox/");
    h.feed(request(0x21, 0xFF, 0x20, {"w"}));
    EXPECT_EQ(h.events, std::vector<int32_t>{tb_ocx_dispid::OnLogin});
    EXPECT_EQ(h.statusErrors, 0);
}
