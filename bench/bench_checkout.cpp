// Settling an open bill through the checkout against the same logical work written by hand as
// prepared statements (prepared once, as a hand-written program would). Both sides have the lines
// on show read beforehand (the window reads them when it opens) and time the settle alone: read
// the stock rule, re-check the tag, take the bill numbers under the lock, write the master row
// and the lines (every value bound, nulls kept out as the settle does), delete the open lines,
// free the tags, commit. On SQLite, and on the test PostgreSQL server when TAVORA_PG_HOST
// (TAVORA_PG_PORT, TAVORA_PG_USER) names one. Each benchmark runs with 5 and 50 lines;
// "statements" is what one settle sends to the database (the plain side sends as many). Outside
// the timing both sides do the same: the bill opened, the checkout window made, shown and
// closed; what a side does untimed still weighs on the round trips timed after it (the machine
// schedules a busier process otherwise), so the untimed work is the same on both. Run the
// two engines apart (--benchmark_filter='Pg' and its opposite): switching engines makes a new
// database.
#include "BenchMain.h"
#include "Dialogs.h"
#include "GuestBill.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "TextScrambler.h"
#include "Udm.h"
#include "Ujiezhang.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }
QString pgUser() { return env("TAVORA_PG_USER").isEmpty() ? QStringLiteral("postgres") : env("TAVORA_PG_USER"); }

// The program on one engine. The data module's connections have fixed names, so one program
// lives at a time: asking for the other engine ends the current one.
// The SQLite files live in memory where the machine offers it (/dev/shm), so that both sides'
// commits do not wait on a shared disk whose speed swings from one moment to the next.
QString scratchTemplate() {
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? QStringLiteral("/dev/shm/tavora-bench-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX");
}

struct Program {
    DbEngine engine;
    QTemporaryDir dir{scratchTemplate()};
    QuietDialogs quiet;
    QString pgName;
    std::unique_ptr<TDM> dm;
    explicit Program(DbEngine e) : engine(e) {
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        if (e == DbEngine::Postgres) {
            pgName = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            TADOConnection admin(QStringLiteral("bench_admin"));
            admin.OpenPostgres(env("TAVORA_PG_HOST"), env("TAVORA_PG_PORT").toInt(), pgUser(), QString(),
                               QStringLiteral("postgres"));
            admin.Execute(QStringLiteral("CREATE DATABASE \"") + pgName +
                          QStringLiteral("\" ENCODING 'UTF8' TEMPLATE template0"));
            IniFile kf(dir.filePath(QStringLiteral("kf.ini")));
            kf.writeString(QStringLiteral("运行模式"), QStringLiteral("值"), QStringLiteral("网络版"));
            kf.writeString(QStringLiteral("服务器"), QStringLiteral("值"),
                           env("TAVORA_PG_HOST") + u':' + env("TAVORA_PG_PORT"));
            kf.writeString(QStringLiteral("用户名"), QStringLiteral("值"), pgUser());
            kf.writeString(QStringLiteral("密码"), QStringLiteral("值"), EncodeText(QString()));
            kf.writeString(QStringLiteral("数据库名"), QStringLiteral("值"), pgName);
        }
        dm = std::make_unique<TDM>();
        DM = dm.get();
        if (!dm->DataModuleCreate()) std::abort();
        Rights[1] = QString(34, u'1');
        RoundingMode = QStringLiteral("四舍五入");
        PrintOutputMode = QStringLiteral("不打印");
        Tjiezhang::PrintBill = [](const GuestBillRequest&) { return true; };
        db().Execute(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 押金) values ('A1', '空闲', 0)"));
    }
    ~Program() {
        dm.reset();
        DM = nullptr;
        if (!pgName.isEmpty()) {
            TADOConnection admin(QStringLiteral("bench_admin_drop"));
            admin.OpenPostgres(env("TAVORA_PG_HOST"), env("TAVORA_PG_PORT").toInt(), pgUser(), QString(),
                               QStringLiteral("postgres"));
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"") + pgName + QStringLiteral("\" WITH (FORCE)"));
        }
    }
    TADOConnection& db() { return dm->ADOConnection1; }
    int billsOpened = 0;
    // A1 occupied again with a fresh bill of `lines` lines. A day holds 9999 bill numbers: the
    // settled bills are cleared away now and then (untimed), so that a long run on a quick
    // machine does not use up the day's numbers and the tables keep a day's size.
    void openBill(int lines) {
        if (++billsOpened % 4000 == 0) {
            db().Execute(QStringLiteral("delete from 消费详细 where 1 = 1"));
            db().Execute(QStringLiteral("delete from 消费主表 where 1 = 1"));
        }
        db().Execute(QStringLiteral(
            "update 手牌表 set 使用状态 = '占用', 主牌 = 'A1', 进店时间 = '2026-12-17 18:00:00' where 手牌号 = 'A1'"));
        db().BeginTrans();
        for (int i = 0; i < lines; ++i)
            db().Execute(
                QStringLiteral("insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, "
                               "退菜, 技师, 提成, 库存金额, 消费时间, 新老) values ('A1', 'A1', :项目, 12.5, "
                               "2, 25, '是', '否', '', 0, 0, '2026-12-17 18:10:00', '老单')"),
                {{QStringLiteral("项目"), QStringLiteral("菜品%1").arg(i)}});
        db().CommitTrans();
    }
};

