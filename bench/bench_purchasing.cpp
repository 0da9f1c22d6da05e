// A year of stock documents (30 receipts a day, 10 lines each) over 5,000 items on SQLite: the
// stock summary, the receipt window's line list for the year and the supplier accounts' query
// for the year, each through its window (query, grid model, footer sums) against the same
// statement run through plain QSqlQuery with every value read and the sums taken in Currency.
#include "BenchMain.h"
#include "Clock.h"
#include "Currency.h"
#include "Dialogs.h"
#include "ProgramFolder.h"
#include "Ucaigou_jinhuo.h"
#include "Udm.h"
#include "Ukucun_zongbiao.h"
#include "Uwanglai_zhangwu.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Items repeat over the lines through n % kItems, so this also sets how often each one occurs:
// 109,500 lines give the first 4,500 items 22 lines and the rest 21.
constexpr int kItems = 5000;
// With 10 lines each over the 365 days from kFirst to kLast this makes 10,950 receipts and 109,500
// lines. The document number has two digits for the count, so more than 99 a day would lengthen
// it.
constexpr int kDocsPerDay = 30;
constexpr int kLinesPerDoc = 10;
const QDate kFirst(2025, 1, 1);
const QDate kLast(2025, 12, 31);

// Sets up the data module on a temporary folder and fills it once for the six benchmarks. The
// dialog handler is passed by address, so quiet stands before dm and outlives it, as does the
// folder. The override, the handler and the fixed clock are in place before the module is created.
struct Program {
    QTemporaryDir dir;
    QuietDialogs quiet;
    std::unique_ptr<TDM> dm;
    Program() {
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        // A fixed time just after the last document keeps the run independent of the day it is
        // started.
        Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        dm = std::make_unique<TDM>();
        DM = dm.get();
        // Without a database the timings would mean nothing, so the run stops here.
        if (!dm->DataModuleCreate()) std::abort();
        fill();
    }
    TADOConnection& db() { return dm->ADOConnection1; }
    void fill() {
        QSqlDatabase d = db().database();
        // One transaction covers items, heads and lines, over 125,000 inserts that would otherwise
        // be committed singly.
        d.transaction();
        QSqlQuery item(d);
        item.prepare(
            QStringLiteral("insert into 服务项目 (项目名称, 项目编号, 项目类别, 参与库存计算, 当前库存, 库存总额, "
                           "单位成本, 计量单位) values (?, ?, '原料', ?, ?, ?, ?, '斤')"));
        for (int i = 0; i < kItems; ++i) {
            // addBindValue fills the placeholders in order and starts again at the first after
            // each exec, so the calls must keep the order of the statement.
            item.addBindValue(QStringLiteral("商品%1").arg(i));
            item.addBindValue(QString::number(10000 + i));
            // Every fifth item is not stock-kept: 1,000 of the 5,000.
            item.addBindValue(i % 5 == 0 ? QStringLiteral("否") : QStringLiteral("是"));
            item.addBindValue(i % 7 + 1);
            // Stock value is quantity times the unit cost of 2.5: item 3 has 4 in stock, worth 10.
            item.addBindValue((i % 7 + 1) * 2.5);
            item.addBindValue(2.5);
            item.exec();
        }
        QSqlQuery head(d), line(d);
        // The payable of 125 is the sum of the lines written below, 10 lines of 5 * 2.5 = 12.5. It
        // is a literal and has to change together with kLinesPerDoc or the line amounts.
        head.prepare(QStringLiteral(
            "insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型, 填表日期, 供货商, 应付货款, "
            "实付货款, 经手员工, 采购备注) values (?, ?, '进货', ?, '粮油公司', 125, 100, 'admin', '')"));
        line.prepare(
            QStringLiteral("insert into 采购进货明细表 (货单编号, 项目名称, 单位成本, 数量, 金额, 填表日期) "
                           "values (?, ?, 2.5, 5, 12.5, ?)"));
        int n = 0;
        for (QDate day = kFirst; day <= kLast; day = day.addDays(1)) {
            const QString date = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            for (int k = 1; k <= kDocsPerDay; ++k) {
                // Date plus a two-digit count: the last receipt of January 1 is 2025010130, and JH
                // in front of it links head and lines.
                const QString aux =
                    day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
                head.addBindValue(QStringLiteral("JH") + aux);
                head.addBindValue(aux);
                head.addBindValue(date);
                head.exec();
                for (int l = 0; l < kLinesPerDoc; ++l) {
                    line.addBindValue(QStringLiteral("JH") + aux);
                    line.addBindValue(QStringLiteral("商品%1").arg(n++ % kItems));
                    line.addBindValue(date);
                    line.exec();
                }
            }
        }
        d.commit();
    }
};

Program& program() {
    static Program p;
    return p;
}

