// The floor view's table commands reach their windows: a party's evening through merge,
// split, change of table, leaving without paying, a change of state, a deposit top-up and a
// reservation booked and cancelled, with the floor refreshed after each.
#include "Currency.h"
#include "FloorView.h"
#include "Harness.h"
#include "Reservations.h"
#include "TableWindows.h"
#include "Udm.h"
#include "Ugenggai_zhuangtai.h"
#include "Ugenghuan_cantai.h"
#include "Umain.h"
#include "Uxianzou_bujiezhang.h"
#include "Uxujiao_yajin.h"
#include "Uyuding.h"
#include "Uyuding_xinxi.h"
#include "Uzhangdan_chaifen.h"
#include "Uzhangdan_hebin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Plays one evening on the floor as a single scenario, run on both database engines. The fixture
// seeds the tags and bill lines, builds the main window, the floor view and the table windows, and
// fixes the clock. Each step selects a tag where the command needs one, queues a script for the
// window the command will open, calls the menu handler, then reads back the bill lines or the
// tiles. The steps share one database and each starts from what the last one left, so their order
// cannot change.
class FloorCommands : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // An early return leaves DM and the windows unset, and gtest still calls TearDown
        // afterwards.
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        Rights.fill(QString(34, u'1'));
        ReservationSlotMode = "老";
        TagOrder = "手牌号";
        // A and A2 share main tag A and so form one party, while B is a party of its own. The
        // deposit of 200 on A is the starting sum for the top-up at the end.
        db().Execute(
            "insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 进店时间, 人数, 押金) values "
            "('A', '', '占用', 'A', '2026-12-17 18:00:00', 4, 200), ('A2', '', '占用', 'A', '2026-12-17 18:00:00', 2, "
            "0), ('B', '', '占用', 'B', '2026-12-17 18:30:00', 3, 0), ('C', '', '空闲', '', null, 0, 0), "
            "('D', '', '停用', '', null, 0, 0)");
        db().Execute(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 金额) values ('A', 'A', '茶', 10), ('A2', 'A', '汤', "
            "5), "
            "('B', 'B', '酒', 7)");
        mainForm = new Tmain;
        mainForm->ComboBox1->addItems(Reservations::slotTexts(db()));
        mainForm->dp1->setDate(QDate(2026, 12, 17));
        // The slot list has to be filled first, because an index set on an empty combo box does
        // not stick.
        mainForm->ComboBox1->setCurrentIndex(1);
        floorView = new TFloorView(mainForm->floorHost());
        CreateTableWindows();
        ConnectTableWindows();
        floorView->shuaxinmain();
    }
    void TearDown() override {
        // Each global is cleared, so that a skipped run's tear-down does not free them twice.
        auto drop = [](auto& w) {
            delete w.get();
            w = nullptr;
        };
        drop(yuding);
        drop(zhangdan_chaifen);
        drop(Fyuding_xinxi);
        drop(Fgenghuan_cantai);
        drop(Fgenggai_zhuangtai);
        drop(Fxianzou_bujiezhang);
        drop(Fxujiao_yajin);
        // The floor view was built on a host widget of the main window, so it goes before that
        // window.
        delete floorView;
        floorView = nullptr;
        delete mainForm;
        mainForm = nullptr;
        DM = nullptr;
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    // A failed ASSERT returns from this helper only; the test itself runs on.
    void select(const QString& tag) {
        QListWidgetItem* it = floorView->itemOf(tag);
        ASSERT_NE(it, nullptr) << tag.toStdString();
        it->listWidget()->setCurrentItem(it);
        floorView->PageControl1->setCurrentWidget(it->listWidget());
    }
    // A missing tag gives a readable marker instead of a null dereference, so the failed
    // comparison names the problem.
    QString shown(const QString& tag, int role) {
        QListWidgetItem* it = floorView->itemOf(tag);
        return it ? it->data(role).toString() : QStringLiteral("(not on the floor)");
    }
    // Gives "tag/main tag" for each bill line in id order. "A2/A" is a line of tag A2 on the bill
    // of A, so a line that moves keeps its place in the list and only its text changes.
    QStringList lines() {
        TADOQuery q(&db());
        q.setSQL("select 手牌号, 主牌 from 店内消费记录 order by id");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString() + '/' + q.Fields(1).AsString();
        return out;
    }

    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;  // outlives the data module's connections
    DialogRecorder dialogs;
    ModalScripts scripts;
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(19, 0))};
    TDM dm;
};