std::unique_ptr<Program> current;

// The checkout of A1 made and shown (its lines read), as the program opens it.
std::unique_ptr<Tjiezhang> shownCheckout() {
    auto w = std::make_unique<Tjiezhang>();
    w->TagNo = QStringLiteral("A1");
    w->FormShow();
    return w;
}

Program* program(DbEngine e) {
    if (!current || current->engine != e) {
        current.reset();
        if (e == DbEngine::Postgres && env("TAVORA_PG_HOST").isEmpty()) return nullptr;
        current = std::make_unique<Program>(e);
        // One settle before timing: a fresh database's first statements are slow on a server.
        current->openBill(5);
        shownCheckout()->Button1Click();
    }
    return current.get();
}

void checkoutSettle(benchmark::State& state, DbEngine e) {
    Program* p = program(e);
    if (!p) return state.SkipWithError("no PostgreSQL server (TAVORA_PG_HOST)");
    const int lines = static_cast<int>(state.range(0));
    qint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p->openBill(lines);
        // The window is made, shown (its lines read) and destroyed outside the timing: the
        // settle is the click.
        auto w = shownCheckout();
        const qint64 before = p->db().StatementCount();
        state.ResumeTiming();
        w->Button1Click();
        state.PauseTiming();
        statements = p->db().StatementCount() - before;
        if (w->ModalResult != mrOk) state.SkipWithError("not settled");
        w.reset();
        state.ResumeTiming();
    }
    state.counters["statements"] = static_cast<double>(statements);
}

