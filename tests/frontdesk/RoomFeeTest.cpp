// Timed room billing: the charge rule over the methods and band kinds, and the line it writes.
#include "Harness.h"
#include "RoomFee.h"
#include "Schema.h"

#include <gtest/gtest.h>

namespace {
// Pins down how a stay in a timed room turns into a charge, at a fixed price of 30 per unit.
// ComputeRoomFee is fed arrival, current time and a standard built by the helpers here, first with
// a band covering the whole day and then with a narrower one, where units are counted differently.
// The last test runs UpdateRoomFeesForBill on a real database to see which lines of a bill it
// rewrites.
const QString kOne = "按一个计费单位";
const QString kHalf = "不足半个小时不收，超过半个小时按一个计费单位";
const QString kSlice = "按时间片";

QDateTime at(int day, const char* time) { return QDateTime(QDate(2026, 12, day), QTime::fromString(time, "hh:mm")); }

// The defaults give a full-day band without slices or free minutes, so a test names only what it
// varies. Band limits stay text because QTime cannot hold 24:00:00.
RoomFeeStandard standard(const QString& method, int slice = 0, int freeMin = 0, const char* s = "00:00:00",
                         const char* e = "24:00:00") {
    RoomFeeStandard st;
    st.method = method;
    st.sliceMinutes = slice;
    st.freeMinutes = freeMin;
    st.bandStart = s;
    st.bandEnd = e;
    st.price = Currency(30);
    return st;
}
}  // namespace

TEST(RoomFee, FullDayBand) {
    struct Case {
        RoomFeeStandard st;
        int minutes;
        const char* units;
    };
    // kOne takes the full hours plus one, so 60 minutes already make 2. kHalf adds a unit only
    // when more than 30 minutes remain: 90 gives 1, 91 gives 2. With 120 free minutes, 100 loses
    // its full hour but the remaining 40 minutes still count as 1. With 15-minute slices a rest of
    // 10 adds nothing, 20 or 40 adds a half, and 50 adds a whole unit.
    const Case cases[] = {
        {standard(kOne), 59, "1"},           {standard(kOne), 60, "2"},        {standard(kOne, 0, 30), 20, "1"},
        {standard(kOne), 25 * 60, "26"},  // several days
        {standard(kHalf), 20, "0"},          {standard(kHalf), 90, "1"},       {standard(kHalf), 91, "2"},
        {standard(kHalf, 0, 120), 100, "1"},  // free minutes drop the hours, not the half hour
        {standard(kSlice, 15), 40, "0.5"},   {standard(kSlice, 15), 50, "1"},  {standard(kSlice, 15), 70, "1"},
        {standard(kSlice, 15), 80, "1.5"},   {standard(kSlice, 15), 110, "2"},
    };
    for (const auto& c : cases) {
        const QDateTime a = at(17, "10:00");
        auto charge = ComputeRoomFee(a, a.addSecs(c.minutes * 60), c.st);
        ASSERT_TRUE(charge) << c.minutes;
        EXPECT_EQ(charge->quantity.toString(), c.units) << c.st.method.toStdString() << " " << c.minutes;
        EXPECT_EQ(charge->unitPrice, Currency(30));
        EXPECT_EQ(charge->amount, charge->quantity * Currency(30));
    }
    // With a full-day band an unknown method yields no charge at all, unlike in the narrower band
    // below.
    EXPECT_FALSE(ComputeRoomFee(at(17, "10:00"), at(17, "11:00"), standard("别的")));
}

TEST(RoomFee, BandWithinTheDay) {
    struct Case {
        QString method;
        QDateTime arrival, now;
        const char* amount;
    };
    // Only time inside 10:00-22:00 counts. From the 15th at 22:30 to the 17th at 23:00 that is two
    // full bands of 12 hours, so 24 x 30 = 720. Here kOne rounds up and leaves whole hours alone.
    // kHalf rounds to the nearest unit with ties going to the even number, so 2.5 gives 2 and 3.5
    // gives 4, but a whole 2 becomes 3.
    const Case cases[] = {
        {kOne, at(17, "09:00"), at(17, "12:30"), "90"},    // x = 2.5 -> 3 units
        {kOne, at(17, "09:00"), at(17, "09:40"), "0"},     // before the band
        {kHalf, at(17, "11:15"), at(17, "23:00"), "330"},  // x = 10.75 -> 11
        {kOne, at(15, "22:30"), at(17, "23:00"), "720"},   // D = 2, arrival after that day's band: x = 24
        {kHalf, at(17, "10:00"), at(17, "12:24"), "60"},   // 2.4 -> 2
        {kHalf, at(17, "10:00"), at(17, "12:36"), "90"},   // 2.6 -> 3
        {kHalf, at(17, "10:00"), at(17, "12:30"), "60"},   // 2.5 -> 2
        {kHalf, at(17, "10:00"), at(17, "13:30"), "120"},  // 3.5 -> 4
        {kHalf, at(17, "10:00"), at(17, "12:00"), "90"},   // a whole 2 -> 3
        {"其他", at(17, "10:00"), at(17, "11:30"), "45"},  // unknown method: n = x
    };
    for (const auto& c : cases) {
        auto charge = ComputeRoomFee(c.arrival, c.now, standard(c.method, 0, 0, "10:00:00", "22:00:00"));
        ASSERT_TRUE(charge);
        // The narrower band bills a single unit priced at the full amount, whereas the full-day
        // band puts the units into the quantity.
        EXPECT_EQ(charge->quantity, Currency(1));
        EXPECT_EQ(charge->unitPrice, charge->amount);
        EXPECT_EQ(charge->amount.toString(), c.amount)
            << c.arrival.toString().toStdString() << " " << c.now.toString().toStdString();
    }
}

