// Several workstations switched on at the same moment against one empty server database.
#include "Dataset.h"
#include "Harness.h"
#include "Schema.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>

#include <memory>
#include <vector>

using namespace testing_support;

// Each station is a process of its own with its own program folder; the database is what they
// share. All are started before the first is waited for, so their starts can overlap. What they
// printed is judged first, then what they left in the database.
TEST(StartupRace, EightWorkstationsOnAnEmptyServerAllReachTheLogin) {
    auto pg = PgDatabase::create();
    if (!pg) return;
    constexpr int kStations = 8;
    std::vector<std::unique_ptr<TempProgramFolder>> folders;
    for (int i = 0; i < kStations; ++i) {
        folders.push_back(std::make_unique<TempProgramFolder>());
        writeNetworkEdition(*folders.back(), *pg);
        // Each workstation has its own patch file holding the same pending statement.
        TADOConnection buding(QStringLiteral("buding%1").arg(i));
        buding.OpenSqlite(folders.back()->file("buding.mdb"));
        Schema::ensure(buding, Schema::Database::Patch);
        // The doubled quotes store the statement as one text value, ending in values ('补丁区'). It
        // does not itself ask whether another station has already run it.
        buding.Execute(
            "insert into 命令表 (版本号, 数据库, sql语句) values ('1001', 'sql', "
            "'insert into 包房区域 (包房区域) values (''补丁区'')')");
    }

    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < kStations; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVORA_HOME", folders[i]->path());
        env.insert("TAVORA_LOCK_DIR", folders[i]->path());
        env.insert("TAVORA_EXIT_AT_LOGIN", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(TAVORA_EXE), {});
        stations.push_back(std::move(p));
    }
    // One limit for all stations together: if the first takes 50 s, 70 s remain for the rest. Once
    // it has run out the wait is 0 ms, and a station still running is killed and fails the check.
    QDeadlineTimer deadline(120000);
    for (int i = 0; i < kStations; ++i) {
        QProcess& p = *stations[i];
        const bool ended = p.waitForFinished(int(qMax<qint64>(0, deadline.remainingTime())));
        if (!ended) p.kill();
        const QString out = QString::fromUtf8(p.readAll());
        EXPECT_TRUE(ended && out.contains("login shown")) << "station " << i << ": " << out.toStdString();
    }

    auto db = pg->connect("check");
    for (const QString& table : Schema::tables(Schema::Database::Main))
        EXPECT_TRUE(db->TableExists(table)) << table.toStdString();
    // Eight patch files held the insert, yet exactly one row may result, and the version must be
    // the patch's own.
    EXPECT_EQ(db->Scalar("select count(*) from 包房区域 where 包房区域 = '补丁区'").toInt(), 1);
    EXPECT_EQ(db->Scalar("select 版本号 from 版本号").toString(), "1001");
}
