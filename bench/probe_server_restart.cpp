// A probe (not a benchmark): four workstations settle bills in a loop on a server of the probe's
// own while the server is restarted. Each workstation is a process of its own running the
// checkout's settle (SettleOpenBill) on its own bills, reading the bill's lines first as the
// window does, and trying a failed bill again at its next action. The probe counts the actions
// that failed during the outage and those that succeeded after it, and checks row by row that
// every settle reported done is written whole and every other bill is untouched.
//
//   probe_server_restart [seconds=12] [restart-after=4] [fast|immediate]
//
// Needs the PostgreSQL server binaries (scripts/pg-test-server.sh starts the server).
#include "BenchMain.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "SettleBill.h"
#include "TextScrambler.h"
#include "Udm.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <QSet>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Workers are numbered 0 to 3, and the number is part of every tag that worker settles, so no two
// workers touch the same bill.
constexpr int kWorkstations = 4;
// A worker that runs out of bills stops early. With the 10 ms pause per action, 12 seconds allow
// at most about 1200 actions, so 2000 bills outlast the default run.
constexpr int kBillsEach = 2000;

// Wall-clock time, because the stamps printed by the workers are compared with the outage bounds
// taken in another process.
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The last message each action showed.
class Recorder : public Dialogs::Handler {
public:
    // Answers yes to every question, so a settle never waits for a person, and keeps the text for
    // the worker to print and examine.
    bool ask(Dialogs::Kind, const QString&, const QString& text) override {
        last = text;
        return true;
    }
    QString pick(Dialogs::Kind, const QString&, const QString&, const QString&) override { return {}; }
    QString last;
};

void writeProgramFolder(const QString& folder, int port) {
    IniFile kf(folder + QStringLiteral("/kf.ini"));
    kf.writeString(QStringLiteral("运行模式"), QStringLiteral("值"), QStringLiteral("网络版"));
    kf.writeString(QStringLiteral("服务器"), QStringLiteral("值"),
                   QStringLiteral("127.0.0.1:") + QString::number(port));
    kf.writeString(QStringLiteral("用户名"), QStringLiteral("值"), QStringLiteral("postgres"));
    kf.writeString(QStringLiteral("密码"), QStringLiteral("值"), EncodeText(QString()));
    kf.writeString(QStringLiteral("数据库名"), QStringLiteral("值"), QStringLiteral("probe"));
}

