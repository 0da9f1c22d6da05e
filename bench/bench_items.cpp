// The item page listing 5,000 items, numbering 2,000 uncoded items and importing a checked
// sheet of 5,000 rows, each against the same statements run through plain QSqlQuery.
#include "BenchMain.h"
#include "Dataset.h"
#include "ItemRules.h"
#include "JichuItemPages.h"
#include "ProgramFolder.h"
#include "Udm.h"

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 5000;
// Must match the i % 5 < 2 rule of the fill and of uncode(): two of every five items, so 5,000 / 5
// * 2 = 2,000. It only scales the reported rate.
constexpr int kUncoded = 2000;

// Fills one database and keeps one item page over it for the six benchmarks. Since they share the
// rows, each one that changes them has to put them back: uncode() restores the gaps in the codes,
// clearImported() removes the imported items. The two host widgets are members because pages is
// built on their addresses.
struct ItemsDb {
    QTemporaryDir dir;
    TDM dm;
    QWidget categories;
    QWidget items;
    TJichuItemPages* pages = nullptr;
    ItemsDb() {
        ProgramFolder::setOverride(dir.path());
        DM = &dm;
        dm.DataModuleCreate();
        TADOConnection& db = dm.ADOConnection1;
        db.BeginTrans();
        QSqlQuery q(db.database());
        q.prepare(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 参与库存计算, 项目拼音, 当前库存) values "
            "(?, ?, "
            "'热菜', 12.5, '否', ?, 3)");
        for (int i = 0; i < kItems; ++i) {
            // Every fifth item out of every two and a half lacks a code: 2,000 in all.
            const bool uncoded = i % 5 < 2;
            // Five padded digits make the order by name equal to the order by number, and uncode()
            // reads the number back from the third character on.
            q.bindValue(0, QString("菜品%1").arg(i, 5, 10, QLatin1Char('0')));
            // A coded item gets its own number plus one, so the codes have holes: items 2, 3 and 4
            // hold 0003 to 0005, while 0001, 0002, 0006 and 0007 stay free for the numbering.
            q.bindValue(1, uncoded ? QString() : QString("%1").arg(i + 1, 4, 10, QLatin1Char('0')));
            q.bindValue(2, QString("cp%1").arg(i));
            q.exec();
        }
        db.CommitTrans();
        pages = new TJichuItemPages(&categories, &items, nullptr);
        pages->formShow();
    }
    // Empties the codes the numbering fills.
    void uncode() {
        // substr counts characters from 1, so 菜品00007 yields 00007, and 7 % 5 = 2 keeps its code.
        // 房间费 has to be excluded by name: its third character casts to 0, which would pass the
        // test and lose its code.
        dm.ADOConnection1.Execute(
            "update 服务项目 set 项目编号 = '' where id in (select id from 服务项目 where "
            "项目名称 <> '房间费' and (cast(substr(项目名称, 3) as integer) % 5) < 2)");
    }
};

ItemsDb& itemsDb() {
    static ItemsDb f;
    return f;
}

