// Settling a bill of 50 lines through the checkout on SQLite, against the same inserts, deletes
// and updates done as plain prepared statements in one transaction.
#include "BenchMain.h"
#include "Dialogs.h"
#include "GuestBill.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Ujiezhang.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 50;

struct Program {
    QTemporaryDir dir;
    QuietDialogs quiet;
    std::unique_ptr<TDM> dm;
    Program() {
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        dm = std::make_unique<TDM>();
        DM = dm.get();
        if (!dm->DataModuleCreate()) std::abort();
        Rights[1] = QString(34, u'1');
        RoundingMode = QStringLiteral("四舍五入");
        PrintOutputMode = QStringLiteral("不打印");
        Tjiezhang::PrintBill = [](const GuestBillRequest&) { return true; };
        db().Execute(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 押金) values ('A1', '空闲', 0)"));
    }
    TADOConnection& db() { return dm->ADOConnection1; }
    // A1 occupied again with a fresh bill of 50 lines.
    void openBill() {
        db().Execute(QStringLiteral(
            "update 手牌表 set 使用状态 = '占用', 主牌 = 'A1', 进店时间 = '2026-12-17 18:00:00' where 手牌号 = 'A1'"));
        db().BeginTrans();
        for (int i = 0; i < kLines; ++i)
            db().Execute(QStringLiteral(
                             "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, 退菜, "
                             "技师, 提成, "
                             "库存金额, 消费时间, 新老) values ('A1', 'A1', :项目, 12.5, 2, 25, '是', '否', '', 0, 0, "
                             "'2026-12-17 18:10:00', '老单')"),
                         {{QStringLiteral("项目"), QStringLiteral("菜品%1").arg(i)}});
        db().CommitTrans();
    }
};

Program& program() {
    static Program p;
    return p;
}

void BM_CheckoutSettle(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        state.PauseTiming();
        p.openBill();
        Tjiezhang w;
        w.TagNo = QStringLiteral("A1");
        w.FormShow();
        state.ResumeTiming();
        w.Button1Click();
        if (w.ModalResult != mrOk) state.SkipWithError("not settled");
    }
}
BENCHMARK(BM_CheckoutSettle)->Unit(benchmark::kMillisecond);

void BM_PlainStatements(benchmark::State& state) {
    Program& p = program();
    int bill = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.openBill();
        QList<qint64> ids;
        QSqlQuery read(p.db().database());
        read.exec(QStringLiteral("select id from 店内消费记录 where 主牌 = 'A1' order by id"));
        while (read.next()) ids << read.value(0).toLongLong();
        state.ResumeTiming();
        ++bill;
        QSqlDatabase d = p.db().database();
        d.transaction();
        QSqlQuery q(d);
        q.prepare(QStringLiteral(
            "insert into 消费主表 (流水号, 总流水号, 类型, 消费金额, 应收, 实收, 现金收取, 收现金, 找零, 结帐日期, "
            "手牌号, "
            "交款完毕) values (?, ?, '堂食结账', 1250, 1250, 1250, 1250, 1250, 0, '2026-12-17', 'A1', 1)"));
        q.addBindValue(QStringLiteral("P%1").arg(bill));
        q.addBindValue(bill);
        q.exec();
        QSqlQuery line(d);
        line.prepare(QStringLiteral(
            "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, 提成, 参与打折, "
            "退菜, "
            "退菜原因, 库存金额, 消费日期) values (?, ?, 'A1', ?, 12.5, 2, 25, '', 0, '是', '否', '', 0, "
            "'2026-12-17 18:10:00')"));
        QSqlQuery del(d);
        del.prepare(QStringLiteral("delete from 店内消费记录 where id = ? and 主牌 = 'A1'"));
        for (int i = 0; i < kLines; ++i) {
            line.addBindValue(QStringLiteral("P%1").arg(bill));
            line.addBindValue(bill);
            line.addBindValue(QStringLiteral("菜品%1").arg(i));
            line.exec();
            del.addBindValue(ids.value(i));
            del.exec();
        }
        q.exec(QStringLiteral("update 手牌表 set 使用状态 = '空闲', 主牌 = '', 人数 = 0, 押金 = 0 where 主牌 = 'A1'"));
        d.commit();
    }
}
BENCHMARK(BM_PlainStatements)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
