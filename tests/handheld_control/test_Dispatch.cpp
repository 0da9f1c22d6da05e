// The command table, the duplicate-request protection and the multi-part order
// upload, on the core with a fake host that answers events as a host would (writing Input).
#include "LinkTestSupport.h"

using namespace linktest;
namespace ev = tb_ocx_dispid;

namespace {

class DispatchTest : public ::testing::Test {
protected:
    FakeHost h;
    // What the host answers to each event; nothing when missing.
    std::map<int32_t, std::function<void()>> answers;
    int answersGiven = 0;

    void SetUp() override {
        h.onEvent = [this](int32_t id) {
            auto it = answers.find(id);
            if (it != answers.end()) {
                ++answersGiven;
                it->second();
            }
            return true;
        };
    }
    // The host's answer: Input := text (with + 128 for an error).
    std::function<void()> reply(Bytes text, bool error = false) {
        return [this, text, error] {
            if (error) h.core.header.command += 128;
            h.core.input(text);
        };
    }
    void send(int palm, int control, int command, const std::vector<Bytes>& lines) {
        h.clear();
        h.feed(request(palm, control, command, lines));
    }
    int count(int32_t id) const { return static_cast<int>(std::count(h.events.begin(), h.events.end(), id)); }
};

}  // namespace

TEST_F(DispatchTest, CommandTableRaisesTheNamedEvents) {
    const std::vector<std::pair<int, int32_t>> table = {
        {0x15, ev::OnSetStatus},
        {0x16, ev::OnGetSystemTime},
        {0x17, ev::OnSetBase},
        {0x18, ev::OnGetBase},
        {0x19, ev::OnConfig},
        {0x20, ev::OnLogin},
        {0x21, ev::OnLogout},
        {0x22, ev::OnChangePassword},
        {0x30, ev::OnShortMessage},
        {0x32, ev::OnSendOrder},
        {0x41, ev::OnDownloadSmellIndex},
        {0x42, ev::OnDownloadNew},
        {0x44, ev::OnDownloadPlu},
        {0x45, ev::OnDownloadIndex},
        {0x46, ev::OnDownloadSmell},
        {0x47, ev::OnDownloadTable},
        {0x49, ev::OnDownloadReason},
        {0x4A, ev::OnDownloadNote},
        {0x52, ev::OnTableVacants},
        {0x53, ev::OnAllVacants},
        {0x54, ev::OnTypeVacants},
        {0x55, ev::OnAllOpened},
        {0x56, ev::OnAllBooked},
        {0x57, ev::OnBookedByTable},
        {0x58, ev::OnAgreements},
        {0x59, ev::OnAudit},
        {0x60, ev::OnOpenTable},
        {0x61, ev::OnSelectTable},
        {0x62, ev::OnTableChange},
        {0x63, ev::OnTableCombine},
        {0x64, ev::OnTableCancel},
        {0x65, ev::OnAccountCombine},
        {0x66, ev::OnCheckOut},
        {0x67, ev::OnOrder},
        {0x68, ev::OnPluDelete},
        {0x69, ev::OnPluPush},
        {0x6A, ev::OnMemo},
        {0x6B, ev::OnPluMarks},
        {0x6C, ev::OnNote},
        {0x6D, ev::OnOrderEnd},
        {0x6E, ev::OnTableEdit},
        {0x6F, ev::OnSuspendPlu},
        {0x70, ev::OnOrderItemTemp},
        {0x71, ev::OnOneOrder},
        {0x72, ev::OnSuspendOrder},
        {0x73, ev::OnToPrint},
        {0x74, ev::OnCallupPlu},
        {0x75, ev::OnDelayUp},
        {0x76, ev::OnQuit},
        {0x77, ev::OnChangePlu},
        {0x78, ev::OnPluDelete},
        {0x7D, ev::OnDefineCommand1},
        {0x7E, ev::OnDefineCommand2},
        {0x7F, ev::OnDefineCommand3},
    };
    int palm = 10;  // addresses 2, 3 and 5 would read as STX, ETX and the base prefix
    for (const auto& [cmd, id] : table) {
        SCOPED_TRACE(cmd);
        send(palm++, 0xFF, cmd, {"1"});
        EXPECT_EQ(h.events, std::vector<int32_t>{id});
        EXPECT_EQ(h.statusErrors, 0);
    }
    // Unknown commands, the font and logo downloads, and the menu download raise nothing.
    for (int cmd : {0x00, 0x10, 0x31, 0x40, 0x43, 0x48, 0x50, 0x79, 0x80, 0xFF}) {
        SCOPED_TRACE(cmd);
        send(200, 0xFF, cmd, {""});
        EXPECT_TRUE(h.events.empty());
    }
}

