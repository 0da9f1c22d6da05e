// The road of one bill through the windows as staff use them: open a free tag, order, end the
// ordering (kitchen ticket, stock, "老单"), settle in cash, and the tag is free again with the
// day's bill numbers counting up.
#include "Clock.h"
#include "Currency.h"
#include "FloorView.h"
#include "FrontDesk.h"
#include "Harness.h"
#include "SpoolerCapture.h"
#include "UFtuicai_chaxun.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ujiezhang.h"
#include "Ukaidan.h"
#include "Umain.h"
#include "Utuicai_yuanyin_add.h"
#include "Utuidan_yuanyin.h"
#include "Uxiaofei.h"
#include "Uxuanze_jishi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// On the embedded SQLite files and on the network edition's PostgreSQL server.
class RoadOfOneBill : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        kaidan = TForm::Create<Tkaidan>();
        xiaofei = TForm::Create<Txiaofei>();
        xuanze_jishi = TForm::Create<Txuanze_jishi>();
        guadan_mima = TForm::Create<Tguadan_mima>();
        Ftuidan_yuanyin = TForm::Create<TFtuidan_yuanyin>();
        Ftuicai_yuanyin_add = TForm::Create<TFtuicai_yuanyin_add>();
        ConnectFrontDesk();
        Rights.fill(QString(34, u'1'));
        VenueType = "餐饮";
        VenueName = "海景";
        RoundingMode = "四舍五入";
        ItemListStyle = "列表";
        KitchenTicketMode = "多菜一单";
        KitchenPaperWidth = "76";
        KitchenCopies = "1";
        BillPaperWidth = "76";
        BillCopies = "1";
        DineInPrintMode = "默认";
        PrintOutputMode = "直接打印";
        PrintBillAfterOrdering = "不打印";
        exec("insert into 包房区域 (包房区域, 计时标准, 收取浴资) values ('大厅', '', 0)");
        exec("insert into 手牌表 (手牌号, 包房区域, 使用状态) values ('A1', '大厅', '空闲')");
        exec(
            "insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values ('热菜', '是', '厨房', "
            "'不需要')");
        exec(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 单位成本, 项目拼音, 当前库存, 库存总额) "
            "values "
            "('宫保鸡丁', '0001', '热菜', 28.5, 10, 'gbjd', 10, 100)");
    }
    void TearDown() override {
        for (TForm* w : std::initializer_list<TForm*>{kaidan, xiaofei, xuanze_jishi, guadan_mima, Ftuidan_yuanyin,
                                                      Ftuicai_yuanyin_add})
            delete w;
        kaidan = nullptr;
        xiaofei = nullptr;
        xuanze_jishi = nullptr;
        guadan_mima = nullptr;
        Ftuidan_yuanyin = nullptr;
        Ftuicai_yuanyin_add = nullptr;
        Tkaidan::OpenOrdering = nullptr;
        DM = nullptr;
        dm.ADOConnection1.Close();
    }
    void exec(const QString& sql) { dm.ADOConnection1.Execute(sql); }
    QVariant scalar(const QString& sql) { return dm.ADOConnection1.Scalar(sql); }

    // One guest: open A1, order two of the dish, end the ordering, settle in cash.
    void serveOneBill() {
        openAndOrder();
        settleInCash();
    }
    void openAndOrder() {
        kaidan->TagNo = "A1";
        kaidan->show();
        kaidan->cb1->setChecked(false);
        kaidan->Button1Click();
        ASSERT_EQ(scalar("select 使用状态 from 手牌表 where 手牌号 = 'A1'").toString(), "占用");

        xiaofei->TagNo = "A1";
        xiaofei->MainTag = "A1";
        xiaofei->show();
        for (int r = 0; r < xiaofei->ListView1->Count(); ++r)
            if (xiaofei->ListView1->SubItem(r, 4) == "宫保鸡丁") xiaofei->ListView1->Select(r);
        xiaofei->Edit1->setText("2");
        xiaofei->Button1Click();
        xiaofei->Button6Click();  // 结束点菜
    }
    void settleInCash() {
        Tjiezhang w;
        w.TagNo = "A1";
        w.show();
        w.Edit11->setText("100");
        w.Button1Click();
    }

    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;
    DialogRecorder dialogs;
    ModalScripts scripts;
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(19, 0))};
    SpoolerCapture cap{{"厨房", "收银台"}, "收银台"};
    TDM dm;
};

TEST_P(RoadOfOneBill, OpenOrderSendSettleAndTheTagIsFreeAgain) {
    serveOneBill();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join(" | ").toStdString();
    // The kitchen ticket went to the category's printer, the guest bill to the default one.
    ASSERT_EQ(cap.jobs().size(), 2u);
    EXPECT_EQ(cap.jobs()[0].asked, "厨房");
    EXPECT_EQ(cap.jobs()[1].used, "收银台");
    // Stock moved once, the tag is free, the open lines are gone, the bill is written.
    EXPECT_EQ(Currency::fromVariant(scalar("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'")).toString(),
              "8");
    EXPECT_EQ(scalar("select 使用状态 from 手牌表 where 手牌号 = 'A1'").toString(), "空闲");
    EXPECT_EQ(scalar("select count(*) from 店内消费记录").toInt(), 0);
    EXPECT_EQ(scalar("select 流水号 from 消费主表").toString(), "202612170001");
    EXPECT_EQ(Currency::fromVariant(scalar("select 消费金额 from 消费主表")).toString(), "57");
    EXPECT_EQ(scalar("select count(*) from 消费详细").toInt(), 1);

    // The next guest at the same table gets the day's next number.
    serveOneBill();
    EXPECT_EQ(scalar("select max(流水号) from 消费主表").toString(), "202612170002");
    EXPECT_EQ(scalar("select max(总流水号) from 消费主表").toInt(), 2);
    EXPECT_TRUE(scripts.unexpected().isEmpty()) << scripts.unexpected().join(",").toStdString();
}

