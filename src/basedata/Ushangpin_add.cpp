/*
 * Edits one item row that the opener has already put into insert or edit state on its own dataset,
 * Items, with the dish's ingredients on a second page. FormShow fills the lookups, binds the
 * fields and applies the stock flag; both save buttons then go through checksPass and postItem,
 * and closing cancels a row still pending. The stock flag governs the cost: an item that is not
 * counted has its cost hidden and set to zero. The ingredient page has two queries of its own,
 * finds its rows by the dish name typed on the first page, and posts them separately from the
 * item.
 */
#include "Ushangpin_add.h"

#include "Currency.h"
#include "Dialogs.h"
#include "EnterKeys.h"
#include "FormParts.h"
#include "ItemRules.h"
#include "ListParts.h"
#include "PinyinInitials.h"
#include "Udm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<TFshangpin_add> Fshangpin_add;

namespace {
// The two values postItem writes to 参与库存计算. On reading, whatever is not 是, null and empty
// included, is treated as not counted.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
}  // namespace

TFshangpin_add::TFshangpin_add(QWidget* parent)
    : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr), ADOQuery2(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFshangpin_add::build() {
    setObjectName(QStringLiteral("Fshangpin_add"));
    setWindowTitle(QStringLiteral("菜品编辑"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("基本资料"));
    PageControl1->addTab(TabSheet2, QStringLiteral("配料管理"));

    QWidget* p = TabSheet1;
    const auto label = [p](const QString& text, const char* name) { return named(new QLabel(text, p), name); };
    // Ties a field to its column only; the dataset behind DataSource1 is attached in FormShow,
    // once the opener has set Items.
    const auto edit = [this, p](const char* name, const char16_t* field) {
        auto* e = named(new TDBEdit(p), name);
        e->setDataSource(&DataSource1, QString::fromUtf16(field));
        return e;
    };
    Label1 = label(QStringLiteral("菜品分类"), "Label1");
    DBComboBox1 = named(new TDBComboBox(p), "DBComboBox1");
    DBComboBox1->setDataSource(&DataSource1, QStringLiteral("项目类别"));
    Label2 = label(QStringLiteral("菜品名称"), "Label2");
    DBEdit1 = edit("DBEdit1", u"项目名称");
    Label3 = label(QStringLiteral("销售价格"), "Label3");
    DBEdit2 = edit("DBEdit2", u"项目价格");
    Label4 = label(QStringLiteral("成   本"), "Label4");
    DBEdit3 = edit("DBEdit3", u"单位成本");
    Label5 = label(QStringLiteral("拼音简写"), "Label5");
    DBEdit4 = edit("DBEdit4", u"项目拼音");
    Label6 = label(QStringLiteral("菜品描述"), "Label6");
    DBEdit5 = edit("DBEdit5", u"项目描述");
    Label7 = label(QStringLiteral("菜品编号"), "Label7");
    DBEdit6 = edit("DBEdit6", u"项目编号");
    Label8 = label(QStringLiteral("计量单位"), "Label8");
    DBComboBox2 = named(new TDBComboBox(p), "DBComboBox2");
    DBComboBox2->addItems({QStringLiteral("份"), QStringLiteral("KG"), QStringLiteral("斤")});
    DBComboBox2->setDataSource(&DataSource1, QStringLiteral("计量单位"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("参与库存计算"), p), "CheckBox1");
    Label9 = label(QStringLiteral("参与库存计算的菜品菜可以采购进货"), "Label9");
    Label10 = label(QStringLiteral("已有库存数量，不能修改成本"), "Label10");
    Label10->setVisible(false);

    auto* grid = new QGridLayout(TabSheet1);
    const std::pair<QLabel*, QWidget*> rows[] = {{Label1, DBComboBox1}, {Label2, DBEdit1},    {Label3, DBEdit2},
                                                 {Label4, DBEdit3},     {Label5, DBEdit4},    {Label6, DBEdit5},
                                                 {Label7, DBEdit6},     {Label8, DBComboBox2}};
    int r = 0;
    for (const auto& [l, w] : rows) {
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r, 1);
        ++r;
    }
    // The eight captioned rows leave r at 8, so the check box goes to row 8 and the two hints to
    // rows 9 and 10, each across both columns.
    grid->addWidget(CheckBox1, r++, 1);
    grid->addWidget(Label9, r++, 0, 1, 2);
    grid->addWidget(Label10, r++, 0, 1, 2);

    DBGridEh1 = named(new TDBGridEh(TabSheet2), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setColumns(
        {GridColumn(QStringLiteral("项目名称"), QStringLiteral("可选配料")), GridColumn(QStringLiteral("计量单位"))});
    DBGridEh2 = named(new TDBGridEh(TabSheet2), "DBGridEh2");
    DBGridEh2->setColumns({GridColumn(QStringLiteral("配料名称")),
                           GridColumn(QStringLiteral("使用量"), QString(), false), GridColumn(QStringLiteral("单位"))});
    // Column 1 is 使用量, the one recipe column that is opened for typing; the index has to follow if
    // the columns are reordered.
    DBGridEh2->setItemDelegateForColumn(1, new MoneyCellDelegate(DBGridEh2, QStringLiteral("使用量"), false, this));
    auto* recipes = new QHBoxLayout(TabSheet2);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("可选配料"), TabSheet2));
    left->addWidget(DBGridEh1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选配料"), TabSheet2));
    right->addWidget(DBGridEh2);
    recipes->addLayout(left);
    recipes->addLayout(right);

    Button1 = NewButton(this, QStringLiteral("保存并关闭"), "Button1");
    Button2 = NewButton(this, QStringLiteral("保存并新建"), "Button2");
    Button3 = NewButton(this, QStringLiteral("取消"), "Button3");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // textEdited fires for typing but not for setText, so loading a row does not overwrite its
    // stored pinyin.
    connect(DBEdit1, &QLineEdit::textEdited, this, &TFshangpin_add::NameOrCodeChange);
    connect(DBEdit6, &QLineEdit::textEdited, this, &TFshangpin_add::NameOrCodeChange);
    // Enter in the name or code moves to the price; in the price to the cost when it can be typed.
    EnterKeys::moveOn(DBEdit1, DBEdit2);
    EnterKeys::moveOn(DBEdit6, DBEdit2);
    EnterKeys::moveOn(DBEdit2, DBEdit3);
    // clicked, unlike toggled, is not fired by setChecked, so the handler can put the check back
    // without calling itself again.
    connect(CheckBox1, &QCheckBox::clicked, this, &TFshangpin_add::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TFshangpin_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFshangpin_add::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFshangpin_add::Button3Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFshangpin_add::PageControl1Change);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFshangpin_add::DBGridEh1DblClick);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TFshangpin_add::DBGridEh2DblClick);
}