TEST_F(DispatchTest, RecordFieldsFromRequests) {
    auto& r = h.core.table[7];
    send(7, 0xFF, 0x20, {"w01", "pw", "", ""});
    EXPECT_EQ(r.WaiterText, "w01");
    EXPECT_EQ(r.VersionText, "0");
    EXPECT_EQ(h.core.version(), 10);
    send(7, 0xFF, 0x20, {"w01", "pw", "", "", "25"});
    EXPECT_EQ(h.core.version(), 25);
    send(7, 0xFF, 0x19, {" "});
    EXPECT_EQ(r.VersionText, "10");
    send(7, 0xFF, 0x19, {"21"});
    EXPECT_EQ(h.core.version(), 21);
    send(7, 0xFF, 0x60, {"12"});
    EXPECT_EQ(r.TableText, "12");
    send(7, 0xFF, 0x54, {"ABCDEF"});
    EXPECT_EQ(r.VacantType, "ABCD");
    send(7, 0xFF, 0x71, {"1", "T2", "T3"});
    EXPECT_EQ(r.TableText, "T3");  // version 21: line 3
    send(7, 0xFF, 0x32, {"x", "T9"});
    EXPECT_EQ(r.TableText, "T9");
    r.AckedItem = 5;
    send(7, 0xFF, 0x68, {""});
    EXPECT_EQ(r.AckedItem, 65535);
}

TEST_F(DispatchTest, RepeatedOrderIsAnsweredFromTheStoredReply) {
    h.core.table[0x21].VersionText = "25";
    answers[ev::OnOrder] = reply("OK\r\n7");
    const std::vector<Bytes> order = {"12", "1001", "2", "", "7"};
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 1);
    ASSERT_EQ(h.sent.size(), 1u);
    const Bytes first = h.lastSent();
    // The same request again: the stored answer, no event.
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 0);
    EXPECT_EQ(h.sent, std::vector<Bytes>{first});
    // Another sequence number reaches the host again.
    send(0x21, 0xFF, 0x67, {"12", "1001", "2", "", "8"});
    EXPECT_EQ(count(ev::OnOrder), 1);
}

TEST_F(DispatchTest, RepeatAfterAnErrorAnswerReachesTheHostAgain) {
    h.core.table[0x21].VersionText = "25";
    answers[ev::OnOrder] = reply("no stock", true);
    const std::vector<Bytes> order = {"12", "1001", "2", "", "7"};
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 1);
    EXPECT_EQ(static_cast<uint8_t>(h.lastSent()[3]), 0x67 + 128);
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 1);
}

TEST_F(DispatchTest, RepeatWhoseFirstTryGotNoAnswerGoesToTheHostAgain) {
    h.core.table[0x21].VersionText = "25";
    // The handheld's earlier request was answered (a list count): that answer is stored.
    answers[ev::OnDownloadPlu] = reply("42");
    send(0x21, 0xFF, 0x44, {""});
    ASSERT_EQ(h.sent.size(), 1u);
    // The order gets no answer from the host (the handler failed to answer).
    const std::vector<Bytes> order = {"12", "1001", "2", "", "7"};
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 1);
    EXPECT_TRUE(h.sent.empty());
    // The repeat is not answered with "42" (the list count): the host gets it again.
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 1);
    EXPECT_TRUE(h.sent.empty());
    // This time the host answers; the next repeat is then served from the stored answer.
    answers[ev::OnOrder] = reply("OK");
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 1);
    ASSERT_EQ(h.sent.size(), 1u);
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 0);
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(0x21, 0xFF, 0x67, "OK")});
    // Another request's answer stored in between: the repeat goes to the host, not "42".
    send(0x21, 0xFF, 0x44, {""});
    send(0x21, 0xFF, 0x67, order);
    EXPECT_EQ(count(ev::OnOrder), 1);
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(0x21, 0xFF, 0x67, "OK")});
}