void BM_ItemPage(benchmark::State& state) {
    ItemsDb& f = itemsDb();
    for (auto _ : state) f.pages->showPage(1);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ItemPagePlain(benchmark::State& state) {
    ItemsDb& f = itemsDb();
    // The named parameter becomes a positional one, bound at 0 below. The 13 selected columns must
    // agree with the 13 read in the loop.
    const QString sql =
        parseNamedParameters(
            "select 项目名称, 项目编号, 项目类别, 项目价格, 项目描述, 提成, 参与库存计算, 单位成本, "
            "项目拼音, 当前库存, 库存总额, 计量单位, id from 服务项目 where 项目名称 <> :房间费 order by "
            "项目名称")
            .sql;
    for (auto _ : state) {
        QSqlQuery q(f.dm.ADOConnection1.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(0, QStringLiteral("房间费"));
        q.exec();
        std::vector<QVariant> rows;
        while (q.next())
            for (int c = 0; c < 13; ++c) rows.push_back(q.value(c));
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_NumberUncoded(benchmark::State& state) {
    ItemsDb& f = itemsDb();
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration filled the codes, so they are emptied again outside the timed
        // part; otherwise later iterations would find nothing to number.
        f.uncode();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ItemRules::NumberUncodedItems(f.dm.ADOConnection1));
    }
    state.SetItemsProcessed(state.iterations() * kUncoded);
}

void BM_NumberUncodedPlain(benchmark::State& state) {
    ItemsDb& f = itemsDb();
    TADOConnection& db = f.dm.ADOConnection1;
    for (auto _ : state) {
        state.PauseTiming();
        f.uncode();
        state.ResumeTiming();
        QSqlQuery ids(db.database());
        // Accepts null as well as empty: the fill binds a null string, uncode() writes an empty
        // one. The order by id hands the lowest free codes to the oldest items.
        ids.exec("select id from 服务项目 where 项目编号 is null or 项目编号 = '' order by id");
        std::vector<qint64> uncoded;
        while (ids.next()) uncoded.push_back(ids.value(0).toLongLong());
        QSqlQuery codes(db.database());
        codes.exec("select 项目编号 from 服务项目 where 项目编号 is not null and 项目编号 <> ''");
        // Codes in use are kept in a set, so testing a candidate needs no further query.
        QSet<QString> taken;
        while (codes.next()) taken.insert(codes.value(0).toString());
        QSqlQuery begin(db.database());
        begin.exec(db.dialect().beginTransaction());
        QSqlQuery update(db.database());
        update.prepare("update 服务项目 set 项目编号 = ? where id = ?");
        // n only moves forward, so the search passes each code once over the whole run. With 0003
        // to 0005 taken, the first uncoded items get 0001, 0002, 0006 and 0007. Four digits are a
        // minimum width; 10000 would simply be longer.
        int n = 1;
        for (qint64 id : uncoded) {
            while (taken.contains(QString("%1").arg(n, 4, 10, QLatin1Char('0')))) ++n;
            const QString code = QString("%1").arg(n, 4, 10, QLatin1Char('0'));
            // Marks the code as used, which makes the search step past it for the next item.
            taken.insert(code);
            update.bindValue(0, code);
            update.bindValue(1, id);
            update.exec();
        }
        QSqlQuery commit(db.database());
        commit.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * kUncoded);
}

// Builds the sheet in memory before the timed loop. The 导入 prefix is what clearImported() deletes
// by, and the D codes cannot meet the all-digit codes of the filled items. Commission, stock and
// stock value keep their defaults.
QVector<ItemRules::ImportRow> sheetRows() {
    QVector<ItemRules::ImportRow> rows;
    for (int i = 0; i < kItems; ++i) {
        ItemRules::ImportRow r;
        r.name = QString("导入%1").arg(i);
        r.code = QString("D%1").arg(i);
        r.category = "热菜";
        r.description = "说明";
        r.counted = "否";
        r.pinyin = QString("dr%1").arg(i);
        r.price = Currency::fromString("12.5");
        r.cost = Currency::fromString("3.25");
        rows << r;
    }
    return rows;
}

void clearImported(TADOConnection& db) { db.Execute("delete from 服务项目 where 项目名称 like '导入%'"); }

void BM_Import(benchmark::State& state) {
    ItemsDb& f = itemsDb();
    const QVector<ItemRules::ImportRow> rows = sheetRows();
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the rows of the previous iteration untimed, so each import starts from the same
        // table.
        clearImported(f.dm.ADOConnection1);
        state.ResumeTiming();
        ItemRules::InsertImported(f.dm.ADOConnection1, rows);
    }
    // The last iteration's rows must go too, or the other benchmarks would list and number them as
    // well.
    clearImported(f.dm.ADOConnection1);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ImportPlain(benchmark::State& state) {
    ItemsDb& f = itemsDb();
    TADOConnection& db = f.dm.ADOConnection1;
    const QVector<ItemRules::ImportRow> rows = sheetRows();
    // Rows per insert statement: 20 rows of 11 values bind 220 parameters, and 5,000 rows take 250
    // statements.
    constexpr int kPer = 20;
    const auto statement = [](int count) {
        QString sql =
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 项目描述, 提成, 参与库存计算, 单位成本, "
            "项目拼音, "
            "当前库存, 库存总额) values ";
        // One group of 11 placeholders per row, matching the 11 columns named above; the comma is
        // left out before the first group.
        for (int i = 0; i < count; ++i) sql += QString(i ? "," : "") + "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        return sql;
    };
    for (auto _ : state) {
        state.PauseTiming();
        clearImported(db);
        state.ResumeTiming();
        QSqlQuery begin(db.database());
        begin.exec(db.dialect().beginTransaction());
        // Prepared once per iteration and reused for each full batch, which saves parsing the long
        // statement again.
        QSqlQuery full(db.database());
        full.prepare(statement(kPer));
        for (int first = 0; first < rows.size(); first += kPer) {
            // The last batch may be shorter. 5,000 divides evenly by 20, so that case does not
            // arise now; 5,010 rows would leave a batch of 10 with a statement of its own.
            const int count = std::min<int>(kPer, rows.size() - first);
            QSqlQuery part(db.database());
            QSqlQuery& q = count == kPer ? full : part;
            if (&q == &part) part.prepare(statement(count));
            // Runs on across the rows of a batch: the second row's name is bound at 11, the
            // third's at 22. The order of the binds must follow the column list.
            int p = 0;
            for (int i = 0; i < count; ++i) {
                const ItemRules::ImportRow& r = rows[first + i];
                q.bindValue(p++, r.name);
                q.bindValue(p++, r.code);
                q.bindValue(p++, r.category);
                q.bindValue(p++, r.price.toDouble());
                q.bindValue(p++, r.description);
                q.bindValue(p++, r.commission.toDouble());
                q.bindValue(p++, r.counted);
                q.bindValue(p++, r.cost.toDouble());
                q.bindValue(p++, r.pinyin);
                q.bindValue(p++, r.stock.toDouble());
                q.bindValue(p++, r.stockValue.toDouble());
            }
            q.exec();
        }
        QSqlQuery commit(db.database());
        commit.exec("COMMIT");
    }
    clearImported(db);
    state.SetItemsProcessed(state.iterations() * kItems);
}

}  // namespace

BENCHMARK(BM_ItemPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemPagePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberUncoded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberUncodedPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPlain)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