TEST_P(FloorCommands, AnEveningAtTheFloor) {
    scripts.expect<Tzhangdan_hebin>([](Tzhangdan_hebin* w) {
        // Row 0 is picked both times, which relies on a picked party leaving the list so that the
        // next one moves up.
        for (int i = 0; i < 2; ++i) {
            w->ListBox1->setCurrentRow(0);
            w->Button1Click();
        }
        w->Button3Click();
    });
    floorView->N9Click();
    // Merging rewrites the main tag alone: the line of B goes from B/B to B/A.
    EXPECT_EQ(lines(), (QStringList{"A/A", "A2/A", "B/A"}));
    EXPECT_EQ(shown("B", TFloorView::MainTagRole), "A");

    scripts.expect<Tzhangdan_chaifen>([](Tzhangdan_chaifen* w) {
        w->TreeView1->setCurrentItem(w->tagNode("B"));
        w->Button1Click();
        w->Button3Click();
    });
    floorView->N10Click();
    EXPECT_EQ(lines(), (QStringList{"A/A", "A2/A", "B/B"}));

    select("B");
    scripts.expect<TFgenghuan_cantai>([](TFgenghuan_cantai* w) {
        EXPECT_EQ(w->Label2->text(), "B");
        // Looking C up by text keeps the test independent of the order in which free tags are
        // offered.
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText("C"));
        w->Button1Click();
    });
    floorView->N6Click();
    // B was its own main tag, so both halves move: B/B becomes C/C.
    EXPECT_EQ(lines(), (QStringList{"A/A", "A2/A", "C/C"}));
    EXPECT_EQ(shown("C", TFloorView::StateRole), "占用");
    EXPECT_EQ(shown("B", TFloorView::StateRole), "空闲");

    select("A2");
    scripts.expect<TFxianzou_bujiezhang>([](TFxianzou_bujiezhang* w) {
        EXPECT_EQ(w->Label5->text(), "A");
        w->Button1Click();  // the only partner, A
    });
    floorView->N11Click();
    // The line of A2 passes to A, from A2/A to A/A, so its amount stays on the party's bill while
    // the tag is freed.
    EXPECT_EQ(lines(), (QStringList{"A/A", "A/A", "C/C"}));
    EXPECT_EQ(shown("A2", TFloorView::StateRole), "空闲");

    select("D");
    scripts.expect<TFgenggai_zhuangtai>([](TFgenggai_zhuangtai* w) {
        EXPECT_EQ(w->Label4->text(), "停用");
        w->Button1Click();
    });
    floorView->N8Click();
    EXPECT_EQ(shown("D", TFloorView::StateRole), "空闲");

    select("A");
    scripts.expect<TFxujiao_yajin>([](TFxujiao_yajin* w) {
        w->Edit1->setText("50");
        w->Button1Click();
    });
    floorView->N7Click();
    // The top-up adds to the stored deposit: 200 + 50 = 250.
    EXPECT_EQ(Currency::fromVariant(db().Scalar("select 押金 from 手牌表 where 手牌号 = 'A'")).toString(), "250");

    // Booked for tonight, D shows as reserved; cancelled, it is free again.
    select("D");
    // No script is queued here: the click returns with the booking window still open, and the test
    // works its controls directly.
    floorView->N2Click();
    ASSERT_TRUE(yuding->isVisible());
    EXPECT_EQ(yuding->Label2->text(), "D");
    yuding->Edit2->setText("王先生");
    yuding->Button1Click();
    EXPECT_EQ(shown("D", TFloorView::StateRole), "预定");
    // A full refresh leaves no tile selected, so D has to be selected again.
    select("D");
    scripts.expect<TFyuding_xinxi>([this](TFyuding_xinxi* w) {
        EXPECT_TRUE(w->cb1->isChecked());
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);
        // The answer must be waiting before the click, which asks for confirmation.
        dialogs.answer(true);
        w->Button2Click();
    });
    floorView->N5Click();
    EXPECT_EQ(shown("D", TFloorView::StateRole), "空闲");
    // Expectations inside a script run only if its window opens. This check catches a command that
    // opened nothing.
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, FloorCommands, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