// Runs `sql` with `binds` through plain QSqlQuery, reads every value and sums `sumColumns` in
// Currency.
void plainQuery(const QString& sql, const QVariantList& binds, const QList<int>& sumColumns) {
    QSqlQuery q(program().db().database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& b : binds) q.addBindValue(b);
    // A failing statement would return at once and look fast, so it ends the run instead.
    if (!q.exec()) std::abort();
    const int cols = q.record().count();
    // One slot per result column, so sums is indexed by column number; columns not listed stay at
    // zero.
    QVector<Currency> sums(cols);
    QVariant v;
    while (q.next()) {
        for (int c = 0; c < cols; ++c) {
            // Read even when the column is not summed, because fetching the value is part of the
            // measured cost.
            v = q.value(c);
            if (sumColumns.contains(c)) sums[c] += Currency::fromVariant(v);
        }
    }
    benchmark::DoNotOptimize(sums);
}

void BM_StockSummaryWindow(benchmark::State& state) {
    // Called before the window is created, so the data module exists and the fill is not timed.
    program();
    TFkucun_zongbiao w;
    w.FormShow();
    for (auto _ : state) {
        w.Button1Click();  // 全   部, stock-kept only
        benchmark::DoNotOptimize(w.DBGridEh1->footerText(w.DBGridEh1->columnOf(QStringLiteral("库存总额"))));
    }
    // Reports how many rows the window held after the last click, to judge the time by.
    state.counters["rows"] = w.ADOQuery1.RecordCount();
}
BENCHMARK(BM_StockSummaryWindow)->Unit(benchmark::kMillisecond);

void BM_StockSummaryPlain(benchmark::State& state) {
    program();
    for (auto _ : state) plainQuery(TFkucun_zongbiao::ListSql(true, QString()), {}, {4});
}
BENCHMARK(BM_StockSummaryPlain)->Unit(benchmark::kMillisecond);

void BM_ReceiptLinesWindow(benchmark::State& state) {
    program();
    TFcaigou_jinhuo w;
    // The page, the date range and the choice of list are set once; the loop times the click and
    // the footer sum.
    w.FormShow();
    w.PageControl1->setCurrentIndex(1);
    w.DateTimePicker2->setDate(kFirst);
    w.DateTimePicker3->setDate(kLast);
    w.RadioButton2->setChecked(true);
    for (auto _ : state) {
        w.Button4Click();
        benchmark::DoNotOptimize(w.DBGridEh3->footerText(w.DBGridEh3->columnOf(QStringLiteral("金额"))));
    }
    state.counters["rows"] = w.ADOQuery3.RecordCount();
}
BENCHMARK(BM_ReceiptLinesWindow)->Unit(benchmark::kMillisecond);

void BM_ReceiptLinesPlain(benchmark::State& state) {
    program();
    // The upper bound is the day after kLast and is exclusive. The stored text carries a time, so
    // 2025-12-31 00:00:00 sorts after a bare 2025-12-31 and the last day would be lost without the
    // added day. Column 4 is 金额, the column whose footer the window benchmark reads.
    for (auto _ : state)
        plainQuery(QStringLiteral("select 货单编号, 项目名称, 单位成本, 数量, 金额, 填表日期 from 采购进货明细表 "
                                  "where 填表日期 >= ? and 填表日期 < ? order by 填表日期, id"),
                   {kFirst.toString(Qt::ISODate), kLast.addDays(1).toString(Qt::ISODate)}, {4});
}
BENCHMARK(BM_ReceiptLinesPlain)->Unit(benchmark::kMillisecond);

void BM_AccountsWindow(benchmark::State& state) {
    program();
    TFwanglai_zhangwu w;
    w.FormShow();
    w.CheckBox1->setChecked(true);
    w.DateTimePicker1->setDate(kFirst);
    w.DateTimePicker2->setDate(kLast);
    for (auto _ : state) {
        w.Button1Click();
        // Reads four footers, as the plain side sums four columns, 4 to 7.
        for (const char16_t* f : {u"应付货款", u"实付货款", u"应收帐款", u"实收帐款"})
            benchmark::DoNotOptimize(w.DBGridEh1->footerText(w.DBGridEh1->columnOf(QString::fromUtf16(f))));
    }
    state.counters["rows"] = w.ADOQuery1.RecordCount();
}
BENCHMARK(BM_AccountsWindow)->Unit(benchmark::kMillisecond);

void BM_AccountsPlain(benchmark::State& state) {
    program();
    QString sql = TFwanglai_zhangwu::ListSql(true, false);
    // The named parameters become positional ones. Two values are bound, start before end, so each
    // name must occur once in the statement, with :从 first.
    sql.replace(QStringLiteral(":从"), QStringLiteral("?")).replace(QStringLiteral(":到"), QStringLiteral("?"));
    for (auto _ : state)
        plainQuery(sql, {kFirst.toString(Qt::ISODate), kLast.addDays(1).toString(Qt::ISODate)}, {4, 5, 6, 7});
}
BENCHMARK(BM_AccountsPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