TEST_F(DispatchTest, RepeatWithAnotherControlByteGetsNoAnswer) {
    h.core.table[0x21].VersionText = "25";
    answers[ev::OnOrder] = reply("OK");
    send(0x21, 0xFF, 0x67, {"12", "1001", "2", "", "7"});
    send(0x21, 0xF1, 0x67, {"12", "1001", "2", "", "7"});
    EXPECT_TRUE(h.events.empty());
    EXPECT_TRUE(h.sent.empty());
}

TEST_F(DispatchTest, ProtectedRequestWithTooFewLinesAlwaysReachesTheHost) {
    answers[ev::OnOrderEnd] = reply("done");
    for (int i = 0; i < 3; ++i) {
        send(3, 0xFF, 0x6D, {"12"});
        EXPECT_EQ(count(ev::OnOrderEnd), 1);
    }
    // 0x70 is protected only with more than 6 lines.
    h.core.table[3].VersionText = "25";
    answers[ev::OnOrderItemTemp] = reply("ok");
    for (int i = 0; i < 2; ++i) {
        send(3, 0xFF, 0x70, {"1", "2", "3", "4", "5", "6"});
        EXPECT_EQ(count(ev::OnOrderItemTemp), 1);
    }
    send(3, 0xFF, 0x70, {"1", "2", "3", "4", "5", "9", "7"});
    EXPECT_EQ(count(ev::OnOrderItemTemp), 1);
    send(3, 0xFF, 0x70, {"1", "2", "3", "4", "5", "9", "7"});
    EXPECT_EQ(count(ev::OnOrderItemTemp), 0);
}

TEST_F(DispatchTest, SequenceLineByVersion) {
    // 0x66 checkout: line 6 below 20, line 4 from 20 to 29, line 6 from 30.
    answers[ev::OnCheckOut] = reply("ok");
    struct C {
        const char* version;
        std::vector<Bytes> first, repeatSameSeq;
    };
    const std::vector<C> cases = {
        {"10", {"a", "b", "c", "d", "e", "5"}, {"x", "y", "z", "w", "v", "5"}},
        {"25", {"a", "b", "c", "5", "e", "6"}, {"x", "y", "z", "5", "v", "9"}},
        {"30", {"a", "b", "c", "d", "e", "5"}, {"x", "y", "z", "w", "v", "5"}},
    };
    int palm = 40;
    for (const C& c : cases) {
        SCOPED_TRACE(c.version);
        h.core.table[palm].VersionText = c.version;
        send(palm, 0xFF, 0x66, c.first);
        EXPECT_EQ(count(ev::OnCheckOut), 1);
        send(palm, 0xFF, 0x66, c.repeatSameSeq);
        EXPECT_EQ(count(ev::OnCheckOut), 0);
        ++palm;
    }
}

TEST_F(DispatchTest, SequenceNotANumberIsAnError) {
    send(3, 0xFF, 0x6D, {"12", "x"});
    EXPECT_TRUE(h.events.empty());
    EXPECT_EQ(h.statusErrors, 1);
}

TEST_F(DispatchTest, HandlerErrorSkipsTheRestAndIsLogged) {
    h.onEvent = [](int32_t) { return false; };
    send(3, 0xFF, 0x6D, {"12", "1"});
    EXPECT_EQ(h.statusErrors, 1);
    // The error of OnPluDelete's handler is ignored.
    send(3, 0xFF, 0x68, {""});
    EXPECT_EQ(h.statusErrors, 0);
}

