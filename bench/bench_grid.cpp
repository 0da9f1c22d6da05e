// Editing in the data grid: 100 single-cell edits posted through a shown grid (with a footer
// of sums) against the same 100 updates through plain QSqlQuery, at 5,000 and at 50 rows. The
// cost of an edit should not grow with the rows the grid holds. The second argument runs the
// 100 edits in one transaction, so the file's sync no longer hides the work of the layers.
#include "BenchMain.h"
#include "DBGridEh.h"
#include "Dataset.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int kEdits = 100;

// One SQLite file per row count, so both sides write to tables of the same size.
struct Fixture {
    QTemporaryDir dir;
    TADOConnection conn;
    explicit Fixture(int rows) : conn(QStringLiteral("bench_grid_%1").arg(rows)) {
        conn.OpenSqlite(dir.filePath(QStringLiteral("bench.db")));
        conn.Execute(
            QStringLiteral("create table 菜品 (id integer primary key autoincrement, 名称 text, 单价 numeric(19,4), "
                           "数量 numeric(19,4))"));
        conn.BeginTrans();
        QSqlQuery q(conn.database());
        q.prepare(QStringLiteral("insert into 菜品 (名称, 单价, 数量) values (?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            q.bindValue(0, QStringLiteral("菜品%1").arg(i));
            q.bindValue(1, 12.5 + (i % 100) * 0.25);
            q.bindValue(2, 1);
            q.exec();
        }
        conn.CommitTrans();
    }
};

std::map<int, std::unique_ptr<Fixture>>& fixtures() {
    static std::map<int, std::unique_ptr<Fixture>> all;
    return all;
}

Fixture& fixture(int rows) {
    auto& f = fixtures()[rows];
    if (!f) {
        // The connections close while the application still exists.
        if (fixtures().size() == 1) qAddPostRoutine([] { fixtures().clear(); });
        f = std::make_unique<Fixture>(rows);
    }
    return *f;
}

// Every edit writes a value the cell does not hold yet.
int nextValue() {
    static int n = 1;
    return ++n;
}

int editedRow(int edit, int rows) { return (edit * 37) % rows; }

void BM_GridEdits(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Fixture& f = fixture(rows);
    TADOQuery q(&f.conn);
    q.setSQL(QStringLiteral("select * from 菜品 order by id"));
    q.setEditTable(QStringLiteral("菜品"));
    q.Open();
    TDBGridEh grid;
    grid.FooterRow = true;
    QVector<TColumnEh> columns(3);
    columns[0].FieldName = QStringLiteral("名称");
    columns[1].FieldName = QStringLiteral("单价");
    columns[1].FooterSum = true;
    columns[2].FieldName = QStringLiteral("数量");
    columns[2].FooterSum = true;
    grid.setColumns(columns);
    grid.setDataSet(&q);
    grid.resize(640, 480);
    grid.show();
    QApplication::processEvents();
    QAbstractItemModel* model = grid.model();
    const bool oneTransaction = state.range(1) != 0;
    for (auto _ : state) {
        if (oneTransaction) f.conn.BeginTrans();
        for (int i = 0; i < kEdits; ++i)
            model->setData(model->index(editedRow(i, rows), 2), QString::number(nextValue()), Qt::EditRole);
        if (oneTransaction) f.conn.CommitTrans();
        QApplication::processEvents();  // the view repaints what changed
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}

void BM_PlainQSqlQueryUpdates(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Fixture& f = fixture(rows);
    QSqlQuery q(f.conn.database());
    q.prepare(QStringLiteral("update 菜品 set 数量 = ? where id = ?"));
    const bool oneTransaction = state.range(1) != 0;
    for (auto _ : state) {
        if (oneTransaction) f.conn.BeginTrans();
        for (int i = 0; i < kEdits; ++i) {
            q.bindValue(0, nextValue());
            q.bindValue(1, editedRow(i, rows) + 1);
            q.exec();
        }
        if (oneTransaction) f.conn.CommitTrans();
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}

}  // namespace

BENCHMARK(BM_GridEdits)
    ->ArgsProduct({{5000, 50}, {0, 1}})
    ->ArgNames({"rows", "one_transaction"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQSqlQueryUpdates)
    ->ArgsProduct({{5000, 50}, {0, 1}})
    ->ArgNames({"rows", "one_transaction"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
