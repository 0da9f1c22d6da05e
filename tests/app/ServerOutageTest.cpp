// The network edition with its server stopped: the main window's floor, a tile, the hand-over
// and the checkout each say once that the connection is lost, and the program goes on; the
// server back, the next refresh shows the floor again.
#include "FloorRefresh.h"
#include "FloorView.h"
#include "FrontDesk.h"
#include "Harness.h"
#include "PrivateServer.h"
#include "Program.h"
#include "TApplication.h"
#include "UFjiaoban_guanli.h"
#include "Udm.h"
#include "Ujiezhang.h"
#include "Umain.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kLost = DbErrorKindText(DbErrorKind::ConnectionLost);

class ServerOutage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "no private server could be started";
        server.writeNetworkEdition(folder.file(QStringLiteral("kf.ini")));
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        Rights.fill(QString(34, u'1'));
        db().Execute("insert into 包房区域 (包房区域, 计时标准) values ('大厅', '')");
        db().Execute(
            "insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 进店时间, 人数) values "
            "('A1', '大厅', '占用', 'A1', '2026-12-17 18:00:00', 2), ('A2', '大厅', '空闲', '', null, 0)");
        db().Execute(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 金额, 消费数量, 单价) values "
            "('A1', 'A1', '茶', 20, 1, 20)");
        ConnectOpeners();
        mainForm = new Tmain;
        floorView = new TFloorView(mainForm->floorHost());
        ConnectFrontDesk();
        Fjiaoban_guanli = TForm::Create<TFjiaoban_guanli>();
        mainForm->show();
    }
    void TearDown() override {
        delete Fjiaoban_guanli.get();
        Fjiaoban_guanli = nullptr;
        delete mainForm;  // and the floor view with it
        mainForm = nullptr;
        DM = nullptr;
        Rights = {};
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    QListWidgetItem* tile(const QString& tag) { return floorView ? floorView->itemOf(tag) : nullptr; }
    // The error boxes shown since the last look, and the failures the dispatch ended.
    QStringList errors() {
        QStringList out;
        for (const auto& e : dialogs.entries())
            if (e.kind == Dialogs::Kind::Error) out << e.text;
        dialogs.clear();
        return out;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    PrivateServer server;
    TempProgramFolder folder;
    DialogRecorder dialogs;
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(19, 0))};
    TDM dm;
};

TEST_F(ServerOutage, EveryActionSaysOnceThatTheConnectionIsLostAndTheFloorComesBackWithTheServer) {
    ASSERT_NE(tile("A1"), nullptr);
    ASSERT_TRUE(tile("A1")->text().startsWith("A1:20"));
    ASSERT_TRUE(errors().isEmpty());
    const int handled = TApplication::HandledCount();
    ASSERT_TRUE(server.stop());

    // 返回当前时间段预定信息 and 查询: the floor keeps its tiles and says it could not refresh.
    for (QPushButton* b : {mainForm->Button6, mainForm->Button5}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(errors(), QStringList{kLost}) << b->text().toStdString();
        ASSERT_NE(tile("A1"), nullptr);
        EXPECT_TRUE(tile("A1")->text().startsWith("A1:20"));
        EXPECT_TRUE(floorView->isStale());
        EXPECT_TRUE(floorView->LabelStale->text().contains(kLost));
    }

    // A tile: the panel shows nothing half-read.
    QListWidget* list = tile("A2")->listWidget();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(tile("A2")).center());
    EXPECT_EQ(errors(), QStringList{kLost});
    EXPECT_EQ(floorView->LabelState->text(), "当前状态：");

    // A timer's refresh ends at the dispatch too.
    QTimer::singleShot(0, mainForm, [] { floorView->shuaxinmain(); });
    settle();
    EXPECT_EQ(errors(), QStringList{kLost});
    EXPECT_EQ(TApplication::HandledCount(), handled + 4);

    // The refresh after an action: the action is not reported as failed.
    RefreshFloor();
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(floorView->isStale());

    // The hand-over does not open on an empty shift.
    Fjiaoban_guanli->Show();
    settle();
    EXPECT_FALSE(Fjiaoban_guanli->isVisible());
    EXPECT_EQ(errors(), QStringList{kLost});

    // The checkout: one box, and the window's own loop ends at once.
    QTimer guard;  // a checkout left open would hold the test
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    guard.start(20000);
    OpenCheckoutWindow("A1", "A1");
    EXPECT_TRUE(guard.isActive());
    EXPECT_EQ(errors(), QStringList{kLost});

    // The server back: the next refresh shows the floor.
    ASSERT_TRUE(server.start());
    db().Execute("update 店内消费记录 set 金额 = 30 where 手牌号 = 'A1'");
    QTest::mouseClick(mainForm->Button6, Qt::LeftButton);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_FALSE(floorView->isStale());
    EXPECT_TRUE(floorView->LabelStale->isHidden());
    ASSERT_NE(tile("A1"), nullptr);
    EXPECT_TRUE(tile("A1")->text().startsWith("A1:30"));
    Fjiaoban_guanli->Show();
    settle();
    EXPECT_TRUE(Fjiaoban_guanli->isVisible());
    EXPECT_TRUE(errors().isEmpty());
}

}  // namespace