// False both without a dataset and with no row pending. Handlers ask this before they touch the
// fields of Items.
bool TFshangpin_add::editing() const { return Items && Items->state() != TADOQuery::State::Browse; }

void TFshangpin_add::showCost(bool shown) {
    Label4->setVisible(shown);
    DBEdit3->setVisible(shown);
}

// Brings the check box, the cost field and the hint in line with the flag in the row. With 是 and a
// stock of 5 the cost is shown but locked and Label10 appears; with 是 and a stock of 0 it can be
// typed; with 否 or an empty flag it is hidden and set to 0.
void TFshangpin_add::applyStockFlag() {
    if (!editing()) return;
    const bool counted = Items->FieldByName(QStringLiteral("参与库存计算")).AsString() == kYes;
    CheckBox1->setChecked(counted);
    // The same window serves one row after another, so a lock and hint left by the previous row
    // are lifted first.
    Label10->setVisible(false);
    DBEdit3->setEnabled(true);
    if (!counted) {
        showCost(false);
        Items->FieldByName(QStringLiteral("单位成本")) = QVariant::fromValue(Currency());
        // The zero was written to the row, not to the edit. postItem reads the cost from the text
        // of DBEdit3, so the hidden field has to show the zero as well or the old cost would be
        // saved.
        DataSource1.DataChange();
        return;
    }
    showCost(true);
    if (Items->FieldByName(QStringLiteral("当前库存")).AsCurrency() != Currency()) {
        DBEdit3->setEnabled(false);
        Label10->setVisible(true);
    }
}

