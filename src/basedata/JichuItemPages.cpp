/*
 * Runs two pages of a window: the categories, edited in place through bound fields, and the items,
 * listed by filter and edited in dialogs. Each page has its own dataset. Category saves go through
 * SaveCategory, which also renames the category in the items and refills the filter box of the
 * item page. The item list is opened through OpenItems, which builds its query from the filter box
 * and the two search boxes. formShow must run before the pages are used, as it opens the
 * categories and fills the filter; showPage then loads the items.
 */
#include "JichuItemPages.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "ItemRules.h"
#include "ListParts.h"
#include "PrintSpooler.h"
#include "Ucaipin_guqing.h"
#include "Udm.h"
#include "Uquanpin_guqing.h"
#include "Ushangpin_add.h"
#include "Uticheng_shezhi.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The filter entry that stands for no category condition; openItems recognises it by this text.
const QString kAll = QStringLiteral("全部");
const QString kCategory = QStringLiteral("类别");
}  // namespace

// DM may still be null when the object is made, so the datasets can start without a connection.
// openCategories and openItems set it again before they open.
TJichuItemPages::TJichuItemPages(QWidget* categoriesPage, QWidget* itemsPage, QObject* parent)
    : QObject(parent),
      ADOQueryLeibie(DM ? &DM->ADOConnection1 : nullptr),
      DataSourceLeibie(&ADOQueryLeibie),
      ADOQueryXiangmu(DM ? &DM->ADOConnection1 : nullptr) {
    setObjectName(QStringLiteral("JichuItemPages"));
    // The default closes the window that holds the page. The exit buttons look at CloseWindow when
    // clicked, so the owner can replace it after construction.
    CloseWindow = [categoriesPage] { categoriesPage->window()->close(); };
    buildCategoriesPage(categoriesPage);
    buildItemsPage(itemsPage);
}

// ---- Page 0 ---------------------------------------------------------------------------------

