// Categories, items, the item editor, sold-out counts and the item sheet, through the windows'
// controls, on both engines.
#include "BasedataWindows.h"
#include "ItemRules.h"
#include "JichuItemPages.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using testing_support::ModalScripts;

namespace {

// Replaces a line edit's text as the keyboard would (select all, then type).
void type(QLineEdit* e, const QString& text) {
    // The selection makes the first key event replace the old text; without it the new characters
    // would be added to what is there.
    e->selectAll();
    // With no characters to send, the loop below would leave the old text standing, so a Delete
    // key removes the selection instead.
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(e, &del);
        return;
    }
    for (QChar ch : text) {
        // Key code 0 is enough because QLineEdit inserts the event's text. Real key events also
        // raise textEdited, which setText does not, and each character is a separate edit: a
        // filter fed "JR" runs for "J" first and then for "JR".
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

// Fixture that puts the two item pages on plain widgets over a seeded database. Tests drive pages
// directly, queue actions for the editor windows in scripts, and read messages from dialogs.
class Items : public BasedataWindows {
protected:
    void SetUp() override {
        BasedataWindows::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so this one
        // has to stop by itself before it uses db().
        if (HasFatalFailure() || IsSkipped()) return;
        // The category tests rely on these rows: 热菜 is expected at grid row 1, below 配料 at row 0.
        // 主食, used by the sheet tests, is deliberately not among them.
        db().Execute(
            "insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values ('热菜', '是', '厨房', "
            "'不需要'), ('酒水', '否', '吧台', '不需要')");
        pages = std::make_unique<TJichuItemPages>(&categoriesPage, &itemsPage, nullptr);
        pages->formShow();
    }
    void TearDown() override {
        // The pages go before the base class cleans up, so their queries do not outlive what the
        // base TearDown takes down.
        pages.reset();
        BasedataWindows::TearDown();
    }
    void selectRow(TDBGridEh* grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }
    // Finds the row by name, so tests do not depend on the list's order. The ASSERT leaves only
    // this helper: after a missing name the calling test still runs on with the former selection.
    void selectItem(const QString& name) {
        const int row = listedNames().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        selectRow(pages->DBGridXiangmu, row);
    }
    // The position of a name in the result is its row in the query, and selectItem uses that same
    // number as a grid row. Sorting or dropping names here would select the wrong item.
    QStringList listedNames() {
        QStringList names;
        TADOQuery& q = pages->ADOQueryXiangmu;
        for (int r = 0; r < q.RecordCount(); ++r) names << q.valueAt(r, q.FieldIndex("项目名称")).toString();
        return names;
    }

    // Both widgets are declared before pages because members are destroyed in reverse order:
    // pages, which was given their addresses, must go first.
    QWidget categoriesPage;
    QWidget itemsPage;
    std::unique_ptr<TJichuItemPages> pages;
};

TEST_P(Items, CodesFirstFreeAndNumbering) {
    // 0006 is left out so that the first gap (0006) differs from the highest code plus one (0008).
    for (const char* c : {"0001", "0002", "0003", "0004", "0005", "0007"}) addItem(QString("菜") + c, c);
    EXPECT_EQ(ItemRules::FirstFreeCode(db()), "0006");
    // Only 0001 and 0003 of the codes above remain, so the next free ones are 0002 and then 0004,
    // with a taken code between them.
    db().Execute("delete from 服务项目 where 项目编号 in ('0002', '0004', '0005', '0007')");
    // 甲 has an empty string as its code and 乙 below a null; numbering has to treat both as
    // uncoded.
    addItem("甲", "");
    db().Execute("insert into 服务项目 (项目名称) values ('乙')");  // a null code
    // The result is the count of items that received a code. 甲 takes 0002, 0003 is skipped as
    // taken, and 乙 gets 0004.
    EXPECT_EQ(ItemRules::NumberUncodedItems(db()), 2);
    EXPECT_EQ(value("select 项目编号 from 服务项目 where 项目名称 = '甲'"), "0002");
    EXPECT_EQ(value("select 项目编号 from 服务项目 where 项目名称 = '乙'"), "0004");
    // A second run finds nothing uncoded and reports 0, so numbering can be repeated without
    // changing codes.
    EXPECT_EQ(ItemRules::NumberUncodedItems(db()), 0);
}

// SaveRefusal answers with the message to show, or an empty string when the draft may be saved. It
// is given drafts only and nothing is stored in the loop, so the cases do not affect each other.
TEST_P(Items, SaveRefusals) {
    addItem("鸡肉饭", "0001");
    addItem("牛肉面", "0002");
    // The id lets the check leave out the edited row itself; with id 0 a draft stands for a new
    // item, and 牛肉面 with 0002 would collide with its own row.
    const qint64 noodles = db().Scalar("select id from 服务项目 where 项目名称 = '牛肉面'").toLongLong();
    struct Case {
        const char* label;
        ItemRules::ItemDraft draft;
        QString expected;
    };
    // Draft fields are id, name, code, price and cost. A name of two blanks counts as empty. Code
    // 9999 is refused although this test stores no item under it, while an empty code is accepted
    // because several items may have none.
    const Case cases[] = {
        {"reserved name", {0, "房间费", "", "10", ""}, "[房间费]为保留关键字，不能删除"},
        {"reserved name on an edit", {noodles, "房间费", "0002", "10", ""}, "[房间费]为保留关键字，不能删除"},
        {"empty name", {0, "  ", "", "10", ""}, "菜品名称不能为空"},
        {"empty price", {0, "炒饭", "", "", ""}, "单价不能为空"},
        {"malformed price", {0, "炒饭", "", "12元", ""}, "销售价格请输入数字"},
        {"malformed cost", {0, "炒饭", "", "12", "x"}, "成本请输入数字"},
        {"new item, name taken", {0, "鸡肉饭", "", "10", ""}, "该商品已经存在"},
        {"edit renamed onto another", {noodles, "鸡肉饭", "0002", "10", ""}, "该商品已经存在"},
        {"new item, code taken", {0, "炒饭", "0001", "10", ""}, "该编号已经存在"},
        {"edit with another's code", {noodles, "牛肉面", "0001", "10", ""}, "该编号已经存在"},
        {"reserved code", {0, "炒饭", "9999", "10", ""}, "该编号已经存在"},
        {"edit keeping its own name and code", {noodles, "牛肉面", "0002", "10", "3"}, ""},
        {"empty code never collides", {0, "炒饭", "", "10", ""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemRules::SaveRefusal(db(), c.draft), c.expected) << c.label;
}

TEST_P(Items, EditorAddsWithCodeAndPinyinAndSavesAndNew) {
    addItem("甲", "0001");
    pages->showPage(1);
    // The script must be queued before ButtonItemAddClick, since it runs while that call has the
    // editor open.
    scripts.expect<TFshangpin_add>([](TFshangpin_add* w) {
        EXPECT_EQ(w->DBEdit6->text(), "0002");     // first free code
        EXPECT_FALSE(w->DBEdit3->isVisibleTo(w));  // a new item starts outside stock counting
        type(w->DBEdit1, "鸡肉饭");
        // The field follows the name as it is typed, one initial per character: 鸡 j, 肉 r, 饭 f.
        EXPECT_EQ(w->DBEdit4->text(), "jrf");
        type(w->DBEdit2, "12.5");
        w->DBComboBox1->setCurrentText("热菜");
        // setCurrentText changes the combo box without sending textActivated, which Qt keeps for a
        // user's choice, so the signal is sent by hand.
        emit w->DBComboBox1->textActivated("热菜");
        w->Button2Click();  // 保存并新建: a new row of the same category, no code
        EXPECT_EQ(w->DBEdit1->text(), "");
        // Unlike the first row, which was offered 0002, the row started by save-and-new has no
        // code and is stored without one below.
        EXPECT_EQ(w->DBEdit6->text(), "");
        type(w->DBEdit1, "A套餐2");
        // A Latin letter is lowered and a digit is kept: A, 套, 餐, 2 gives a, t, c, 2.
        EXPECT_EQ(w->DBEdit4->text(), "atc2");
        type(w->DBEdit2, "20");
        // click() rather than setChecked(), so that the box reacts as to a user; DBEdit3, hidden
        // for the first item, appears as a result.
        w->CheckBox1->click();  // a new item may enter stock counting
        EXPECT_TRUE(w->DBEdit3->isVisibleTo(w));
        w->Button1Click();
    });
    pages->ButtonItemAddClick();
    // If the editor had never opened, none of the expectations inside the script would have run,
    // and the test could pass without them.
    ASSERT_TRUE(scripts.allUsed());
    EXPECT_EQ(value("select 项目编号 || '/' || 项目拼音 || '/' || 项目类别 || '/' || 参与库存计算 from 服务项目 "
                    "where 项目名称 = '鸡肉饭'"),
              "0002/jrf/热菜/否");
    // In SQL a null joined with || makes the whole text null, so the code, which may be null here,
    // goes through coalesce. The category was carried over from the first item.
    EXPECT_EQ(value("select coalesce(项目编号, '') || '/' || 项目拼音 || '/' || 项目类别 || '/' || 参与库存计算 from "
                    "服务项目 where 项目名称 = 'A套餐2'"),
              "/atc2/热菜/是");
    // Compared as Currency because the engines may write the same amount as different text, such
    // as 12.5 and 12.5000.
    EXPECT_EQ(Currency::fromVariant(db().Scalar("select 项目价格 from 服务项目 where 项目名称 = '鸡肉饭'")),
              Currency::fromString("12.5"));
}

TEST_P(Items, EditorRenameOntoAnotherIsRefusedAndCancelDropsIt) {
    addItem("鸡肉饭", "0001");
    addItem("牛肉面", "0002");
    pages->showPage(1);
    selectItem("牛肉面");
    scripts.expect<TFshangpin_add>([this](TFshangpin_add* w) {
        type(w->DBEdit1, "鸡肉饭");
        w->Button1Click();
        // The refusal leaves the editor open with the typed name still in it, so the script has to
        // end the window through Button3.
        EXPECT_EQ(dialogs.lastText(), "该商品已经存在");
        EXPECT_TRUE(w->isVisible());
        w->Button3Click();
    });
    pages->ButtonItemEditClick();
    EXPECT_EQ(count("select count(*) from 服务项目 where 项目名称 = '牛肉面'"), 1);
    // Cancelling must end the edit on the list's own query as well as close the window; otherwise
    // the refused name would still be pending there.
    EXPECT_EQ(pages->ADOQueryXiangmu.state(), TADOQuery::State::Browse);
}

// The flag may change only while the count is 0. 可乐 (3) and 估清菜 (5) keep their state and give
// different messages, 空菜 (0) changes to checked.
TEST_P(Items, StockFlagTogglesOnAnItemWithStock) {
    addItem("可乐", "0001", "是", "3");
    addItem("估清菜", "0002", "否", "5");
    addItem("空菜", "0003", "否", "0");
    pages->showPage(1);
    struct Case {
        QString name;
        bool expectChecked;  // after the click
        QString message;
    };
    const Case cases[] = {
        {"可乐", true, "该商品为参与库存计算商品，并且库存数不等于0，请将该商品出库后，才能改变参与库存计算状态"},
        {"估清菜", false,
         "该商品为不参与库存计算商品，并且估清数不等于0，请将估清数量改为0后，才能改变参与库存计算状态"},
        {"空菜", true, ""},
    };
    for (const Case& c : cases) {
        // Messages are collected across windows, so they are cleared for each item. Where no
        // message came, value(0) yields an empty string, which is what 空菜 expects.
        dialogs.clear();
        selectItem(c.name);
        // Capturing the loop's c by reference is sound because the script runs inside
        // ButtonItemEditClick, before the iteration ends.
        scripts.expect<TFshangpin_add>([&](TFshangpin_add* w) {
            if (c.name == "可乐") {
                EXPECT_FALSE(w->DBEdit3->isEnabled());  // cost locked by the stock
                EXPECT_TRUE(w->Label10->isVisibleTo(w));
            }
            w->CheckBox1->click();
            EXPECT_EQ(w->CheckBox1->isChecked(), c.expectChecked) << c.name.toStdString();
            // The editor is saved even after a refused click, so the queries after the loop show
            // that the refused state did not reach the table.
            w->Button1Click();
        });
        pages->ButtonItemEditClick();
        EXPECT_EQ(dialogs.texts().value(0), c.message) << c.name.toStdString();
    }
    EXPECT_EQ(value("select 参与库存计算 from 服务项目 where 项目名称 = '可乐'"), "是");
    EXPECT_EQ(value("select 参与库存计算 from 服务项目 where 项目名称 = '估清菜'"), "否");
    EXPECT_EQ(value("select 参与库存计算 from 服务项目 where 项目名称 = '空菜'"), "是");
}

TEST_P(Items, ListsFiltersAndSearches) {
    addItem("鸡肉饭", "0001", "否", "0", "jrf");
    addItem("百分%饭", "0002", "否", "0", "bf%f");
    addItem("百分饭", "0003", "否", "0", "bfxf");
    addItem("啤酒", "0103", "是", "0", "pj", "酒水");
    pages->showPage(1);
    // Four items were added; the reserved 房间费 is in the table too but is kept out of the list.
    EXPECT_EQ(listedNames().size(), 4);  // never the reserved item
    EXPECT_FALSE(listedNames().contains("房间费"));
    // Upper case finds the stored jrf, so the search ignores case.
    type(pages->EditPinyin, "JR");
    EXPECT_EQ(listedNames(), QStringList({"鸡肉饭"}));
    // The percent sign must be matched literally. As a LIKE wildcard, F% would also find jrf and
    // bfxf, since both contain an f; only bf%f holds the two characters together.
    type(pages->EditPinyin, "F%");
    EXPECT_EQ(listedNames(), QStringList({"百分%饭"}));
    // 03 need not stand at the start of a code: it finds 0003 and 0103. Typing here also empties
    // the pinyin box, so the earlier search no longer narrows the list.
    type(pages->EditBianma, "03");
    EXPECT_EQ(pages->EditPinyin->text(), "");
    EXPECT_EQ(listedNames().size(), 2);
    pages->ComboFenlei->setCurrentText("酒水");
    EXPECT_EQ(listedNames(), QStringList({"啤酒"}));
    EXPECT_EQ(pages->ComboFenlei->itemText(0), "全部");
}

TEST_P(Items, SoldOutCountsAndUnifiedValue) {
    addItem("可乐", "0001", "是", "3");
    addItem("估清菜", "0002", "否", "5");
    // An empty flag is treated like 否, so this item belongs to the sold-out counts.
    addItem("空标记", "0003", "", "1");
    pages->showPage(1);
    // 单品估清 refuses a stock item and sets another's count.
    selectItem("可乐");
    // No script is queued here because the refusal comes as a message, before any count window
    // opens.
    pages->ButtonGuqingClick();
    EXPECT_EQ(dialogs.lastText(), "计算库存的商品，请在商品采购里进行录入");
    selectItem("估清菜");
    scripts.expect<TFcaipin_guqing>([this](TFcaipin_guqing* w) {
        EXPECT_EQ(w->Label4->text(), "5");
        // Bad input leaves the window open, so the same script can correct it and press the button
        // again.
        type(w->Edit1, "x");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "估清数量请输入数字");
        type(w->Edit1, "8");
        w->Button1Click();
    });
    pages->ButtonGuqingClick();
    EXPECT_EQ(value("select 当前库存 from 服务项目 where 项目名称 = '估清菜'"), "8");
    // The ordering window's question: cancelled, it reads the stored count.
    scripts.expect<TFcaipin_guqing>([](TFcaipin_guqing* w) {
        type(w->Edit1, "99");
        w->Button2Click();
    });
    // AskCount gives an optional text. The 99 typed before cancelling is neither returned nor
    // stored; the answer is the 8 saved in the step above.
    EXPECT_EQ(Fcaipin_guqing->AskCount("估清菜").value_or(""), "8");
    // 统一估清 on a search: every item outside stock counting, never a stock item or 房间费.
    scripts.expect<TFquanpin_guqing>([](TFquanpin_guqing* w) {
        // 估清菜 and 空标记 are listed; 可乐 is under stock counting and 房间费 is reserved.
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 2);
        type(w->Edit1, "0002");
        // The search narrows only what is shown. 空标记 (0003) is not in this result and still
        // receives the value, as the checks below prove.
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);
        // Thirteen digits do not fit a 32-bit integer, so a count passed through int on the way
        // would come back changed.
        type(w->Edit2, "9999999999999");
        w->Button1Click();
    });
    pages->ButtonQuanbuClick();
    EXPECT_EQ(Currency::fromVariant(db().Scalar("select 当前库存 from 服务项目 where 项目名称 = '空标记'")),
              Currency::fromString("9999999999999"));
    // The two stored values are compared with each other, which holds whichever way an engine
    // writes a number of this size.
    EXPECT_EQ(value("select 当前库存 from 服务项目 where 项目名称 = '估清菜'"),
              value("select 当前库存 from 服务项目 where 项目名称 = '空标记'"));
    EXPECT_EQ(value("select 当前库存 from 服务项目 where 项目名称 = '可乐'"), "3");
    EXPECT_EQ(value("select 当前库存 from 服务项目 where 项目名称 = '房间费'"), "0");
}

TEST_P(Items, CategoryRenameMovesItsItemsAndChecksOnSave) {
    addItem("鸡肉饭", "0001");
    addItem("啤酒", "0002", "否", "0", "", "酒水");
    selectRow(pages->DBGridLeibie, 1);  // 热菜
    type(pages->DBEditLeibie, "炒菜");
    // The add button doubles as the save button while a row is being edited, so the click below
    // posts the new name instead of adding a row.
    EXPECT_EQ(pages->ButtonLeibieAdd->text(), "保存");
    pages->ButtonLeibieAddClick();
    // Items hold their category by name, so a rename has to rewrite them; 啤酒, in another category,
    // must stay as it was.
    EXPECT_EQ(value("select 项目类别 from 服务项目 where 项目名称 = '鸡肉饭'"), "炒菜");
    EXPECT_EQ(value("select 项目类别 from 服务项目 where 项目名称 = '啤酒'"), "酒水");
    // Index 0 is the entry 全部 and -1 means not found, so anything above 0 shows that the filter
    // list took the new name.
    EXPECT_EQ(pages->ComboFenlei->findText("炒菜") > 0, true);
    // A duplicate name is refused; moving to another row keeps the refused row.
    type(pages->DBEditLeibie, "酒水");
    // Leaving the row tries to post it. Since that fails, the selection has to return to row 1, or
    // the refused text would no longer be on screen to correct.
    selectRow(pages->DBGridLeibie, 2);
    EXPECT_EQ(dialogs.lastText(), "该类别已经存在");
    EXPECT_EQ(pages->DBGridLeibie->currentIndex().row(), 1);
    // Drops the pending duplicate so that the add button starts a new row below and does not try
    // to save this one again.
    pages->ButtonLeibieEditClick();  // 取消
    EXPECT_EQ(value("select count(*) from 美容类别 where 类别 = '酒水'"), "1");
    // 添加 asks nothing and shows the new row at once; saving without 是否需要服务生 is refused.
    QAbstractItemModel* categories = pages->DBGridLeibie->model();
    // The count before adding is also the index of the new row, because it is shown last: with n
    // rows it appears at index n.
    const int shown = categories->rowCount();
    pages->ButtonLeibieAddClick();
    EXPECT_EQ(pages->DBComboDazhe->currentText(), "是");
    ASSERT_EQ(categories->rowCount(), shown + 1);
    EXPECT_EQ(pages->DBGridLeibie->currentIndex().row(), shown);
    type(pages->DBEditLeibie, "凉菜");
    // The grid shows the name while the row is still unsaved, so its model reads the pending edit
    // as well as the table.
    EXPECT_EQ(categories->data(categories->index(shown, pages->DBGridLeibie->columnOf("类别"))).toString(), "凉菜");
    pages->DBComboFuwu->setCurrentText("");
    pages->ButtonLeibieAddClick();
    EXPECT_EQ(dialogs.lastText(), "请选择是否需要服务生！！");
    pages->DBComboFuwu->setCurrentText("需要");
    emit pages->DBComboFuwu->textActivated("需要");
    pages->ButtonLeibieAddClick();
    EXPECT_EQ(value("select 是否需要服务生 from 美容类别 where 类别 = '凉菜'"), "需要");
    // 配料 cannot be deleted or renamed.
    selectRow(pages->DBGridLeibie, 0);
    EXPECT_FALSE(pages->DBEditLeibie->isEnabled());
    pages->ButtonLeibieDelClick();
    EXPECT_EQ(dialogs.lastText(), "该类别不允许删除");
}

TEST_P(Items, ExportedSheetImportsBackIdentically) {
    // 28.1234 and 9.9999 need all four decimals, and '=1+2' has to return as text and not as a
    // formula's result. 主食 is not a stored category, and the import accepts it all the same.
    db().Execute(
        "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 项目描述, 提成, 参与库存计算, 单位成本, "
        "项目拼音, 当前库存, 库存总额) values ('宫保鸡丁', '0012', '热菜', 28.1234, '=1+2', 1.5, '是', 9.9999, "
        "'gbjd', 3, 29.9997), ('白饭', '0013', '主食', 2, '', 0, '否', 0, '', 0, 0)");
    pages->showPage(1);
    const QString path = folder.file("菜单.xlsx");
    dialogs.pickPath(path);
    // The export opens the finished workbook through this replaceable function. The test swaps in
    // one that does nothing and puts the old one back at once, since the setting is shared by the
    // whole program.
    auto previous = Xlsx::openWorkbook;
    Xlsx::openWorkbook = [](const QString&) {};
    pages->ButtonExportClick();
    Xlsx::openWorkbook = previous;
    auto sheet = Xlsx::readSheet(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows[0], ItemRules::SheetColumns());
    QStringList stored;
    // Gives each item as one line, ordered by code so that two readings can be compared directly.
    // The reserved item is left out because it is neither deleted nor exported here.
    auto read = [&] {
        QStringList out;
        TADOQuery q(&db());
        q.setSQL(
            "select 项目名称, 项目编号, 项目类别, 项目价格, 项目描述, 提成, 参与库存计算, 单位成本, 项目拼音, "
            "当前库存, "
            "库存总额 from 服务项目 where 项目名称 <> '房间费' order by 项目编号");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int c = 0; c < q.FieldCount(); ++c) row << q.Fields(c).AsString();
            out << row.join('|');
        }
        return out;
    };
    stored = read();
    // Names and codes already stored would be refused by the import, so the items must go first;
    // the reserved item stays.
    db().Execute("delete from 服务项目 where 项目名称 <> '房间费'");
    dialogs.clear();
    dialogs.pickPath(path);
    pages->ButtonImportClick();
    ASSERT_EQ(dialogs.texts().size(), 3) << dialogs.texts().join('\n').toStdString();  // two notices and the picker
    QStringList imported = read();
    // The empty pinyin cell of 白饭 gets the name's initials.
    for (QString& row : stored)
        if (row.startsWith("白饭|")) row.replace("|0|否|0||0|0", "|0|否|0|bf|0|0");
    // For 白饭 the expected line changes from 白饭|0013|主食|2||0|否|0||0|0 to the same line with bf in
    // the ninth place; 宫保鸡丁 keeps its stored gbjd.
    EXPECT_EQ(imported, stored);
    EXPECT_EQ(listedNames().size(), 2);
}