// One workstation: settles its bills for `seconds`, one line of output per action.
int worker(const QString& folder, int ws, int seconds) {
    ProgramFolder::setOverride(folder);
    Recorder dialogs;
    Dialogs::setHandler(&dialogs);
    TDM dm;
    DM = &dm;
    // The handler has to be installed by now, or the reason for a failed start would not reach
    // dialogs.last.
    if (!dm.DataModuleCreate()) {
        std::printf("start-failed %s\n", qPrintable(dialogs.last));
        return 1;
    }
    // Started after the data module is ready, so connecting does not use up the settling time.
    QElapsedTimer t;
    t.start();
    int bill = 0;
    while (t.elapsed() < seconds * 1000LL && bill < kBillsEach) {
        // Must have the same form as the tags seeded in probe(): worker 2 with bill 7 gives W2-7.
        // With another form the queries below would find no rows.
        const QString tag = QStringLiteral("W%1-%2").arg(ws).arg(bill);
        dialogs.last.clear();
        bool ok = false;
        // The reads and the settle share one try: a server lost during either makes this a failed
        // action, ok stays false and the same bill is tried again.
        try {
            // What the checkout window reads when it opens.
            OpenBillSettle s;
            s.tagNo = s.mainTag = tag;
            s.arrival = QStringLiteral("2026-12-17 18:00:00");
            TADOQuery q(&dm.ADOConnection1);
            q.setSQL(QStringLiteral("select 手牌号, 押金 from 手牌表 where 主牌 = :主牌 order by 手牌号"));
            q.ParamByName(QStringLiteral("主牌")) = tag;
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) s.group.push_back({q.Fields(0).AsString(), q.Fields(1).AsCurrency()});
            q.setSQL(QStringLiteral("select id, 消费项目, 消费数量 from 店内消费记录 where 主牌 = :主牌 order by id"));
            q.ParamByName(QStringLiteral("主牌")) = tag;
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                s.lines.push_back({q.Fields(0).AsLargeInt(), q.Fields(1).AsString(), q.Fields(2).AsCurrency()});
            // The amounts must agree with the seeded lines: 28 + 10 = 38, paid in full in cash.
            s.columns = {{QStringLiteral("类型"), QStringLiteral("堂食结账")},
                         {QStringLiteral("手牌号"), tag},
                         {QStringLiteral("消费金额"), 38},
                         {QStringLiteral("应收"), 38},
                         {QStringLiteral("实收"), 38},
                         {QStringLiteral("现金收取"), 38},
                         {QStringLiteral("交款完毕"), true}};
            ok = SettleOpenBill(s);
        } catch (const DbError& e) {
            dialogs.last = e.message();
        }
        // Messages may span several lines. Collapsing the white space keeps each action on one
        // output line, which probe() relies on when it splits at line ends.
        const QString said = dialogs.last.simplified();
        std::printf("%lld %s %s %s\n", nowMs(), ok ? "ok" : "fail", qPrintable(tag), qPrintable(said));
        // Standard output is a pipe here and would be buffered in blocks; flushing hands over each
        // result even if the process later dies.
        std::fflush(stdout);
        // A bill settled although its settle was reported failed (the line went at the commit) is
        // refused as changed when tried again: the cashier moves on.
        if (ok || said.contains(QStringLiteral("已被结帐或更改"))) ++bill;
        // Limits a worker to about 100 actions a second and keeps it from spinning while the
        // server refuses connections.
        QThread::msleep(10);
    }
    std::printf("reconnects %d\n", dm.ADOConnection1.Reconnects());
    dm.ADOConnection1.Close();
    // The global points at the local dm, so it is cleared before dm is destroyed on return.
    DM = nullptr;
    return 0;
}