TEST_F(DispatchTest, MultiPartUpload) {
    auto& r = h.core.table[9];
    answers[ev::OnOpenTable] = reply("12\r\nA1\r\n");
    answers[ev::OnSendOrder] = [this] {
        // The host acknowledges the item whose number is line 1.
        Bytes n = h.core.lines.empty() ? Bytes() : h.core.lines.front();
        h.core.input(n + "\r\nok" + n);
    };
    send(9, 0xFF, 0x60, {"12"});  // opening the table resets AckedItem
    EXPECT_EQ(r.AckedItem, 65535);
    // The start frame is answered with AckedItem, whatever the host wrote.
    send(9, 0xFF, 0x32, {"3", "12"});
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(9, 0xFF, 0x32, "65535")});
    EXPECT_EQ(r.LastItemKey, 1000);
    // Item 3 reaches the host; sent twice in a row, the second is the stored answer.
    send(9, 0xF1, 0x32, {"3", "1001"});
    EXPECT_EQ(count(ev::OnSendOrder), 1);
    EXPECT_EQ(r.AckedItem, 3);
    const Bytes item3 = h.lastSent();
    send(9, 0xF1, 0x32, {"3", "1001"});
    EXPECT_EQ(count(ev::OnSendOrder), 0);
    EXPECT_EQ(h.sent, std::vector<Bytes>{item3});
    // Item 4, then item 3 again: the host's last item answer acknowledged 4, so 3 reaches it.
    send(9, 0xF1, 0x32, {"4", "1002"});
    EXPECT_EQ(count(ev::OnSendOrder), 1);
    send(9, 0xF1, 0x32, {"3", "1001"});
    EXPECT_EQ(count(ev::OnSendOrder), 1);
    // Item 3 again after 5 when the last acknowledgement was 3: answered from StoredItemReply.
    answers[ev::OnSendOrder] = reply("3\r\nack3");
    send(9, 0xF1, 0x32, {"5", "1003"});
    EXPECT_EQ(r.AckedItem, 3);
    send(9, 0xF1, 0x32, {"3", "1001"});
    EXPECT_EQ(count(ev::OnSendOrder), 0);
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(9, 0xF1, 0x32, "3\r\nack3")});
    // 0xF2 reaches the host; another control byte does nothing.
    send(9, 0xF2, 0x32, {"1"});
    EXPECT_EQ(count(ev::OnSendOrder), 1);
    send(9, 0x11, 0x32, {"1"});
    EXPECT_TRUE(h.events.empty());
}

TEST_F(DispatchTest, ItemWhoseFirstTryGotNoAnswerGoesToTheHostAgain) {
    send(9, 0xF1, 0x32, {"3"});
    EXPECT_EQ(count(ev::OnSendOrder), 1);
    EXPECT_TRUE(h.sent.empty());
    send(9, 0xF1, 0x32, {"3"});
    EXPECT_EQ(count(ev::OnSendOrder), 1);
}

TEST_F(DispatchTest, MenuDownloadFromTheDefaultList) {
    send(9, 0xFF, 0x43, {""});
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(9, 0xFF, 0x43, "14")});
    send(9, 0xF1, 0x43, {"2"});
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(9, 0xF1, 0x43, "2\r\n" + gbk(QStringLiteral("即上")) + "\r\n109")});
    send(9, 0xF1, 0x43, {"14"});
    EXPECT_TRUE(h.sent.empty());
    send(9, 0xF1, 0x43, {"-1"});
    EXPECT_TRUE(h.sent.empty());
    h.core.canDownloadMenu = 1;
    send(9, 0xFF, 0x43, {""});
    EXPECT_EQ(h.events, std::vector<int32_t>{ev::OnDownloadMenu});
}

TEST_F(DispatchTest, FontAndLogoWithoutTheirFiles) {
    QTemporaryDir dir;
    h.core.dataPath = QFile::encodeName(dir.path() + u'/').toStdString();
    send(9, 0xFF, 0x48, {""});
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(9, 0xFF, 0x48, "0")});
    EXPECT_TRUE(h.events.empty());
    // A 100-byte logo: 5 blocks; block 4 carries its last 4 bytes and 20 left from before.
    QFile f(dir.path() + QStringLiteral("/logo.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, '\x11'));
    f.close();
    std::fill(h.core.downloadBuffer.begin(), h.core.downloadBuffer.end(), 0xAB);
    send(9, 0xFF, 0x40, {""});
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(9, 0xFF, 0x40, "5")});
    send(9, 0xF1, 0x40, {"4"});
    Bytes expect = "4\r\n";
    for (int i = 0; i < 24; ++i) expect += i < 4 ? "11" : "ab";
    EXPECT_EQ(h.sent, std::vector<Bytes>{answer(9, 0xF1, 0x40, expect)});
    // Blocks outside the buffer get no answer.
    send(9, 0xF1, 0x40, {"999999"});
    EXPECT_TRUE(h.sent.empty());
    send(9, 0xF1, 0x40, {"-1"});
    EXPECT_TRUE(h.sent.empty());
}