// The same work by hand, statements prepared once per program.
struct Plain {
    bool pg = false;
    QSqlQuery begin, commit, lines, rule, tag, lock, numbers, master, copy, del, freeTags;
    explicit Plain(TADOConnection& c) {
        const QSqlDatabase d = c.database();
        pg = c.engine() == DbEngine::Postgres;
        for (QSqlQuery* q : {&begin, &commit, &lines, &rule, &tag, &lock, &numbers, &master, &copy, &del, &freeTags}) {
            *q = QSqlQuery(d);
            q->setForwardOnly(true);
        }
        auto prepare = [](QSqlQuery& q, const QString& sql) {
            if (!q.prepare(sql)) std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        };
        const QString ids = pg ? QStringLiteral("id = any(cast('{' || ? || '}' as bigint[]))")
                               : QStringLiteral("id in (select value from json_each('[' || ? || ']'))");
        prepare(lines, QStringLiteral("select * from 店内消费记录 where 主牌 = ? order by id"));
        prepare(rule, QStringLiteral("select 模式, 允许负数 from 库存减少模式 order by id limit 1"));
        prepare(tag, QStringLiteral("select 使用状态, 主牌, 进店时间 from 手牌表 where 手牌号 = ?"));
        if (pg) prepare(lock, QStringLiteral("select pg_advisory_xact_lock(hashtext('消费主表.流水号'))"));
        // The three numbers in one statement under the lock, as the settle reads them.
        prepare(numbers, QStringLiteral("select (select max(流水号) from 消费主表 where 流水号 <> '' and 结帐日期 >= ? "
                                        "and 结帐日期 < ?), (select max(流水号) from 消费主表 where 流水号 >= ? and "
                                        "流水号 <= ?), (select coalesce(max(总流水号), 0) from 消费主表)"));
        prepare(master,
                QStringLiteral("insert into 消费主表 (流水号, 总流水号, 时间, 结帐日期, 类型, 会员姓名, 会员级别, "
                               "会员卡号, 打折比率, 消费金额, 优惠, 抹零, 应收, 实收, 现金收取, 收现金, "
                               "会员卡收取, 客户单位, 找零, 发票金额, 押金, 年份, 月份, 挂单年份, 挂单月份, "
                               "手牌号, 进店时间, 交款完毕) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        prepare(copy,
                QStringLiteral(
                    "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, "
                    "技师, 提成, 参与打折, 退菜, 退菜原因, 库存金额, 消费日期) select ?, ?, coalesce(手牌号, ''), "
                    "coalesce(消费项目, ''), coalesce(单价, 0), coalesce(消费数量, 0), coalesce(金额, 0), "
                    "coalesce(技师, ''), coalesce(提成, 0), coalesce(参与打折, ''), coalesce(退菜, ''), "
                    "coalesce(退菜原因, ''), coalesce(库存金额, 0), coalesce(消费时间, ?) from 店内消费记录 "
                    "where ") +
                    ids + QStringLiteral(" and 主牌 = ? order by id"));
        prepare(del, QStringLiteral("delete from 店内消费记录 where ") + ids + QStringLiteral(" and 主牌 = ?"));
        // The tags freed, or kept when lines were ordered meanwhile, by one update.
        const QString left = QStringLiteral("exists (select 1 from 店内消费记录 where 主牌 = ?)");
        prepare(freeTags, QStringLiteral("update 手牌表 set 押金 = 0, 使用状态 = case when ") + left +
                              QStringLiteral(" then 使用状态 else '空闲' end, 人数 = case when ") + left +
                              QStringLiteral(" then 人数 else 0 end, 主牌 = case when ") + left +
                              QStringLiteral(" then 主牌 else '' end where 主牌 = ?"));
    }
    static void run(QSqlQuery& q) {
        if (!q.exec()) std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    }
    // Transaction statements are not prepared (a server refuses to).
    static void run(QSqlQuery& q, const QString& sql) {
        if (!q.exec(sql)) std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    }
    // The lines on show (the window reads them when it opens).
    QStringList shownLines() {
        QStringList shown;
        lines.bindValue(0, QStringLiteral("A1"));
        run(lines);
        while (lines.next()) shown << lines.value(0).toString();
        lines.finish();
        return shown;
    }
    [[gnu::noinline]] void settle(int bill, const QStringList& shown) {  // apart in a profile
        // Whether the stock goes down at the checkout (here it does not).
        run(rule);
        rule.next();
        const bool atCheckout = rule.value(0).toString() == QStringLiteral("结帐");
        rule.finish();
        if (atCheckout) std::abort();
        run(begin, pg ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
        tag.bindValue(0, QStringLiteral("A1"));
        run(tag);
        tag.next();
        tag.finish();
        if (pg) {
            run(lock);
            lock.finish();
        }
        const QString today = QStringLiteral("2026-12-17");
        numbers.bindValue(0, today);
        numbers.bindValue(1, QStringLiteral("2026-12-18"));
        numbers.bindValue(2, QStringLiteral("202612170000"));
        numbers.bindValue(3, QStringLiteral("202612179999"));
        run(numbers);
        numbers.next();
        numbers.finish();
        const QString serial = QStringLiteral("P%1").arg(bill);
        const QVariant total = QStringLiteral("25"), zero = QStringLiteral("0"), none = QStringLiteral(""), null;
        const QString settledAt = QStringLiteral("2026-12-17 19:00:00");
        // Every value the settle writes is bound, as the bill's own values are.
        const QVariantList row{
            serial,                                 // 流水号
            bill,                                   // 总流水号
            settledAt,                              // 时间
            today,                                  // 结帐日期
            QStringLiteral("堂食结账"),             // 类型
            none,                                   // 会员姓名
            none,                                   // 会员级别
            none,                                   // 会员卡号
            QStringLiteral("10"),                   // 打折比率
            total,                                  // 消费金额
            zero,                                   // 优惠
            zero,                                   // 抹零
            total,                                  // 应收
            total,                                  // 实收
            total,                                  // 现金收取
            total,                                  // 收现金
            null,                                   // 会员卡收取
            none,                                   // 客户单位
            zero,                                   // 找零
            zero,                                   // 发票金额
            zero,                                   // 押金
            2026,                                   // 年份
            12,                                     // 月份
            null,                                   // 挂单年份
            null,                                   // 挂单月份
            QStringLiteral("A1"),                   // 手牌号
            QStringLiteral("2026-12-17 18:00:00"),  // 进店时间
            pg ? QVariant(true) : QVariant(1)       // 交款完毕
        };
        for (int i = 0; i < row.size(); ++i) master.bindValue(i, row[i]);
        run(master);
        const QString idList = shown.join(u',');
        copy.bindValue(0, serial);
        copy.bindValue(1, bill);
        copy.bindValue(2, settledAt);
        copy.bindValue(3, idList);
        copy.bindValue(4, QStringLiteral("A1"));
        run(copy);
        del.bindValue(0, idList);
        del.bindValue(1, QStringLiteral("A1"));
        run(del);
        for (int i = 0; i < 4; ++i) freeTags.bindValue(i, QStringLiteral("A1"));
        run(freeTags);
        run(commit, QStringLiteral("commit"));
    }
};

void plainStatements(benchmark::State& state, DbEngine e) {
    Program* p = program(e);
    if (!p) return state.SkipWithError("no PostgreSQL server (TAVORA_PG_HOST)");
    const int lines = static_cast<int>(state.range(0));
    Plain plain(p->db());
    static int bill = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        p->openBill(lines);
        shownCheckout();  // the window opened and closed as on the program's side (untimed)
        const QStringList shown = plain.shownLines();
        state.ResumeTiming();
        plain.settle(++bill, shown);
    }
}

void BM_CheckoutSettle(benchmark::State& state) { checkoutSettle(state, DbEngine::Sqlite); }
void BM_PlainStatements(benchmark::State& state) { plainStatements(state, DbEngine::Sqlite); }
void BM_CheckoutSettlePg(benchmark::State& state) { checkoutSettle(state, DbEngine::Postgres); }
void BM_PlainStatementsPg(benchmark::State& state) { plainStatements(state, DbEngine::Postgres); }

BENCHMARK(BM_CheckoutSettle)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainStatements)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckoutSettlePg)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainStatementsPg)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