TEST_P(Items, ABadCellAnywhereImportsNothing) {
    addItem("鸡肉饭", "0001");
    struct Case {
        const char* label;
        QStringList badRow;
        QString message;
    };
    // Cells follow the order of SheetColumns: name, code, category, price, description,
    // commission, stock flag, unit cost, pinyin, stock and stock value.
    const QStringList good{"炒饭", "0100", "主食", "8", "", "0", "否", "0", "", "0", "0"};
    // Messages count from 1 and include the header: the header is row 1, the good row 2 and the
    // bad one row 3. Price is column 4, hence 第3行第4列. Some rows stop after four cells, and their
    // missing cells raise no message of their own.
    const Case cases[] = {
        {"money cell",
         {"面条", "0101", "主食", "八元", "", "0", "否", "0", "", "0", "0"},
         "第3行第4列【项目价格】不是有效的数字：八元"},
        {"name stored", {"鸡肉饭", "", "主食", "8"}, "第3行第1列【项目名称】该商品已经存在：鸡肉饭"},
        {"name repeated in the sheet", {"炒饭", "", "主食", "8"}, "第3行第1列【项目名称】该商品已经存在：炒饭"},
        {"code stored", {"面条", "0001", "主食", "8"}, "第3行第2列【项目编号】该编号已经存在：0001"},
        {"code repeated", {"面条", "0100", "主食", "8"}, "第3行第2列【项目编号】该编号已经存在：0100"},
        {"reserved name", {"房间费", "", "", "0"}, "第3行第1列【项目名称】[房间费]为保留关键字"},
        {"reserved code", {"面条", "9999", "", "0"}, "第3行第2列【项目编号】9999为保留编号"},
    };
    pages->showPage(1);
    for (const Case& c : cases) {
        Xlsx::Sheet sheet;
        sheet.title = "菜单资料";
        sheet.header = ItemRules::SheetColumns();
        // The bad row stands between two good ones, so an import that stored rows as it went would
        // leave 炒饭 behind.
        for (const QStringList& row : {good, c.badRow, QStringList{"汤", "0102", "汤类", "5"}}) sheet.addTextRow(row);
        const QString path = folder.file("坏.xlsx");
        ASSERT_TRUE(Xlsx::write(path, sheet));
        dialogs.clear();
        dialogs.pickPath(path);
        pages->ButtonImportClick();
        EXPECT_EQ(dialogs.lastText(), c.message) << c.label;
        // The two are 鸡肉饭 and the reserved 房间费. The count has to return to this after every case,
        // as the next one uses the same good row again.
        EXPECT_EQ(count("select count(*) from 服务项目"), 2) << c.label;
    }
    // A blank first cell ends the sheet.
    Xlsx::Sheet sheet;
    sheet.header = ItemRules::SheetColumns();
    // Reading stops at the second row, so 面条 after it is not looked at. Only 炒饭 is added, which
    // takes the count from 2 to 3.
    for (const QStringList& row : {good, QStringList{"", "x"}, QStringList{"面条", "八"}}) sheet.addTextRow(row);
    ASSERT_TRUE(Xlsx::write(folder.file("短.xlsx"), sheet));
    dialogs.pickPath(folder.file("短.xlsx"));
    pages->ButtonImportClick();
    EXPECT_EQ(count("select count(*) from 服务项目"), 3);
}