void TJichuItemPages::buildCategoriesPage(QWidget* p) {
    DBGridLeibie = named(new TDBGridEh(p), "DBGridLeibie");
    // Cells are not edited in the grid; changes go through the bound fields beside it and so
    // through SaveCategory.
    DBGridLeibie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLeibie->setColumns({GridColumn(kCategory), GridColumn(QStringLiteral("是否参与打折")),
                              GridColumn(QStringLiteral("是否需要服务生"))});
    DBGridLeibie->setDataSet(&ADOQueryLeibie);
    LabelLeibie = named(new QLabel(kCategory, p), "LabelLeibie");
    DBEditLeibie = named(new TDBEdit(p), "DBEditLeibie");
    DBEditLeibie->setDataSource(&DataSourceLeibie, kCategory);
    LabelDazhe = named(new QLabel(QStringLiteral("是否参与打折"), p), "LabelDazhe");
    DBComboDazhe = named(new TDBComboBox(p), "DBComboDazhe");
    DBComboDazhe->addItems({QStringLiteral("是"), QStringLiteral("否")});
    DBComboDazhe->setDataSource(&DataSourceLeibie, QStringLiteral("是否参与打折"));
    LabelPrinter = named(new QLabel(QStringLiteral("后厨打印机"), p), "LabelPrinter");
    DBComboPrinter = named(new TDBComboBox(p), "DBComboPrinter");
    // The list of printers is left empty here because formShow fills it each time the window is
    // shown.
    DBComboPrinter->setDataSource(&DataSourceLeibie, QStringLiteral("后厨打印机"));
    LabelFuwu = named(new QLabel(QStringLiteral("是否需要服务生"), p), "LabelFuwu");
    DBComboFuwu = named(new TDBComboBox(p), "DBComboFuwu");
    DBComboFuwu->addItems({QStringLiteral("不需要"), QStringLiteral("需要")});
    DBComboFuwu->setDataSource(&DataSourceLeibie, QStringLiteral("是否需要服务生"));
    LabelHint1 = named(new QLabel(QStringLiteral("例如：酒水类不打折，请将酒水类是否"), p), "LabelHint1");
    LabelHint2 = named(new QLabel(QStringLiteral("参与打折改为‘否’即可。"), p), "LabelHint2");
    ButtonLeibieAdd = NewButton(p, TListEditorCaptions::kAdd, "ButtonLeibieAdd");
    ButtonLeibieEdit = NewButton(p, TListEditorCaptions::kEdit, "ButtonLeibieEdit");
    ButtonLeibieDel = NewButton(p, QStringLiteral("删除"), "ButtonLeibieDel");
    ButtonLeibieExit = NewButton(p, QStringLiteral("退出"), "ButtonLeibieExit");
    // The add and edit buttons have two roles. During an edit the first saves and the second
    // cancels, and their click handlers choose by captions_->editing().
    captions_ = std::make_unique<TListEditorCaptions>(ButtonLeibieAdd, ButtonLeibieEdit, ButtonLeibieDel);

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {{LabelLeibie, DBEditLeibie},
                                                 {LabelDazhe, DBComboDazhe},
                                                 {LabelPrinter, DBComboPrinter},
                                                 {LabelFuwu, DBComboFuwu}};
    int r = 0;
    for (const auto& [l, w] : rows) {
        fields->addWidget(l, r, 0);
        fields->addWidget(w, r, 1);
        ++r;
    }
    // The row counter carries on from the loop, so the hints land in rows 4 and 5, below the four
    // fields, and span both columns.
    fields->addWidget(LabelHint1, r++, 0, 1, 2);
    fields->addWidget(LabelHint2, r++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonLeibieAdd, ButtonLeibieEdit, ButtonLeibieDel, ButtonLeibieExit}) buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    right->addStretch();
    auto* layout = new QHBoxLayout(p);
    layout->addWidget(DBGridLeibie, 1);
    layout->addLayout(right);

    rows_ = new CurrentRowEditor(DBGridLeibie, &DataSourceLeibie, this);
    // A save started by the row editor takes the same path as the button, with the same checks and
    // the same renaming of items.
    rows_->save = [this] { return SaveCategory(); };
    rows_->rowChanged = [this] { categoryRowChanged(); };
    // An edit can begin without a click on the edit button, so the captions follow the data
    // source. Otherwise the add button would append a row instead of saving the one being edited.
    DataSourceLeibie.onEditStarted = [this] { captions_->setEditing(); };
    connect(ButtonLeibieAdd, &QPushButton::clicked, this, &TJichuItemPages::ButtonLeibieAddClick);
    connect(ButtonLeibieEdit, &QPushButton::clicked, this, &TJichuItemPages::ButtonLeibieEditClick);
    connect(ButtonLeibieDel, &QPushButton::clicked, this, &TJichuItemPages::ButtonLeibieDelClick);
    connect(ButtonLeibieExit, &QPushButton::clicked, this, [this] {
        if (CloseWindow) CloseWindow();
    });
}

// Database errors are not caught here but pass through formShow to its caller.
void TJichuItemPages::openCategories() {
    ADOQueryLeibie.Connection = &DM->ADOConnection1;
    ADOQueryLeibie.setSQL(QStringLiteral("select * from 美容类别 order by id"));
    ADOQueryLeibie.setEditTable(QStringLiteral("美容类别"));
    ADOQueryLeibie.Open();
    DataSourceLeibie.DataChange();
    // The captions are reset here because categoryRowChanged does not do it on the ingredients
    // row.
    captions_->restore();
    categoryRowChanged();
}

// Locks the name field on the reserved ingredients category, whose name other code compares with.
// On an empty list no field is read and the name stays enabled.
void TJichuItemPages::categoryRowChanged() {
    // During an edit the field state and the captions belong to that edit and must not be reset.
    if (DataSourceLeibie.Editing()) return;
    const bool ingredients =
        !ADOQueryLeibie.IsEmpty() && ADOQueryLeibie.FieldByName(kCategory).AsString() == ItemRules::ingredients();
    DBEditLeibie->setEnabled(!ingredients);
    if (!ingredients) captions_->restore();
}