void TFshangpin_add::FormShow() {
    // The recipe page is offered only when ingredients are deducted by recipe. Starting on page 0
    // also means that a later move to page 1 is a real page change and loads the recipe of this
    // dish.
    PageControl1->setTabVisible(1, IngredientDeductionMode == QStringLiteral("按配料表"));
    PageControl1->setCurrentIndex(0);
    // Other venue types keep the captions set in build.
    if (VenueType == QStringLiteral("茶楼")) {
        Label1->setText(QStringLiteral("茶品分类"));
        Label2->setText(QStringLiteral("茶品名称"));
        Label6->setText(QStringLiteral("茶品描述"));
    } else if (VenueType == QStringLiteral("足疗城") || VenueType == QStringLiteral("洗浴")) {
        Label1->setText(QStringLiteral("项目分类"));
        Label2->setText(QStringLiteral("项目名称"));
        Label6->setText(QStringLiteral("项目描述"));
    }
    TADOQuery categories(&DM->ADOConnection1);
    categories.setSQL(QStringLiteral("select 类别 from 美容类别 order by id"));
    categories.Open();
    // The window can be shown again, so the old entries go first. The list is filled before the
    // dataset is attached, so the row's category finds its entry.
    DBComboBox1->clear();
    for (int i = 0; i < categories.RecordCount(); ++i) DBComboBox1->addItem(categories.valueAt(i, 0).toString());
    // Only a new row without a code gets one proposed; a code the opener has filled in stays. It
    // is written before the binding below so that the code field shows it.
    if (editing() && Items->state() == TADOQuery::State::Insert &&
        Items->FieldByName(QStringLiteral("项目编号")).AsString().isEmpty())
        Items->FieldByName(QStringLiteral("项目编号")) = ItemRules::FirstFreeCode(DM->ADOConnection1);
    DataSource1.setDataSet(Items);
    // A row being added has no stored flag, so the value is left empty for it.
    StoredStockFlag = editing() && Items->state() == TADOQuery::State::Edit
                          ? Items->FieldByName(QStringLiteral("参与库存计算")).AsString()
                          : QString();
    applyStockFlag();
    DBEdit1->setFocus();
}

// The two pages are treated differently: a recipe cell still being typed is posted, while an
// unposted item row is dropped so that the opener's list is not left in insert or edit state.
// After a successful save the row is no longer pending and the cancel is skipped.
void TFshangpin_add::FormClose() {
    PostGridEdit(DBGridEh2);
    if (editing()) Items->Cancel();
}

// Runs for typing in the name and in the code, but builds the pinyin from the name alone. It
// replaces what is in 拼音简写, so an abbreviation typed by hand lasts until the name or code is typed
// in again.
void TFshangpin_add::NameOrCodeChange() {
    if (!editing()) return;
    const QString pinyin = PinyinInitials(DBEdit1->text(), PinyinOption::None, 20).toLower();
    Items->FieldByName(QStringLiteral("项目拼音")) = pinyin;
    DBEdit4->setText(pinyin);
}

// 当前库存 holds a sold-out count for an item that is not counted and real stock for one that is, so
// the flag of a saved item may change only while that number is 0. An item stored as 否 with a
// count of 20, for example, is refused when ticked. The click has already changed the box by then,
// so a refusal sets it back.
void TFshangpin_add::CheckBox1Click(bool checked) {
    if (!editing()) return;
    const bool hasStock = Items->FieldByName(QStringLiteral("当前库存")).AsCurrency() != Currency();
    if (Items->state() == TADOQuery::State::Edit) {
        if (checked && StoredStockFlag != kYes && hasStock) {
            Dialogs::information(QStringLiteral(
                "该商品为不参与库存计算商品，并且估清数不等于0，请将估清数量改为0后，才能改变参与库存计算状态"));
            CheckBox1->setChecked(false);
            return;
        }
        if (!checked && StoredStockFlag == kYes && hasStock) {
            Dialogs::information(QStringLiteral(
                "该商品为参与库存计算商品，并且库存数不等于0，请将该商品出库后，才能改变参与库存计算状态"));
            CheckBox1->setChecked(true);
            return;
        }
    }
    // Only the cost follows the click at once; the flag itself reaches the row in postItem.
    showCost(checked);
    if (!checked) {
        Items->FieldByName(QStringLiteral("单位成本")) = QVariant::fromValue(Currency());
        DataSource1.DataChange();
    }
}