TEST_P(Items, StockCellEditsOnlyOutsideStockCounting) {
    addItem("可乐", "0001", "是", "3");
    addItem("估清菜", "0002", "否", "5");
    pages->showPage(1);
    TDBGridEh* grid = pages->DBGridXiangmu;
    const int column = grid->columnOf("当前库存");
    const int stock = listedNames().indexOf("可乐");
    const int soldOut = listedNames().indexOf("估清菜");
    QStyleOptionViewItem option;
    auto* delegate = grid->itemDelegateForColumn(column);
    // A null editor is how a Qt delegate declines to edit a cell; for an item under stock counting
    // the cell stays read-only.
    EXPECT_EQ(delegate->createEditor(grid->viewport(), option, grid->model()->index(stock, column)), nullptr);
    QWidget* editor = delegate->createEditor(grid->viewport(), option, grid->model()->index(soldOut, column));
    ASSERT_NE(editor, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    edit->setText("abc");
    // The delegate is called directly, as the view would do when editing ends. The rejected text
    // only gives a message, so the same editor serves for the second try.
    delegate->setModelData(editor, grid->model(), grid->model()->index(soldOut, column));
    EXPECT_EQ(dialogs.lastText(), "当前库存请输入数字");
    edit->setText("7.5");
    delegate->setModelData(editor, grid->model(), grid->model()->index(soldOut, column));
    // The accepted count is in the table straight after setModelData, with no separate save.
    EXPECT_EQ(Currency::fromVariant(db().Scalar("select 当前库存 from 服务项目 where 项目名称 = '估清菜'")),
              Currency::fromString("7.5"));
    // The view did not open this editor and so will not close it; the test that created it deletes
    // it.
    delete editor;
}

TEST_P(Items, RecipesPostAtOnceAndFollowTheName) {
    addItem("鸡肉饭", "0001");
    addItem("鸡肉", "0002", "是", "0", "jr", "配料");
    db().Execute("update 服务项目 set 计量单位 = 'KG' where 项目名称 = '鸡肉'");
    pages->showPage(1);
    selectItem("鸡肉饭");
    // These two are program-wide settings. They are set before the editor opens, which takes its
    // labels and the recipe tab from them, and are cleared afterwards so that later tests do not
    // inherit them.
    VenueType = "茶楼";
    IngredientDeductionMode = "按配料表";
    scripts.expect<TFshangpin_add>([this](TFshangpin_add* w) {
        EXPECT_EQ(w->Label1->text(), "茶品分类");
        EXPECT_TRUE(w->PageControl1->isTabVisible(1));
        w->PageControl1->setCurrentIndex(1);
        // Only 鸡肉, in category 配料, is offered; the dish itself is not.
        ASSERT_EQ(w->ADOQuery1.RecordCount(), 1);
        w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, 0));
        w->DBGridEh1DblClick();
        w->DBGridEh1DblClick();  // the same ingredient twice
        // The rows are counted while the editor is still open, so each double click stores its row
        // at once. Duplicates are allowed, the unit comes from the item, and the amount starts at
        // 0.
        EXPECT_EQ(
            count("select count(*) from 菜品配料表 where 菜品名称 = '鸡肉饭' and 配料名称 = '鸡肉' and 单位 = 'KG' "
                  "and 使用量 = 0"),
            2);
        // The amount is typed in the grid as a number.
        auto* delegate = w->DBGridEh2->itemDelegateForColumn(1);
        QStyleOptionViewItem option;
        const QModelIndex cell = w->DBGridEh2->model()->index(0, 1);
        QWidget* editor = delegate->createEditor(w->DBGridEh2->viewport(), option, cell);
        qobject_cast<QLineEdit*>(editor)->setText("半斤");
        delegate->setModelData(editor, w->DBGridEh2->model(), cell);
        EXPECT_EQ(dialogs.lastText(), "使用量请输入数字");
        qobject_cast<QLineEdit*>(editor)->setText("0.25");
        delegate->setModelData(editor, w->DBGridEh2->model(), cell);
        delete editor;
        // Row 1 is the second copy. Double-clicking in this grid removes the row, so only the one
        // with 0.25 remains.
        w->DBGridEh2->setCurrentIndex(w->DBGridEh2->model()->index(1, 0));
        w->DBGridEh2DblClick();
        // Renaming the dish leaves its recipe under the old name.
        w->PageControl1->setCurrentIndex(0);
        type(w->DBEdit1, "鸡肉盖饭");
        w->Button1Click();
    });
    pages->ButtonItemEditClick();
    VenueType.clear();
    IngredientDeductionMode.clear();
    EXPECT_EQ(count("select count(*) from 菜品配料表 where 菜品名称 = '鸡肉饭' and 使用量 = 0.25"), 1);
    // One row in all: the rename neither moved the recipe nor made a second one under the new
    // name.
    EXPECT_EQ(count("select count(*) from 菜品配料表"), 1);
    EXPECT_EQ(count("select count(*) from 服务项目 where 项目名称 = '鸡肉盖饭'"), 1);
}

// Runs every test of the fixture once for each engine, with the engine's name as the suffix in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, Items, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