// Returns true when there is nothing to save, so a caller may go on. False means that the message
// has been shown and the row is still unsaved.
bool TJichuItemPages::SaveCategory() {
    if (!DataSourceLeibie.Editing()) return true;
    TADOConnection& db = DM->ADOConnection1;
    const bool inserting = ADOQueryLeibie.state() == TADOQuery::State::Insert;
    // A new row is checked with id 0, so it is compared with every stored category; an existing
    // row leaves itself out.
    const qint64 id = inserting ? 0 : ADOQueryLeibie.FieldByName(QStringLiteral("id")).AsLargeInt();
    const QString name = ADOQueryLeibie.FieldByName(kCategory).AsString().trimmed();
    try {
        const QString refusal = ItemRules::CategoryRefusal(
            db, id, name, ADOQueryLeibie.FieldByName(QStringLiteral("是否需要服务生")).AsString());
        if (!refusal.isEmpty()) {
            Dialogs::information(refusal);
            return false;
        }
        // The dataset already holds the typed name, so the old one has to be read from the
        // database, and before the post overwrites it.
        const QString oldName = inserting ? QString()
                                          : db.Scalar(QStringLiteral("select 类别 from 美容类别 where id = :id"),
                                                      {{QStringLiteral("id"), id}})
                                                .toString();
        // The trimmed name is put back, so that the category and the items updated below carry
        // exactly the same text.
        ADOQueryLeibie.FieldByName(kCategory) = name;
        // The items follow a renamed category, or they would lose its printer and discount rule.
        db.BeginTrans();
        try {
            // Items refer to their category by name, not by id. Renaming 酒水 to 酒类 therefore
            // rewrites 项目类别 in every item that says 酒水; a new category or an unchanged name needs
            // no update.
            if (!inserting && !oldName.isEmpty() && oldName != name)
                db.Execute(QStringLiteral("update 服务项目 set 项目类别 = :新 where 项目类别 = :旧"),
                           {{QStringLiteral("新"), name}, {QStringLiteral("旧"), oldName}});
            // The post shares the transaction with the update of the items, so a failure of either
            // leaves both tables as they were.
            DataSourceLeibie.Post();
            db.CommitTrans();
        } catch (...) {
            db.RollbackTrans();
            // Thrown on to the outer handler, which shows the message and keeps the captions in
            // their editing state.
            throw;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    captions_->restore();
    // The filter box on the item page holds category names, so it has to follow a new or renamed
    // category.
    fillCategoryFilter();
    return true;
}

void TJichuItemPages::ButtonLeibieAddClick() {
    // In the middle of an edit this button is the save button.
    if (captions_->editing()) {
        SaveCategory();
        return;
    }
    try {
        DataSourceLeibie.Append();
        // The default is written to the dataset directly, so DataChange has to follow for the
        // bound fields to show it.
        ADOQueryLeibie.FieldByName(QStringLiteral("是否参与打折")) = QStringLiteral("是");
        DataSourceLeibie.DataChange();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // The field may still be locked if the ingredients row was current before the append.
    DBEditLeibie->setEnabled(true);
    captions_->setEditing();
    DBEditLeibie->setFocus();
}

void TJichuItemPages::ButtonLeibieEditClick() {
    // In the middle of an edit this button is the cancel button.
    if (captions_->editing()) {
        DataSourceLeibie.Cancel();
        captions_->restore();
        // Comes after Cancel, since categoryRowChanged returns at once while an edit is open. It
        // locks the name field again if the list is back on the ingredients row.
        categoryRowChanged();
        return;
    }
    if (ADOQueryLeibie.IsEmpty()) return;
    try {
        DataSourceLeibie.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    captions_->setEditing();
}

void TJichuItemPages::ButtonLeibieDelClick() {
    if (ADOQueryLeibie.IsEmpty()) return;
    // The check, the question and the delete below all work on the dataset's current row, so it is
    // brought into line with the grid first.
    DBGridLeibie->syncCursor();
    if (ADOQueryLeibie.FieldByName(kCategory).AsString() == ItemRules::ingredients()) {
        Dialogs::information(QStringLiteral("该类别不允许删除"));
        return;
    }
    if (!Dialogs::question(QStringLiteral("是否删除选中文档?"))) return;
    try {
        ADOQueryLeibie.Delete();
        // Inside the try block, so the filter is refilled only after a delete that succeeded.
        fillCategoryFilter();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// ---- Page 1 ---------------------------------------------------------------------------------

void TJichuItemPages::buildItemsPage(QWidget* p) {
    LabelHint3 = named(
        new QLabel(QStringLiteral("参与库存计算的商品的当前库存为实际库存，不参与库存计算的商品的当前库存为估算库存"),
                   p),
        "LabelHint3");
    LabelFenlei = named(new QLabel(QStringLiteral("请选择分类"), p), "LabelFenlei");
    ComboFenlei = named(new QComboBox(p), "ComboFenlei");
    LabelPinyin = named(new QLabel(QStringLiteral("拼音简写"), p), "LabelPinyin");
    EditPinyin = named(new QLineEdit(p), "EditPinyin");
    LabelBianma = named(new QLabel(QStringLiteral("菜品编码"), p), "LabelBianma");
    EditBianma = named(new QLineEdit(p), "EditBianma");
    ButtonItemAdd = NewButton(p, QStringLiteral("添加"), "ButtonItemAdd");
    ButtonItemEdit = NewButton(p, QStringLiteral("编辑"), "ButtonItemEdit");
    ButtonItemDel = NewButton(p, QStringLiteral("删除"), "ButtonItemDel");
    ButtonGuqing = NewButton(p, QStringLiteral("单品估清"), "ButtonGuqing");
    ButtonQuanbu = NewButton(p, QStringLiteral("全部估清"), "ButtonQuanbu");
    ButtonTicheng = NewButton(p, QStringLiteral("提成设置"), "ButtonTicheng");
    ButtonExport = NewButton(p, QStringLiteral("将菜单导出到excel"), "ButtonExport");
    ButtonImport = NewButton(p, QStringLiteral("从EXCEL导入菜单"), "ButtonImport");
    ButtonItemExit = NewButton(p, QStringLiteral("退出"), "ButtonItemExit");
    DBGridXiangmu = named(new TDBGridEh(p), "DBGridXiangmu");
    QVector<TColumnEh> columns{GridColumn(QStringLiteral("项目编号")),
                               GridColumn(QStringLiteral("项目名称")),
                               GridColumn(QStringLiteral("项目类别")),
                               GridColumn(QStringLiteral("项目价格"), QStringLiteral("价格")),
                               GridColumn(QStringLiteral("参与库存计算"), QStringLiteral("库存计算")),
                               GridColumn(QStringLiteral("单位成本")),
                               GridColumn(QStringLiteral("项目拼音")),
                               GridColumn(QStringLiteral("当前库存"), QString(), false)};
    DBGridXiangmu->setColumns(columns);
    // The delegate is tied to 当前库存 by position, as the last column. A column added after it would
    // receive the delegate instead.
    DBGridXiangmu->setItemDelegateForColumn(
        columns.size() - 1, new MoneyCellDelegate(DBGridXiangmu, QStringLiteral("当前库存"), true, this));
    DBGridXiangmu->setDataSet(&ADOQueryXiangmu);

    auto* search = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelFenlei, ComboFenlei, LabelPinyin, EditPinyin, LabelBianma, EditBianma})
        search->addWidget(w);
    search->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonItemAdd, ButtonItemEdit, ButtonItemDel, ButtonGuqing, ButtonQuanbu, ButtonTicheng,
                           ButtonExport, ButtonImport, ButtonItemExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(p);
    layout->addLayout(search);
    layout->addWidget(DBGridXiangmu, 1);
    layout->addWidget(LabelHint3);
    layout->addLayout(buttons);

    // This signal also fires when code changes the index, which is why fillCategoryFilter and
    // reloadAllItems block it.
    connect(ComboFenlei, &QComboBox::currentIndexChanged, this, &TJichuItemPages::ComboFenleiChange);
    // textEdited fires for typing but not for clear(), so the handlers can empty the other box
    // without starting a second query.
    connect(EditPinyin, &QLineEdit::textEdited, this, &TJichuItemPages::EditPinyinChange);
    connect(EditBianma, &QLineEdit::textEdited, this, &TJichuItemPages::EditBianmaChange);
    connect(ButtonItemAdd, &QPushButton::clicked, this, &TJichuItemPages::ButtonItemAddClick);
    connect(ButtonItemEdit, &QPushButton::clicked, this, &TJichuItemPages::ButtonItemEditClick);
    connect(ButtonItemDel, &QPushButton::clicked, this, &TJichuItemPages::ButtonItemDelClick);
    connect(ButtonGuqing, &QPushButton::clicked, this, &TJichuItemPages::ButtonGuqingClick);
    connect(ButtonQuanbu, &QPushButton::clicked, this, &TJichuItemPages::ButtonQuanbuClick);
    connect(ButtonTicheng, &QPushButton::clicked, this, &TJichuItemPages::ButtonTichengClick);
    connect(ButtonExport, &QPushButton::clicked, this, &TJichuItemPages::ButtonExportClick);
    connect(ButtonImport, &QPushButton::clicked, this, &TJichuItemPages::ButtonImportClick);
    connect(ButtonItemExit, &QPushButton::clicked, this, [this] {
        if (CloseWindow) CloseWindow();
    });
    connect(DBGridXiangmu, &TDBGridEh::TitleClick, this, &TJichuItemPages::DBGridXiangmuTitleClick);
}

// Builds and opens the item list. The category filter and the search narrow the list together, and
// the reserved room fee item is left out in every case. searchField is written into the statement
// as a column name, so it must be one of the names fixed in this code; the typed text goes in as a
// parameter. Errors are left to OpenItems.
void TJichuItemPages::openItems(const QString& searchField, const QString& searchText) {
    TADOConnection& db = DM->ADOConnection1;
    ADOQueryXiangmu.Connection = &db;
    QString sql = QStringLiteral(
        "select 项目名称, 项目编号, 项目类别, 项目价格, 项目描述, 提成, 参与库存计算, 单位成本, 项目拼音, 当前库存, "
        "库存总额, 计量单位, id from 服务项目 where 项目名称 <> :房间费");
    const QString category = ComboFenlei->currentText();
    // The text is empty until fillCategoryFilter has run, and that counts as no filter too.
    const bool oneCategory = !category.isEmpty() && category != kAll;
    if (oneCategory) sql += QStringLiteral(" and 项目类别 = :类别");
    // Both sides are lowered, so case does not matter, and coalesce turns a null column into an
    // empty text. The escape clause belongs to the pattern that likeContains makes below.
    if (!searchField.isEmpty())
        sql += QStringLiteral(" and lower(coalesce(") + searchField + QStringLiteral(", '')) ") +
               db.dialect().likeOperator() + QStringLiteral(" lower(:查询)") + SqlDialect::likeEscape();
    sql += QStringLiteral(" order by 项目名称");
    ADOQueryXiangmu.setSQL(sql);
    // Parameters are set after the text, and the two optional ones under the same conditions that
    // added them to it.
    ADOQueryXiangmu.ParamByName(QStringLiteral("房间费")) = ItemRules::roomFee();
    if (oneCategory) ADOQueryXiangmu.ParamByName(QStringLiteral("类别")) = category;
    if (!searchField.isEmpty()) ADOQueryXiangmu.ParamByName(QStringLiteral("查询")) = likeContains(searchText);
    ADOQueryXiangmu.setEditTable(QStringLiteral("服务项目"));
    ADOQueryXiangmu.Open();
}

// The pinyin box wins if both hold text, but the change handlers empty one box when the other is
// typed in, so normally at most one is filled.
void TJichuItemPages::OpenItems() {
    try {
        if (!EditPinyin->text().isEmpty())
            openItems(QStringLiteral("项目拼音"), EditPinyin->text());
        else if (!EditBianma->text().isEmpty())
            openItems(QStringLiteral("项目编号"), EditBianma->text());
        else
            openItems(QString(), QString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Choosing a category drops the search text, while typing a search keeps the chosen category.
void TJichuItemPages::ComboFenleiChange() {
    EditPinyin->clear();
    EditBianma->clear();
    OpenItems();
}

void TJichuItemPages::EditPinyinChange() {
    EditBianma->clear();
    OpenItems();
}

void TJichuItemPages::EditBianmaChange() {
    EditPinyin->clear();
    OpenItems();
}

void TJichuItemPages::reloadAllItems() {
    // Without the block, moving the index would run ComboFenleiChange and query once more before
    // the OpenItems below.
    ComboFenlei->blockSignals(true);
    ComboFenlei->setCurrentIndex(0);
    ComboFenlei->blockSignals(false);
    EditPinyin->clear();
    EditBianma->clear();
    OpenItems();
}

// Rebuilds the filter entries and keeps the user's choice where it still exists. The item list
// itself is not reopened here.
void TJichuItemPages::fillCategoryFilter() {
    const QString current = ComboFenlei->currentText();
    // Clearing and adding entries change the index, and each change would otherwise reopen the
    // item list. The catch below lets a database error pass on to the end, so the signals are
    // switched on again in that case too.
    ComboFenlei->blockSignals(true);
    ComboFenlei->clear();
    ComboFenlei->addItem(kAll);
    try {
        TADOQuery q(&DM->ADOConnection1);
        q.setSQL(QStringLiteral("select 类别 from 美容类别 order by id"));
        q.Open();
        for (int i = 0; i < q.RecordCount(); ++i) ComboFenlei->addItem(q.valueAt(i, 0).toString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // The choice is found again by its text. If that category is gone, findText gives -1 and the
    // box falls back to 全部.
    const int at = ComboFenlei->findText(current);
    ComboFenlei->setCurrentIndex(at < 0 ? 0 : at);
    ComboFenlei->blockSignals(false);
}

// A second guard for the reserved item, which openItems already keeps out of the list. It reads
// the current row, so callers first rule out an empty list and sync the cursor.
bool TJichuItemPages::onRoomFee(const QString& message) {
    if (ADOQueryXiangmu.FieldByName(QStringLiteral("项目名称")).AsString() != ItemRules::roomFee()) return false;
    Dialogs::information(message);
    return true;
}

void TJichuItemPages::ButtonItemAddClick() {
    // The new row is appended to the list's own dataset, so the list has to be open even if the
    // page has not loaded it yet.
    if (!ADOQueryXiangmu.Active()) OpenItems();
    try {
        ADOQueryXiangmu.Append();
        // The four amounts start at zero so that a new item does not begin with null money values.
        for (const char16_t* f : {u"提成", u"单位成本", u"当前库存", u"库存总额"})
            ADOQueryXiangmu.FieldByName(QString::fromUtf16(f)) = QVariant::fromValue(Currency());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // The dialog works on this same dataset and must be given it before it is shown.
    Fshangpin_add->Items = &ADOQueryXiangmu;
    Fshangpin_add->ShowModal();
    // A row still in insert or edit state after the dialog closes was not saved, so it is
    // cancelled. Left open, it would stand in the way of the next action on the list.
    if (ADOQueryXiangmu.state() != TADOQuery::State::Browse) ADOQueryXiangmu.Cancel();
    DBGridXiangmu->refresh();
}

void TJichuItemPages::ButtonItemEditClick() {
    if (ADOQueryXiangmu.IsEmpty()) return;
    DBGridXiangmu->syncCursor();
    // Refused before Edit, so a refusal leaves no open edit behind.
    if (onRoomFee(QStringLiteral("[房间费]为保留关键字，不能修改"))) return;
    try {
        ADOQueryXiangmu.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Fshangpin_add->Items = &ADOQueryXiangmu;
    Fshangpin_add->ShowModal();
    // As in ButtonItemAddClick, an edit the dialog did not post is dropped, which brings back the
    // old values.
    if (ADOQueryXiangmu.state() != TADOQuery::State::Browse) ADOQueryXiangmu.Cancel();
    DBGridXiangmu->refresh();
}

void TJichuItemPages::ButtonItemDelClick() {
    if (ADOQueryXiangmu.IsEmpty()) return;
    DBGridXiangmu->syncCursor();
    if (onRoomFee(QStringLiteral("[房间费]为保留关键字，不能删除"))) return;
    if (!Dialogs::question(QStringLiteral("删除该商品后，对应的库存也将被清空，是否删除选中该商品?"))) return;
    try {
        ADOQueryXiangmu.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TJichuItemPages::ButtonGuqingClick() {
    if (ADOQueryXiangmu.IsEmpty()) return;
    DBGridXiangmu->syncCursor();
    // For counted items 当前库存 is the real stock and changes through purchasing. Only the others
    // take a typed sold-out count, the same split that ItemRules::UnifySoldOut makes.
    if (ADOQueryXiangmu.FieldByName(QStringLiteral("参与库存计算")).AsString() == QStringLiteral("是")) {
        Dialogs::information(QStringLiteral("计算库存的商品，请在商品采购里进行录入"));
        return;
    }
    Fcaipin_guqing->AskCount(ADOQueryXiangmu.FieldByName(QStringLiteral("项目名称")).AsString());
    try {
        // The count is not written through this dataset, so the list has to be read again to show
        // it.
        ADOQueryXiangmu.Requery();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TJichuItemPages::ButtonQuanbuClick() {
    Fquanpin_guqing->ShowModal();
    try {
        // This button works without a selected row, so the list may not be open yet; then there is
        // nothing to refresh.
        if (ADOQueryXiangmu.Active()) ADOQueryXiangmu.Requery();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TJichuItemPages::ButtonTichengClick() {
    if (ADOQueryXiangmu.IsEmpty()) return;
    DBGridXiangmu->syncCursor();
    // The dialog receives its item as label texts, the name in Label2 and the price in Label4, so
    // both are set before it is shown.
    Fticheng_shezhi->Label2->setText(ADOQueryXiangmu.FieldByName(QStringLiteral("项目名称")).AsString());
    Fticheng_shezhi->Label4->setText(ADOQueryXiangmu.FieldByName(QStringLiteral("项目价格")).AsCurrency().toString());
    Fticheng_shezhi->ShowModal();
}

// The dataset is handed over as currently filtered. Its select in openItems lists the columns in
// the order of ItemRules::SheetColumns, the order the import expects.
void TJichuItemPages::ButtonExportClick() { Xlsx::exportDataset(ADOQueryXiangmu, QStringLiteral("菜单资料")); }

// The steps run from choosing the file through reading the first sheet and checking every row to
// the insert. Leaving at any step before the insert changes nothing in the database.
void TJichuItemPages::ButtonImportClick() {
    Dialogs::information(QStringLiteral(
        "EXCEL文件的列顺序为：【项目名称,项目编号,项目类别,项目价格,项目描述,提成,参与库存计算,单位成本,项目拼音,"
        "库存数量,库存金额】"));
    Dialogs::information(
        QStringLiteral("再次提醒：1、项目项目为空，导入数据立即停止。2、价格、提成、成本请添数字或者为0，"
                       "添其他字符会导致导入失败"));
    const QString path =
        Dialogs::openFile(QStringLiteral("从EXCEL导入菜单"), QString(), QStringLiteral("Excel (*.xlsx)"));
    // An empty path means that no file was chosen, so the import ends without a message.
    if (path.isEmpty()) return;
    QString error;
    const std::optional<Xlsx::ReadSheet> sheet = Xlsx::readSheet(path, 0, &error);
    if (!sheet) {
        Dialogs::error(error);
        return;
    }
    try {
        QVector<ItemRules::ImportRow> rows;
        const QString refusal = ItemRules::ParseImport(DM->ADOConnection1, *sheet, rows);
        // A refusal names the first faulty cell; the user corrects the sheet and imports it again
        // from the start.
        if (!refusal.isEmpty()) {
            Dialogs::information(refusal);
            return;
        }
        ItemRules::InsertImported(DM->ADOConnection1, rows);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // The filters are cleared as well, because a category or search still set could hide the items
    // just imported.
    reloadAllItems();
}

void TJichuItemPages::DBGridXiangmuTitleClick(int column) { DM->SortByTitle(DBGridXiangmu, column); }

// ---- The window -----------------------------------------------------------------------------

void TJichuItemPages::formShow() {
    openCategories();  // a window that cannot read its categories does not open
    DBComboPrinter->clear();
    DBComboPrinter->addItems(PrintSpooler::printers());
    // Clearing the printer box also lost the value shown for the current category, so the data
    // source passes its values to the fields again.
    DataSourceLeibie.DataChange();
    fillCategoryFilter();
}

// Page 0 was loaded by formShow. The items are read again whenever page 1 is shown, so changes
// made elsewhere appear.
void TJichuItemPages::showPage(int index) {
    if (index == 1) OpenItems();
}

// An unfinished category edit is dropped when the window closes; SaveCategory is not called from
// here.
void TJichuItemPages::formClose() { rows_->cancelPending(); }