TEST(RoomFee, NeverNegative) {
    // The clock behind the arrival, and a band that crosses midnight.
    for (const auto& st :
         {standard(kOne), standard(kHalf), standard(kSlice, 15), standard(kOne, 0, 0, "10:00:00", "22:00:00"),
          standard(kOne, 0, 0, "20:00:00", "02:00:00"), standard("x", 0, 0, "20:00:00", "02:00:00")}) {
        for (auto [a, n] : {std::pair{at(17, "12:00"), at(17, "11:00")}, std::pair{at(17, "21:00"), at(18, "01:00")},
                            std::pair{at(17, "19:00"), at(17, "23:00")}}) {
            auto charge = ComputeRoomFee(a, n, st);
            // Some combinations may give no charge, which is accepted here; only a negative amount
            // fails.
            if (charge) {
                EXPECT_GE(charge->amount, Currency()) << st.bandStart.toStdString();
            }
        }
    }
    // 21:00 to 01:00 inside a 20:00-02:00 band is four hours.
    auto c = ComputeRoomFee(at(17, "21:00"), at(18, "01:00"), standard(kOne, 0, 0, "20:00:00", "02:00:00"));
    // Four hours at 30; a whole number of hours gains no extra unit in this kind of band.
    EXPECT_EQ(c->amount.toString(), "120");
}

TEST(RoomFee, ElapsedText) {
    EXPECT_EQ(ElapsedText(at(17, "10:00"), at(17, "12:05")), "已用时间：2小时5分钟");
    // Without a valid arrival only the label remains.
    EXPECT_EQ(ElapsedText(QDateTime(), at(17, "12:05")), "已用时间：");
}

TEST(RoomFee, WritesTheRoomFeeLineOfTheTag) {
    EngineDb db;
    ASSERT_TRUE(openEngineDb(DbEngine::Sqlite, db));
    Schema::ensure(*db.conn, Schema::Database::Main);
    auto& c = *db.conn;
    c.Execute("insert into 包房区域 (包房区域, 计时标准) values ('包厢', '标准A'), ('大厅', '')");
    c.Execute("insert into 计时设置 (名称, 不足计费单位的计算方法) values ('标准A', '按一个计费单位')");
    c.Execute("insert into 计费时间段 (名称, 开始时间, 结束时间, 单价) values ('标准A', '00:00:00', '24:00:00', 30)");
    // D1 has main tag V1, so it is on the same bill but lies in the hall.
    c.Execute(
        "insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 进店时间) values "
        "('V1', '包厢', '占用', 'V1', '2026-12-17 10:00:00'), ('D1', '大厅', '占用', 'V1', '2026-12-17 10:00:00')");
    // Both room fee lines start at 0, so a rewritten line stands out from an untouched one.
    c.Execute(
        "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 金额, 消费数量, 单价) values "
        "('V1', 'V1', '房间费', 0, 1, 0), ('D1', 'V1', '房间费', 0, 1, 0), ('V1', 'V1', '茶水', 5, 1, 5)");
    // 10:00 to 12:10 is two full hours and a started third: 3 units, 90 in all.
    testing_support::ClockGuard clock(at(17, "12:10"));
    UpdateRoomFeesForBill(c, "V1");
    EXPECT_EQ(Currency::fromVariant(c.Scalar("select 金额 from 店内消费记录 where 手牌号='V1' and 消费项目='房间费'"))
                  .toString(),
              "90");
    EXPECT_EQ(
        Currency::fromVariant(c.Scalar("select 消费数量 from 店内消费记录 where 手牌号='V1' and 消费项目='房间费'"))
            .toString(),
        "3");
    // The hall has no standard: its line is left alone, and so are other items.
    EXPECT_EQ(Currency::fromVariant(c.Scalar("select 金额 from 店内消费记录 where 手牌号='D1'")).toString(), "0");
    EXPECT_EQ(Currency::fromVariant(c.Scalar("select 金额 from 店内消费记录 where 消费项目='茶水'")).toString(), "5");
}