// A return at the counter keeps the reason the cashier typed on the return line (口味, which
// the kitchen's return ticket prints, and 退菜原因), so the settled line and the returned-items
// query show it.
TEST_P(RoadOfOneBill, ACounterReturnKeepsItsReasonThroughTheSettle) {
    openAndOrder();
    xiaofei->show();
    xiaofei->DBGrid2->selectRow(0);
    ASSERT_EQ(xiaofei->Button2->text(), "退菜");
    scripts.expect<TFtuidan_yuanyin>([](TFtuidan_yuanyin* w) {
        w->Edit1->setText("1");
        w->ComboBox1->setEditText("客人等不及了");
        w->Button1Click();
    });
    xiaofei->Button2Click();
    xiaofei->Button6Click();  // 结束点菜: the return ticket
    EXPECT_EQ(scalar("select 口味 from 店内消费记录 where 退菜 = '退菜'").toString(), "客人等不及了");
    settleInCash();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("select 退菜原因 from 消费详细 where 退菜 = '退菜'").toString(), "客人等不及了");

    TFtuicai_chaxun returns;
    returns.show();
    returns.Button1Click();
    ASSERT_EQ(returns.ADOQuery1.RecordCount(), 1);
    EXPECT_EQ(returns.ADOQuery1.FieldByName("退菜原因").AsString(), "客人等不及了");
    EXPECT_EQ(returns.ADOQuery1.FieldByName("消费项目").AsString(), "宫保鸡丁");
    EXPECT_TRUE(scripts.allUsed());
}

// The floor's info panel and the status bar follow the selected tag through the bill without
// another click: open, order, settle.
TEST_P(RoadOfOneBill, TheFloorPanelFollowsTheSelectedTagThroughTheBill) {
    // The last guests' arrival and count are still stored on the free tag.
    exec("update 手牌表 set 进店时间 = '2026-12-17 12:00:00', 人数 = 3 where 手牌号 = 'A1'");
    std::unique_ptr<Tmain> main(new Tmain);
    mainForm = main.get();
    ReservationSlotMode = "老";
    main->ComboBox1->addItems({"中午", "晚上"});
    main->ComboBox1->setCurrentIndex(1);
    main->dp1->setDate(QDate(2026, 12, 17));
    auto* floor = new TFloorView(main->floorHost());
    floor->shuaxinmain();
    QListWidgetItem* tile = floor->itemOf("A1");
    ASSERT_NE(tile, nullptr);
    tile->listWidget()->setCurrentItem(tile);
    floor->ListViewClick(tile->listWidget());

    struct Step {
        const char* label;
        std::function<void()> act;
        const char* state;
        const char* arrival;
        const char* elapsed;
        const char* grid;  // nullptr: no open lines shown
        const char* unpaid;
    };
    const Step steps[] = {
        {"free", [] {}, "当前状态：空闲", "进店时间：", "已用时间：", nullptr, "未结帐金额：0元"},
        {"opened",
         [&] {
             kaidan->TagNo = "A1";
             kaidan->show();
             kaidan->cb1->setChecked(false);
             kaidan->Button1Click();
             Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(19, 20)));
         },
         "当前状态：占用", "进店时间：2026-12-17 19:00:00", "已用时间：0小时0分钟", "餐台：A1  总消费金额：0元",
         "未结帐金额：0元"},
        {"ordered",
         [&] {
             xiaofei->TagNo = "A1";
             xiaofei->MainTag = "A1";
             xiaofei->show();
             for (int r = 0; r < xiaofei->ListView1->Count(); ++r)
                 if (xiaofei->ListView1->SubItem(r, 4) == "宫保鸡丁") xiaofei->ListView1->Select(r);
             xiaofei->Edit1->setText("2");
             xiaofei->Button1Click();
             xiaofei->Button6Click();  // 结束点菜
         },
         "当前状态：占用", "进店时间：2026-12-17 19:00:00", "已用时间：0小时20分钟", "餐台：A1  总消费金额：57元",
         "未结帐金额：57元"},
        {"settled",
         [&] {
             Tjiezhang w;
             w.TagNo = "A1";
             w.show();
             w.Edit11->setText("100");
             w.Button1Click();
         },
         "当前状态：空闲", "进店时间：", "已用时间：", nullptr, "未结帐金额：0元"},
    };
    for (const Step& step : steps) {
        step.act();
        SCOPED_TRACE(step.label);
        EXPECT_EQ(floor->LabelTag->text(), "A1");
        EXPECT_EQ(floor->LabelState->text().toStdString(), step.state);
        EXPECT_EQ(floor->LabelArrival->text(), step.arrival);
        EXPECT_EQ(floor->LabelElapsed->text(), step.elapsed);
        EXPECT_EQ(floor->ADOQueryLines.Active(), step.grid != nullptr);
        if (step.grid) {
            EXPECT_EQ(floor->LabelGrid->text(), step.grid);
        }
        EXPECT_EQ(main->statusPanel(2), step.unpaid);
        EXPECT_EQ(floor->itemOf("A1")->listWidget()->currentItem(), floor->itemOf("A1"));  // still selected
    }
    delete floor;
    mainForm = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Engines, RoadOfOneBill, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