// Hands the rules the text as typed, before any conversion to money. An empty refusal means the
// row may be posted; a database error during the checks counts as not passed.
bool TFshangpin_add::checksPass() {
    ItemRules::ItemDraft draft;
    // A row being added goes in with id 0, an edited one with its own id.
    draft.id = Items->state() == TADOQuery::State::Edit ? Items->FieldByName(QStringLiteral("id")).AsLargeInt() : 0;
    draft.name = DBEdit1->text();
    draft.code = DBEdit6->text();
    draft.price = DBEdit2->text();
    draft.cost = DBEdit3->text();
    try {
        const QString refusal = ItemRules::SaveRefusal(DM->ADOConnection1, draft);
        if (refusal.isEmpty()) return true;
        Dialogs::information(refusal);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

// Call it after checksPass, because the typed amounts are converted here without another check. On
// failure the window stays open, so the user can try again.
bool TFshangpin_add::postItem() {
    Items->FieldByName(QStringLiteral("参与库存计算")) = CheckBox1->isChecked() ? kYes : kNo;
    // Trimmed the same way as the dish name in the recipe queries, so recipe rows entered for this
    // name still match the saved item.
    Items->FieldByName(QStringLiteral("项目名称")) = DBEdit1->text().trimmed();
    Items->FieldByName(QStringLiteral("项目编号")) = DBEdit6->text().trimmed();
    Items->FieldByName(QStringLiteral("项目价格")) = QVariant::fromValue(Currency::fromString(DBEdit2->text()));
    Items->FieldByName(QStringLiteral("单位成本")) = QVariant::fromValue(Currency::fromString(DBEdit3->text()));
    try {
        DataSource1.Post();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    return true;
}

void TFshangpin_add::Button1Click() {
    if (!editing()) return;
    if (!checksPass() || !postItem()) return;
    // Set only after the post went through; 取消 closes without setting it.
    setModalResult(mrOk);
    Close();
}

void TFshangpin_add::Button2Click() {
    if (!Items) return;
    if (editing()) {
        if (!checksPass()) return;
        // Read before the post, while the combo box still shows the saved item, so that the next
        // new item starts in the same category.
        const QString category = DBComboBox1->currentText();
        if (!postItem()) return;
        Items->Append();
        Items->FieldByName(QStringLiteral("项目类别")) = category;
    } else {
        // With no row pending there is nothing to check or save, and the button just starts a new
        // row.
        Items->Append();
    }
    // The flag remembered from the previous item must not carry over to the new row. The fields
    // are then refreshed from that row before the stock flag is applied to it.
    StoredStockFlag.clear();
    DataSource1.DataChange();
    applyStockFlag();
    DBEdit1->setFocus();
}

void TFshangpin_add::Button3Click() { Close(); }

void TFshangpin_add::PageControl1Change(int index) {
    // Loading on every visit to the page makes the recipe follow the name as it is typed now, even
    // before the item is saved.
    if (index == 1) openRecipes();
}

// The left grid offers the items of the ingredient category, the right one shows the rows stored
// under the dish's name. Only the second query is given an edit table, as it is the one that is
// written to.
void TFshangpin_add::openRecipes() {
    try {
        ADOQuery1.Connection = ADOQuery2.Connection = &DM->ADOConnection1;
        ADOQuery1.setSQL(
            QStringLiteral("select 项目名称, 计量单位 from 服务项目 where 项目类别 = :类别 order by 项目名称"));
        ADOQuery1.ParamByName(QStringLiteral("类别")) = ItemRules::ingredients();
        ADOQuery1.Open();
        DBGridEh1->setDataSet(&ADOQuery1);
        ADOQuery2.setSQL(QStringLiteral("select * from 菜品配料表 where 菜品名称 = :名称 order by id"));
        ADOQuery2.ParamByName(QStringLiteral("名称")) = DBEdit1->text().trimmed();
        ADOQuery2.setEditTable(QStringLiteral("菜品配料表"));
        ADOQuery2.Open();
        DBGridEh2->setDataSet(&ADOQuery2);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Copies the chosen ingredient and its unit into the recipe with a 使用量 of 0; the real amount is
// then typed in the right grid.
void TFshangpin_add::DBGridEh1DblClick() {
    if (ADOQuery1.IsEmpty()) return;
    DBGridEh1->syncCursor();
    const QString ingredient = ADOQuery1.FieldByName(QStringLiteral("项目名称")).AsString();
    if (ingredient.trimmed().isEmpty()) {
        Dialogs::information(QStringLiteral("选择的配料名称不能为空"));
        return;
    }
    try {
        ADOQuery2.Append();
        ADOQuery2.FieldByName(QStringLiteral("菜品名称")) = DBEdit1->text().trimmed();
        ADOQuery2.FieldByName(QStringLiteral("配料名称")) = ingredient;
        ADOQuery2.FieldByName(QStringLiteral("单位")) = ADOQuery1.FieldByName(QStringLiteral("计量单位")).AsString();
        ADOQuery2.FieldByName(QStringLiteral("使用量")) = QVariant::fromValue(Currency());
        ADOQuery2.Post();
    } catch (const DbError& e) {
        // Drops the half-filled row first, so the recipe query is not left in insert state behind
        // the message.
        ADOQuery2.Cancel();
        Dialogs::error(e.message());
    }
}

// Takes the chosen ingredient out of the recipe without asking first.
void TFshangpin_add::DBGridEh2DblClick() {
    if (ADOQuery2.IsEmpty()) return;
    DBGridEh2->syncCursor();
    try {
        ADOQuery2.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