// Runs a bash script and returns its standard output, or nullopt when it crashed or exited with a
// code other than 0. Its error output goes straight to the probe's own.
std::optional<QString> script(const QString& path, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), QStringList{path} + args);
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns 0 when the check passes, 1 when the server or schema could not be set up, and 2 when the
// rows contradict what the workers reported.
int probe(int seconds, int restartAfter, const QString& mode) {
    const QString pgScript = QStringLiteral(TAVORA_SOURCE_DIR "/scripts/pg-test-server.sh");
    QTemporaryDir dir;
    // QTemporaryDir creates a folder that only its owner may enter. Group and others get read and
    // enter rights, so a server process under another account can reach the cluster below it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup);
    const QString cluster = dir.path() + QStringLiteral("/pg");
    // A failed script becomes an empty string, which does not match either, so the one test below
    // covers both a failed start and output without a port.
    const auto port = QRegularExpression(QStringLiteral("PORT=(\\d+)"))
                          .match(script(pgScript, {QStringLiteral("start"), cluster}).value_or(QString()));
    if (!port.hasMatch()) {
        std::fprintf(stderr, "no server could be started\n");
        return 1;
    }
    // Stops the server on every return from here on. It is declared after dir and therefore
    // destroyed before it, so the server is down when its data folder is removed.
    struct Stop {
        std::function<void()> f;
        ~Stop() { f(); }
    } stop{[&] { script(pgScript, {QStringLiteral("stop"), cluster}); }};
    {
        // Connects to the standard postgres database, since probe does not exist until the
        // statement below has run.
        TADOConnection admin(QStringLiteral("admin"));
        admin.OpenPostgres(QStringLiteral("127.0.0.1"), port.captured(1).toInt(), QStringLiteral("postgres"), {},
                           QStringLiteral("postgres"));
        admin.Execute(QStringLiteral("create database probe"));
    }
    // The schema, made once, and every workstation's bills: two lines each.
    const QString seedFolder = dir.path() + QStringLiteral("/seed");
    QDir().mkpath(seedFolder);
    writeProgramFolder(seedFolder, port.captured(1).toInt());
    {
        ProgramFolder::setOverride(seedFolder);
        QuietDialogs quiet;
        Dialogs::setHandler(&quiet);
        TDM dm;
        DM = &dm;
        // Runs to completion before any worker starts, so the workers find the schema in place and
        // do not compete to create it.
        if (!dm.DataModuleCreate()) return 1;
        TADOConnection& db = dm.ADOConnection1;
        // generate_series includes both ends, hence the minus one: w runs 0 to 3 and b 0 to 1999,
        // which makes 8000 bills.
        const QVariantHash n{{QStringLiteral("n"), kBillsEach - 1}, {QStringLiteral("w"), kWorkstations - 1}};
        db.Execute(
            QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 主牌, 进店时间, 人数, 押金) select 'W' || w || "
                           "'-' || b, '占用', 'W' || w || '-' || b, '2026-12-17 18:00:00', 2, 0 from "
                           "generate_series(0, :w) w, generate_series(0, :n) b"),
            n);
        // The cross join with the two values rows gives each bill one line of 28 and one of 10.
        // The final check counts on exactly two lines per bill.
        db.Execute(
            QStringLiteral("insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, 退菜, "
                           "技师, 提成, 库存金额, 消费时间, 新老) select 'W' || w || '-' || b, 'W' || w || '-' || "
                           "b, item, price, 1, price, '是', '否', '', 0, 0, '2026-12-17 18:10:00', '老单' from "
                           "generate_series(0, :w) w, generate_series(0, :n) b, (values ('宫保鸡丁', 28), "
                           "('啤酒', 10)) i(item, price)"),
            n);
        db.Close();
        DM = nullptr;
    }

    QList<QProcess*> workers;
    for (int w = 0; w < kWorkstations; ++w) {
        const QString folder = dir.path() + QStringLiteral("/ws%1").arg(w);
        QDir().mkpath(folder);
        writeProgramFolder(folder, port.captured(1).toInt());
        // The probe starts its own executable again; "worker" as first argument makes main() call
        // worker(). Separate processes are needed because DM, the dialog handler and the program
        // folder are global to a process.
        auto* p = new QProcess;
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("worker"), folder, QString::number(w), QString::number(seconds)});
        workers << p;
    }
    // Counted from the launch of the workers, so their start-up is included. It should be shorter
    // than `seconds`, or nothing is left to settle after the restart.
    QThread::msleep(static_cast<unsigned long>(restartAfter) * 1000);
    // The bounds enclose the whole script call, so an action can still succeed inside them before
    // the server goes down or once it is back up.
    const qint64 outageStart = nowMs();
    const bool restarted = script(pgScript, {QStringLiteral("restart"), cluster, mode}).has_value();
    const qint64 outageEnd = nowMs();
    std::printf("restart (%s) %s in %lld ms\n", qPrintable(mode), restarted ? "done" : "FAILED",
                outageEnd - outageStart);

    int failedBefore = 0, failedDuring = 0, failedAfter = 0, okBefore = 0, okDuring = 0, okAfter = 0;
    QMap<QString, int> messages;
    QSet<QString> settled;
    QList<qint64> firstOkAfter;
    QStringList reconnects;
    for (QProcess* p : workers) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            std::printf("a workstation ended with %d: %s\n", p->exitCode(),
                        p->readAllStandardError().right(2000).constData());
        qint64 first = -1;
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // Tags hold no spaces, so time, result and tag are always the first three parts and
            // everything from the fourth on is the message.
            const QStringList f = line.split(u' ');
            if (f.value(0) == QStringLiteral("reconnects")) {
                reconnects << f.value(1);
                continue;
            }
            if (f.size() < 3) continue;
            const qint64 at = f[0].toLongLong();
            const bool ok = f[1] == QStringLiteral("ok");
            // Both bounds belong to the outage. If it lasts from 5000 to 6200, a stamp of 4999 is
            // before, 5000 and 6200 are during, and 6201 is after, giving a first settle of 1 ms.
            const bool after = at > outageEnd;
            if (ok) {
                settled.insert(f[2]);
                (at < outageStart ? okBefore : after ? okAfter : okDuring)++;
                if (after && first < 0) first = at - outageEnd;
            } else {
                (at < outageStart ? failedBefore : after ? failedAfter : failedDuring)++;
                messages[f.mid(3).join(u' ')]++;
            }
        }
        // Stays -1 for a workstation that settled nothing after the restart.
        firstOkAfter << first;
        delete p;
    }

    // Row by row: a settle reported done is written whole, every other bill is as it was.
    ProgramFolder::setOverride(seedFolder);
    // Opened only after all workers have ended, so the rows no longer change while they are
    // checked.
    TADOConnection db(QStringLiteral("check"));
    db.OpenPostgres(QStringLiteral("127.0.0.1"), port.captured(1).toInt(), QStringLiteral("postgres"), {},
                    QStringLiteral("probe"));
    int lost = 0, halfWritten = 0, unreported = 0;
    TADOQuery q(&db);
    // One row per tag: its state, its open lines, its main bills, and the detail lines that reach
    // it through the serial number of those bills.
    q.setSQL(QStringLiteral(
        "select t.手牌号, t.使用状态, (select count(*) from 店内消费记录 l where l.主牌 = t.手牌号), (select count(*) "
        "from 消费主表 m where m.手牌号 = t.手牌号), (select count(*) from 消费详细 d join 消费主表 m on m.流水号 = "
        "d.流水号 where m.手牌号 = t.手牌号) from 手牌表 t"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const bool reported = settled.contains(q.Fields(0).AsString());
        const int open = q.Fields(2).AsInteger(), bills = q.Fields(3).AsInteger(), lines = q.Fields(4).AsInteger();
        const bool whole = bills == 1 && lines == 2 && open == 0 && q.Fields(1).AsString() == QStringLiteral("空闲");
        // Detail lines need no test here: they are counted through the main bill, so without one
        // the count is 0.
        const bool untouched = bills == 0 && open == 2 && q.Fields(1).AsString() == QStringLiteral("占用");
        // One main bill with one detail line and one line still open is neither whole nor
        // untouched. If it was also reported as settled, it counts as lost too.
        if (!whole && !untouched) ++halfWritten;
        if (reported && !whole) ++lost;
        // The commit went through but its answer did not arrive. An outage can cause this, so it
        // is printed without affecting the exit code.
        if (!reported && whole) ++unreported;
    }
    // Each repeat of a serial adds one: serials 1, 2, 2 give 3 - 2 = 1.
    const int duplicates = db.Scalar(QStringLiteral("select count(*) - count(distinct 流水号) from 消费主表")).toInt();
    std::printf("settles ok: %d before the restart, %d during it, %d after it\n", okBefore, okDuring, okAfter);
    std::printf("actions failed: %d before the restart, %d during the outage, %d after it\n", failedBefore,
                failedDuring, failedAfter);
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        std::printf("  %4d x %s\n", it.value(), qPrintable(it.key()));
    QStringList firsts;
    for (qint64 f : firstOkAfter) firsts << QString::number(f);
    std::printf("first settle after the restart, per workstation (ms): %s; reconnects: %s\n",
                qPrintable(firsts.join(QStringLiteral(", "))), qPrintable(reconnects.join(QStringLiteral(", "))));
    std::printf(
        "checked %d bills: %d reported settled but not written whole, %d half-written, %d written but "
        "reported failed, %d duplicate serials\n",
        q.RecordCount(), lost, halfWritten, unreported, duplicates);
    db.Close();
    return lost == 0 && halfWritten == 0 && duplicates == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin. Workers pass through here as well, so none needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QStringLiteral("worker"))
        return worker(args.value(1), args.value(2).toInt(), args.value(3).toInt());
    return probe(args.value(0, QStringLiteral("12")).toInt(), args.value(1, QStringLiteral("4")).toInt(),
                 args.value(2, QStringLiteral("fast")));
}
