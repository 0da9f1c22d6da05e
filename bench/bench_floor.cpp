// Refreshing the whole floor view (10 areas, 500 tags, 2,000 open lines) against the time of
// the floor's own queries alone.
#include "BenchMain.h"
#include "Dataset.h"
#include "FloorView.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Umain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The constructor fills a database in a temporary folder and builds the main window with a floor
// view on it, once for both benchmarks. One benchmark times the view's whole refresh, the other
// only SQL statements on the same connection, so the difference between them shows what is spent
// outside the queries. The bookings and the date picker both take the current date, so the
// bookings fall on the day on show.
struct Floor {
    QTemporaryDir dir;
    TDM dm;
    Tmain* main = nullptr;
    TFloorView* view = nullptr;
    Floor() {
        ProgramFolder::setOverride(dir.path());
        DM = &dm;
        dm.DataModuleCreate();
        TADOConnection& db = dm.ADOConnection1;
        db.BeginTrans();
        for (int a = 0; a < 10; ++a)
            db.Execute("insert into 包房区域 (包房区域) values (:a)", {{"a", QString("区域%1").arg(a)}});
        // Tags are spread over the areas by their last digit, and even ones are busy: 250 busy
        // tags with 8 lines each make the 2,000 lines. Tags ending in 1 get a booking, so all 50
        // bookings are in 区域1.
        for (int t = 0; t < 500; ++t) {
            const QString tag = QString("T%1").arg(t, 3, 10, QLatin1Char('0'));
            const bool busy = t % 2 == 0;
            db.Execute("insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌) values (:t, :a, :s, :t)",
                       {{"t", tag}, {"a", QString("区域%1").arg(t % 10)}, {"s", busy ? "占用" : "空闲"}});
            if (busy)
                for (int l = 0; l < 8; ++l)
                    db.Execute("insert into 店内消费记录 (手牌号, 主牌, 消费项目, 金额) values (:t, :t, '菜', 12.5)",
                               {{"t", tag}});
            else if (t % 10 == 1)
                db.Execute("insert into 预定信息 (手牌号, 预定日期, 时间段) values (:t, :d, '晚上')",
                           {{"t", tag}, {"d", QDate::currentDate()}});
        }
        db.CommitTrans();
        ReservationSlotMode = "老";
        main = new Tmain;
        main->ComboBox1->clear();
        main->ComboBox1->addItems({"中午", "晚上"});
        main->dp1->setDate(QDate::currentDate());
        main->ComboBox1->setCurrentIndex(main->CurrentSlotIndex());
        view = new TFloorView(main->floorHost());
    }
};

// Built on first use, not at program start, because widgets can only be made once the QApplication
// exists.
Floor& floor() {
    static Floor f;
    return f;
}

void BM_shuaxinmain(benchmark::State& state) {
    Floor& f = floor();
    for (auto _ : state) f.view->shuaxinmain();
}

// The same statements the refresh runs, read into the dataset layer, without any widget.
void BM_FloorQueriesAlone(benchmark::State& state) {
    Floor& f = floor();
    TADOConnection& db = f.dm.ADOConnection1;
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        // Sums the whole floor: 2,000 lines of 12.5 give 25,000.
        db.Scalar("select sum(金额) as cc from 店内消费记录 where 手牌号 in (select 手牌号 from 手牌表)");
        TADOQuery areas(&db);
        areas.setSQL("select * from 包房区域 order by id");
        areas.Open();
        // Three queries run for each area, so the 10 areas added above cost 30 statements, besides
        // the sum and the area list.
        for (areas.First(); !areas.Eof(); areas.Next()) {
            const QString area = areas.FieldByName("包房区域").AsString();
            TADOQuery r(&db), s(&db), t(&db);
            r.setSQL(
                "select 手牌号 from 预定信息 where 预定日期 >= :从 and 预定日期 < :到 and 时间段 = :时间段 "
                "and 手牌号 in (select 手牌号 from 手牌表 where coalesce(包房区域, '') = :区域)");
            // The day is a half-open range, from today up to but not including tomorrow, so a
            // stored date that carries a time still matches.
            r.ParamByName("从") = today;
            r.ParamByName("到") = today.addDays(1);
            r.ParamByName("时间段") = QString("晚上");
            r.ParamByName("区域") = area;
            r.Open();
            // Only tags with open lines give a row: 区域0 returns 50 sums of 100 each (8 times
            // 12.5), 区域1 none.
            s.setSQL(
                "select 手牌号, sum(金额) as 总金额 from 店内消费记录 where 手牌号 in "
                "(select 手牌号 from 手牌表 where coalesce(包房区域, '') = :区域) group by 手牌号");
            s.ParamByName("区域") = area;
            s.Open();
            t.setSQL("select 手牌号, 使用状态, 主牌 from 手牌表 where coalesce(包房区域, '') = :区域 order by 手牌号");
            t.ParamByName("区域") = area;
            t.Open();
        }
    }
}

}  // namespace

BENCHMARK(BM_shuaxinmain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorQueriesAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
