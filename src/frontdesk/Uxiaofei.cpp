/*
 * Runs the ordering window for one tag: items picked on the left become rows of 店内消费记录, shown in
 * the grid on the right. FormShow loads the lists and the tag's lines, and expects TagNo and
 * MainTag to be set. The buttons and the quantity editor change lines through writeOnTag, which
 * writes under the tag's lock and then reopens ADOQuery2, so the cursor and field values from
 * before the call no longer hold. Those changes to existing lines name the id in their write and
 * learn from its result whether the line could still be changed. Printing, hurrying and checkout
 * are reached through the EndOfOrdering hooks.
 */
#include "Uxiaofei.h"

#include "OrderLines.h"

#include "Clock.h"
#include "DBGridEh.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "LineGridLocks.h"
#include "Rights.h"
#include "Stock.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Utuidan_yuanyin.h"
#include "Uxuanze_jishi.h"
#include "WriteLocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

FormRef<Txiaofei> xiaofei;
// Hooks are filled in from outside and may be empty; the handlers test each one before calling it,
// and an empty one makes the action do nothing.
Txiaofei::EndOfOrderingHooks Txiaofei::EndOfOrdering;
std::function<std::optional<QString>(const QString&)> Txiaofei::SoldOutCount;

namespace {

const QString kAll = QStringLiteral("全部");
const QString kNew = QStringLiteral("新单");
const QString kOld = QStringLiteral("老单");
const QString kReturn = QStringLiteral("退菜");
const QString kYes = QStringLiteral("是");
// A line that may still be changed or deleted: not sent to the kitchen, not a return.
const QString kStillNew = QStringLiteral("coalesce(新老, '') <> :老单 and coalesce(退菜, '') <> :退菜");
// Shown by lineChanged when a write that should hit one row hit none.
const QString kLineChanged = QStringLiteral("该菜品已在其他工作站送厨、退菜或删除，请重新选择！");
const QString kListStyle = QStringLiteral("列表");
const QString kIconStyle = QStringLiteral("大图标");
// Sub-items of an item row.
enum ItemColumn { StockColumn = 0, PriceColumn, CodeColumn, PinyinColumn, NameColumn };
// Rights group 2 (日常业务): 6 赠单, 7 退菜.
constexpr int kGiftRight = 6;
constexpr int kReturnRight = 7;

// The items the lists offer: no ingredients, never the reserved room-fee item.
const QString kItemsShown =
    QStringLiteral("select * from 服务项目 where coalesce(项目类别, '') <> '配料' and 项目名称 <> '房间费'");

QVariant money(Currency c) { return QVariant::fromValue(c); }

// A typed quantity: a positive number, or nothing after a message.
std::optional<Currency> positiveQuantity(const QString& text) {
    // Text that does not parse, "0" and negative numbers all end in the same message; callers just
    // stop on nullopt.
    const auto q = Currency::parse(text);
    if (!q || *q <= Currency()) {
        Dialogs::information(QStringLiteral("数量必须是大于0的数字"));
        return std::nullopt;
    }
    return q;
}

// The bill grid's editors: the taste column offers the tastes, the quantity column hands the
// typed text to the window, which checks and recomputes the line.
class BillGridDelegate : public PickListDelegate {
public:
    BillGridDelegate(Txiaofei* owner, QObject* parent) : PickListDelegate(parent), owner_(owner) {}
    // -1 matches no cell until build sets the real column.
    int quantityColumn = -1;

    // Decides by editor and column where the typed value goes. A combo box is the taste, written
    // through WriteLineEdit with tagClosed as the way out when the tag is gone; a quantity goes to
    // the window; other columns get the standard behaviour.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString taste = box->currentText();
            WriteLineEdit(
                owner_->ADOQuery2, index.row(), [&] { model->setData(index, taste, Qt::EditRole); },
                [this] { owner_->tagClosed(); });
            return;
        }
        if (index.column() == quantityColumn) {
            // The model is deliberately left alone: a quantity also changes the amount, cost and
            // commission, so the window writes the whole line itself, and a refused text leaves
            // the cell as it was.
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) owner_->ADOQuery2QuantityChange(edit->text());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Not owned: the window owns the grid, and the grid owns this delegate.
    Txiaofei* owner_;
};

}  // namespace

// ---- Txiaofei -----------------------------------------------------------------------------------

Txiaofei::Txiaofei(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Txiaofei::build() {
    setObjectName(QStringLiteral("xiaofei"));
    setWindowTitle(QStringLiteral("增加消费"));
    Label1 = named(new QLabel(QStringLiteral("餐台号："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("主牌："), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    ComboBox2 = named(new QComboBox(this), "ComboBox2");
    ListView2 = named(new QListWidget(this), "ListView2");
    ListView2->setViewMode(QListView::IconMode);
    ListView2->setFlow(QListView::LeftToRight);
    ListView2->setWrapping(false);
    ListView2->setMaximumHeight(72);
    ListView1 = named(new TItemListView({QStringLiteral("名称"), QStringLiteral("当前库存"), QStringLiteral("单价"),
                                         QStringLiteral("编码"), QStringLiteral("拼音")},
                                        5, this),
                      "ListView1");
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(QStringLiteral("列表显示")), "N1");
    N2 = named(PopupMenu1->addAction(QStringLiteral("图标显示")), "N2");
    N3 = named(PopupMenu1->addAction(QStringLiteral("菜品估清")), "N3");
    Label5 = named(new QLabel(QStringLiteral("查询"), this), "Label5");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Label6 = named(new QLabel(QStringLiteral("数量"), this), "Label6");
    Edit1 = named(new QLineEdit(QStringLiteral("1"), this), "Edit1");
    auto button = [this](const QString& text, const char* name) { return NewButton(this, text, name); };
    Button1 = button(QStringLiteral("添加>>"), "Button1");
    Button2 = button(QStringLiteral("删菜"), "Button2");
    Button3 = button(QStringLiteral("赠菜"), "Button3");
    Button4 = button(QStringLiteral("催菜"), "Button4");
    Button5 = button(QStringLiteral("结帐F5"), "Button5");
    Button6 = button(QStringLiteral("结束点菜"), "Button6");
    CheckBox1 = named(new QCheckBox(QStringLiteral("结束点菜后立刻打印新菜账单"), this), "CheckBox1");
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox1->setVisible(false);

    DBGrid2 = named(new TDBGridEh(this), "DBGrid2");
    DBGrid2->setToolTip(QStringLiteral("新点的单可以立即修改数量，老单不能修改数量"));
    DBGrid2->FooterRow = true;
    auto ro = [](const char* field, const QString& title = QString()) {
        return GridColumn(QString::fromUtf8(field), title);
    };
    QVector<TColumnEh> columns{ro("状态"),     ro("消费项目"), ro("口味"), ro("消费数量", QStringLiteral("数量")),
                               ro("单价"),     ro("金额"),     ro("技师"), ro("参与打折", QStringLiteral("打折")),
                               ro("项目编号"), ro("可退数量")};
    // These indexes are positions in the list above: 2 is 口味 and 5 is 金额. A column inserted before
    // them shifts both.
    columns[2].ReadOnly = false;  // the taste is picked in the grid
    columns[5].FooterSum = true;
    DBGrid2->setColumns(columns);
    ADOQuery2.setEditTable(QStringLiteral("店内消费记录"));
    // Created after setColumns, because columnOf can find the taste and quantity columns only once
    // they exist.
    auto* delegate = new BillGridDelegate(this, DBGrid2);
    delegate->pickColumn = DBGrid2->columnOf(QStringLiteral("口味"));
    delegate->quantityColumn = DBGrid2->columnOf(QStringLiteral("消费数量"));
    DBGrid2->setItemDelegate(delegate);

    // Layout: tag line, categories and items on the left, the bill on the right.
    auto* tagLine = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label4)})
        tagLine->addWidget(w);
    tagLine->addStretch();
    auto* entry = new QGridLayout;
    entry->addWidget(Label5, 0, 0);
    entry->addWidget(Edit2, 0, 1);
    entry->addWidget(Label6, 1, 0);
    entry->addWidget(Edit1, 1, 1);
    entry->addWidget(Button1, 0, 2, 2, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(ComboBox2);
    left->addWidget(ListView2);
    left->addWidget(ListView1, 1);
    left->addLayout(entry);
    auto* gridButtons = new QHBoxLayout;
    for (QPushButton* b : {Button2, Button3, Button4, Button5, Button6}) gridButtons->addWidget(b);
    gridButtons->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(gridButtons);
    right->addWidget(DBGrid2, 1);
    right->addWidget(CheckBox1);
    right->addWidget(ListBox1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tagLine);
    layout->addLayout(body, 1);
    resize(1000, 640);

    // textChanged also fires when code changes the text. FormShow blocks it for that reason, while
    // Button1Click lets its clear run the search again.
    connect(Edit2, &QLineEdit::textChanged, this, &Txiaofei::Edit2Change);
    // activated reports the user's choice only, so filling the box in FormShow does not load a
    // category for each entry.
    connect(ComboBox2, &QComboBox::activated, this, &Txiaofei::ComboBox2Change);
    connect(ListView2, &QListWidget::itemClicked, this, &Txiaofei::ListView2Click);
    connect(ListView1, &TItemListView::activated, this, &Txiaofei::ListView1DblClick);
    // The list has two views, one per display style. Both get the menu and the key filter, since
    // either may be the one in use.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(ListView1->ReportView),
                                 static_cast<QAbstractItemView*>(ListView1->IconView)}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area the position arrives in viewport coordinates, so it is mapped from the
        // viewport; mapping from the view itself would be off by the header and frame.
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& p) { PopupMenu1->popup(v->viewport()->mapToGlobal(p)); });
        v->installEventFilter(this);
    }
    for (QObject* o : {static_cast<QObject*>(Edit1), static_cast<QObject*>(Edit2), static_cast<QObject*>(ListView2)})
        o->installEventFilter(this);
    connect(N1, &QAction::triggered, this, &Txiaofei::N1Click);
    connect(N2, &QAction::triggered, this, &Txiaofei::N2Click);
    connect(N3, &QAction::triggered, this, &Txiaofei::N3Click);
    // clicked is not emitted by setChecked, so showing the stored choice in FormShow does not
    // write the setting again.
    connect(CheckBox1, &QCheckBox::clicked, this, &Txiaofei::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &Txiaofei::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Txiaofei::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Txiaofei::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Txiaofei::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Txiaofei::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Txiaofei::Button6Click);
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Txiaofei::ADOQuery2AfterScroll);
}

void Txiaofei::FormShow() {
    Label1->setText(VenueType == QStringLiteral("洗浴") ? QStringLiteral("手牌号") : QStringLiteral("餐台号："));
    // Reset for each showing. FormClose runs the closing hook only while this text is still in
    // place, so changing it suppresses that hook.
    CloseState = QStringLiteral("点单关闭");
    Label2->setText(TagNo);
    Label4->setText(MainTag);
    {
        // Without the blocker the clear would start a search through Edit2Change, although
        // loadAllItems fills the list further down.
        const QSignalBlocker quiet(Edit2);
        Edit2->clear();
    }
    Edit1->setText(QStringLiteral("1"));
    ListBox1->clear();
    ListBox1->addItems(QPrinterInfo::availablePrinterNames());
    DBGrid2->setColumnHidden(DBGrid2->columnOf(QStringLiteral("技师")), TechnicianHidden());
    applyListStyle();
    TADOConnection& db = DM->ADOConnection1;
    ComboBox2->clear();
    ListView2->clear();
    ComboBox2->addItem(kAll);
    ListView2->addItem(kAll);
    TADOQuery categories(&db);
    // coalesce keeps a category whose name is null; a plain comparison with null would drop it.
    categories.setSQL(QStringLiteral("select 类别 from 美容类别 where coalesce(类别, '') <> '配料' order by id"));
    categories.Open();
    for (categories.First(); !categories.Eof(); categories.Next()) {
        const QString c = categories.FieldByName(QStringLiteral("类别")).AsString();
        ComboBox2->addItem(c);
        ListView2->addItem(c);
    }
    loadAllItems();
    TADOQuery arrival(&db);
    arrival.setSQL(QStringLiteral("select 进店时间 from 手牌表 where 手牌号 = :手牌号"));
    arrival.ParamByName(QStringLiteral("手牌号")) = TagNo;
    arrival.Open();
    // Read once when the window opens and handed to the lock with every writeOnTag, not refreshed
    // in between. An unknown tag gives an empty string.
    Arrival = arrival.IsEmpty() ? QString() : arrival.Fields(0).AsString();
    OpenLines();
    TADOQuery tastes(&db);
    tastes.setSQL(QStringLiteral("select 口味 from 口味 order by id"));
    tastes.Open();
    // The cast holds because build installs this very delegate on the grid. Its taste list is
    // refilled so that a second showing does not double the entries.
    auto* delegate = static_cast<BillGridDelegate*>(DBGrid2->itemDelegate());
    delegate->pickList.clear();
    for (tastes.First(); !tastes.Eof(); tastes.Next())
        delegate->pickList << tastes.FieldByName(QStringLiteral("口味")).AsString();
    Edit2->setFocus();
    // Any value other than 不打印, an empty one included, ticks the box.
    CheckBox1->setChecked(PrintBillAfterOrdering != QStringLiteral("不打印"));
}

void Txiaofei::FormClose() {
    // Posted before the hook runs, so the hook works with lines that include the last cell typed.
    PostGridEdit(DBGrid2);
    if (CloseState == QStringLiteral("点单关闭") && EndOfOrdering.closing) EndOfOrdering.closing(*this);
}

// Loads the tag's lines in id order. The former row is not kept: callers that care move to the
// last row or restore the number they saved.
void Txiaofei::OpenLines() {
    ADOQuery2.Connection = &DM->ADOConnection1;
    ADOQuery2.setSQL(QStringLiteral("select * from 店内消费记录 where 手牌号 = :手牌号 order by id"));
    ADOQuery2.ParamByName(QStringLiteral("手牌号")) = TagNo;
    ADOQuery2.Open();
    // The grid is attached on the first call; later calls reopen the query it already shows.
    if (DBGrid2->DataSet() != &ADOQuery2) DBGrid2->setDataSet(&ADOQuery2);
    // Called directly, because the button texts must match the reloaded line even when the row
    // number stays the same.
    ADOQuery2AfterScroll();
}

// ---- Item lists -----------------------------------------------------------------------------

void Txiaofei::applyListStyle() { ListView1->applyStyleSetting(); }

void Txiaofei::fillItems(TADOQuery& q) { ListView1->FillItems(q); }

void Txiaofei::loadAllItems() {
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(kItemsShown + QStringLiteral(" order by 项目名称"));
    q.Open();
    fillItems(q);
}

void Txiaofei::loadCategory(const QString& category) {
    try {
        TADOQuery q(&DM->ADOConnection1);
        // 全部 is the entry FormShow puts first, not a stored category, so it needs a query without
        // the category condition.
        if (category == kAll) {
            // Every item, ingredients included; the room-fee item is never ordered by hand.
            q.setSQL(QStringLiteral("select * from 服务项目 where 项目名称 <> '房间费' order by 项目名称"));
        } else {
            q.setSQL(QStringLiteral("select * from 服务项目 where 项目类别 = :类别 order by 项目名称"));
            q.ParamByName(QStringLiteral("类别")) = category;
        }
        q.Open();
        fillItems(q);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Txiaofei::Edit2Change() {
    try {
        TADOConnection& db = DM->ADOConnection1;
        // The dialect supplies the comparison operator. likeEscape belongs to the pattern that
        // likeContains builds, so the two must stay together.
        const QString like = u' ' + db.dialect().likeOperator() + QStringLiteral(" :模式") + SqlDialect::likeEscape();
        TADOQuery q(&db);
        // The search covers pinyin and code, not the name. The brackets are needed because "and"
        // binds tighter than "or": without them a match on the code would bring back ingredients
        // and the room fee.
        q.setSQL(kItemsShown + QStringLiteral(" and (项目拼音") + like + QStringLiteral(" or 项目编号") + like +
                 QStringLiteral(") order by 项目名称"));
        q.ParamByName(QStringLiteral("模式")) = likeContains(Edit2->text());
        q.Open();
        fillItems(q);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Txiaofei::ComboBox2Change() { loadCategory(ComboBox2->currentText()); }

void Txiaofei::ListView2Click() {
    if (QListWidgetItem* item = ListView2->currentItem()) loadCategory(item->text());
}

void Txiaofei::focusFirstItem() {
    // currentView is whichever of the two views the list style shows, so the focus never goes to
    // the hidden one.
    ListView1->currentView()->setFocus();
    ListView1->Select(0);
}

namespace {
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool isArrow(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }
}  // namespace

// Enter selects the first match and moves to the quantity, so an item can be ordered from the
// keyboard: code, Enter, quantity, Enter. A true result tells eventFilter to swallow the key.
bool Txiaofei::Edit2KeyDown(int key) {
    if (isEnter(key)) {
        Edit1->setFocus();
        ListView1->Select(0);
    } else if (isArrow(key)) {
        focusFirstItem();
    }
    return isEnter(key) || isArrow(key);
}

// Enter adds the selected item with the typed quantity; an arrow goes back to the list to pick
// another.
bool Txiaofei::Edit1KeyDown(int key) {
    if (isEnter(key))
        Button1Click();
    else if (isArrow(key))
        focusFirstItem();
    return isEnter(key) || isArrow(key);
}

bool Txiaofei::ListView1KeyDown(int key) {
    if (!isEnter(key)) return false;
    Button1Click();
    return true;
}

bool Txiaofei::ListView2KeyDown(int key) {
    if (!isEnter(key)) return false;
    // Moves on to the items listed at the moment; a category is loaded by the click handler, not
    // here.
    focusFirstItem();
    return true;
}

void Txiaofei::ListView1DblClick() { Button1Click(); }

// Sends key presses of the watched widgets to their handlers. Returning true stops the key there,
// and false lets the widget treat it as usual, which is how ordinary typing and F5 get through.
bool Txiaofei::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Edit2) return Edit2KeyDown(key);
        if (watched == Edit1) return Edit1KeyDown(key);
        if (watched == ListView2) return ListView2KeyDown(key);
        if (watched == ListView1->ReportView || watched == ListView1->IconView) return ListView1KeyDown(key);
    }
    return TForm::eventFilter(watched, event);
}

void Txiaofei::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Button5Click();
        return;
    }
    TForm::keyPressEvent(event);  // Esc closes, which ends the ordering
}

void Txiaofei::switchListStyle(const QString& from, const QString& to) {
    // Only 列表 means the list style; any other stored value counts as icons. With an empty setting,
    // for example, 列表显示 switches and 图标显示 does nothing.
    const bool isFrom = from == kListStyle ? ItemListStyle == kListStyle : ItemListStyle != kListStyle;
    if (!isFrom) return;
    WriteSetting(QStringLiteral("图标显示"), to);
    ItemListStyle = to;
    applyListStyle();
    try {
        // The list is filled again with all items, so a category or search in effect before the
        // switch is dropped.
        loadAllItems();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Txiaofei::N1Click() { switchListStyle(kIconStyle, kListStyle); }
void Txiaofei::N2Click() { switchListStyle(kListStyle, kIconStyle); }

// Sets the sold-out count of an item by hand. An item that takes part in stock calculation is
// turned away, since its stock comes from purchases.
void Txiaofei::N3Click() {
    const int row = ListView1->Selected();
    if (row < 0) return;
    const QString name = ListView1->SubItem(row, NameColumn);
    try {
        const QString counted = DM->ADOConnection1
                                    .Scalar(QStringLiteral("select 参与库存计算 from 服务项目 where 项目名称 = :名称"),
                                            {{QStringLiteral("名称"), name}})
                                    .toString();
        if (counted == kYes) {
            Dialogs::information(QStringLiteral("计算库存的商品，请在商品采购里进行录入"));
            return;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    if (!SoldOutCount) return;
    const std::optional<QString> count = SoldOutCount(name);
    // No count means the entry was given up, and the list stays as it is.
    if (!count) return;
    // Changes just the stock text of the matching rows, so the current filter and selection
    // survive.
    for (int r = 0; r < ListView1->Count(); ++r)
        if (ListView1->Caption(r) == name) ListView1->setSubItem(r, StockColumn, *count);
}

void Txiaofei::CheckBox1Click() {
    PrintBillAfterOrdering = CheckBox1->isChecked() ? QStringLiteral("打印") : QStringLiteral("不打印");
    WriteSetting(QStringLiteral("点菜结束打印账单"), PrintBillAfterOrdering);
}

// ---- Lines ------------------------------------------------------------------------------------

Currency Txiaofei::CommissionPerUnit(TADOConnection& db, const QString& item, const QString& technician) {
    // Two lookups: the technician's grade by name, then the commission for that item and grade.
    // Both take the lowest id if several rows match.
    const QString grade =
        db.Scalar(QStringLiteral("select 职称 from 服务员列表 where 姓名 = :姓名 order by id") + db.dialect().limit(1),
                  {{QStringLiteral("姓名"), technician}})
            .toString();
    const QVariant commission = db.Scalar(
        QStringLiteral("select 提成 from 服务项目提成 where 项目名称 = :项目 and 技师类型 = :类型 order by id") +
            db.dialect().limit(1),
        {{QStringLiteral("项目"), item}, {QStringLiteral("类型"), grade}});
    // An invalid variant means no row was found, unlike a stored commission of 0. The user is told
    // and zero is returned, so the caller carries on without commission.
    if (!commission.isValid()) {
        Dialogs::information(QStringLiteral("没有找到该服务和该技术级别对应的提成金额"));
        return Currency();
    }
    return Currency::fromVariant(commission);
}

// Adds the selected item as a new line. Checks and dialogs come first and the lock is taken last,
// so no lock is held while the user decides.
void Txiaofei::Button1Click() {
    if (MainTag.isEmpty()) {
        Dialogs::information(QStringLiteral("主牌不能为空"));
        return;
    }
    const int row = ListView1->Selected();
    if (row < 0) return;
    const auto quantity = positiveQuantity(Edit1->text());
    if (!quantity) return;
    const QString name = ListView1->SubItem(row, NameColumn);
    TADOConnection& db = DM->ADOConnection1;
    try {
        TADOQuery item(&db);
        // The item is read again by name, so price, cost and stock are those of this moment and
        // not those of the list.
        item.setSQL(QStringLiteral("select * from 服务项目 where 项目名称 = :名称"));
        item.ParamByName(QStringLiteral("名称")) = name;
        item.Open();
        // An item that no longer exists and one without a code both end in an empty code and the
        // same message.
        const QString code = item.IsEmpty() ? QString() : item.FieldByName(QStringLiteral("项目编号")).AsString();
        if (code.isEmpty()) {
            Dialogs::information(QStringLiteral("该项目编号为空"));
            return;
        }
        const Currency stock = item.FieldByName(QStringLiteral("当前库存")).AsCurrency();
        // With stock 5 and quantity 8, a rule that refuses stops here at once. Under any other
        // rule the same case goes on to the question further down, after the technician is chosen.
        if (ReadStockRule(db).refusesAboveStock() && *quantity > stock) {
            Dialogs::information(QStringLiteral("点单数量大于库存数量"));
            return;
        }
        const LineCategory category = ReadLineCategory(db, item.FieldByName(QStringLiteral("项目类别")).AsString());
        QString technician;
        Currency perUnit;
        if (category.needsTechnician == QStringLiteral("需要")) {
            xuanze_jishi->ShowModal();
            technician = xuanze_jishi->ChosenName;
            // Leaving the choice without a name gives up the order; nothing has been written yet.
            if (technician.isEmpty()) return;
            perUnit = CommissionPerUnit(db, name, technician);
        }
        if (*quantity > stock && !Dialogs::confirm(QStringLiteral("库存估清数量要小于点单数量，确实要继续吗？")))
            return;

        const Currency price = item.FieldByName(QStringLiteral("项目价格")).AsCurrency();
        const QString now = Clock::nowText();
        OrderLine line;
        line.tag = TagNo;
        line.mainTag = MainTag;
        line.item = name;
        line.code = code;
        line.price = price;
        line.quantity = *quantity;
        // Stored for the whole line: quantity 2 at 15 per unit gives 30. Without a technician
        // perUnit stays zero.
        line.commission = *quantity * perUnit;
        line.technician = technician;
        line.discount = category.discount;
        line.printer = category.printer;
        line.unitCost = item.FieldByName(QStringLiteral("单位成本")).AsCurrency();
        // Both writes run inside one callback; a false result means the tag was closed and the
        // user has been told.
        if (!writeOnTag([&](TADOConnection& db) {
                // The line under the tag lock (InsertOrderLine), then the technician turns busy
                // with it, so a refusal or a failure leaves neither behind.
                InsertOrderLine(db, line);
                if (!technician.isEmpty()) {
                    db.Execute(QStringLiteral("update 服务员列表 set 状态 = '忙', 开始时间 = :时间 where 姓名 = :姓名"),
                               {{QStringLiteral("时间"), now}, {QStringLiteral("姓名"), technician}});
                }
            }))
            return;
        // writeOnTag has reopened the lines in id order, so the new one is at the end.
        ADOQuery2.Last();
        DBGrid2->refresh();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Reached after success only: when something fails, quantity and search text stay for another
    // try.
    Edit1->setText(QStringLiteral("1"));
    Edit2->clear();
    Edit2->setFocus();
}

// The common path for line changes. The callback runs under the tag's lock, checked against tag,
// main tag and arrival. A closed tag is reported here and gives false; a DbError passes through to
// the caller, which shows it.
bool Txiaofei::writeOnTag(const std::function<void(TADOConnection&)>& write) {
    TADOConnection& db = DM->ADOConnection1;
    try {
        WriteLocks::OnOpenTag(
            db, TagNo, MainTag, [&] { write(db); }, Arrival);
    } catch (const WriteLocks::TagClosed& closed) {
        Dialogs::information(closed.message());
        tagClosed();
        return false;
    }
    // Reloads after the write, so callers must take the id and other values they need from
    // ADOQuery2 before this point.
    OpenLines();
    return true;
}

void Txiaofei::tagClosed() {
    // Handles its own database error, because the grid delegate also calls this and has no handler
    // around it. The floor is refreshed even when the reload fails.
    try {
        OpenLines();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    RefreshFloor();
}

// Reports a line changed elsewhere and reloads. The reload may throw DbError, so it is called from
// within the callers' try blocks.
void Txiaofei::lineChanged() {
    Dialogs::information(kLineChanged);
    OpenLines();
}

// The manager's password is asked for only when the operator lacks the right.
bool Txiaofei::allowedOrManager(int position) { return HasRight(2, position) || AskManagerPassword(); }

// Removes a line in one of two ways. A line not yet sent is deleted without any right, while a
// sent one (老单) needs the return right and goes through the return dialog and ReturnOrderLine.
void Txiaofei::Button2Click() {
    DBGrid2->syncCursor();
    if (!ADOQuery2.Active() || ADOQuery2.IsEmpty()) return;
    auto field = [this](const char* name) { return ADOQuery2.FieldByName(QString::fromUtf8(name)); };
    TADOConnection& db = DM->ADOConnection1;
    try {
        if (field("新老").AsString() != kOld) {
            // A line not yet sent: deleted outright (nothing was deducted for it).
            if (field("退菜").AsString() == kReturn) {
                Dialogs::information(QStringLiteral("已经退菜了，不能再退了"));
                return;
            }
            int deleted = 0;
            // Collected before the write, while the cursor is still on the chosen line.
            const QVariantHash p{{QStringLiteral("id"), field("id").AsLargeInt()},
                                 {QStringLiteral("主牌"), MainTag},
                                 {QStringLiteral("老单"), kOld},
                                 {QStringLiteral("退菜"), kReturn}};
            if (!writeOnTag([&](TADOConnection& db) {
                    // The condition is tested again in the database, as another workstation may
                    // have sent or returned the line since it was loaded; then nothing is deleted
                    // and the count is 0. coalesce lets lines with a null state pass, since
                    // comparing null would exclude them.
                    deleted = db.Execute(
                        QStringLiteral("delete from 店内消费记录 where id = :id and 主牌 = :主牌 and ") + kStillNew, p);
                }))
                return;
            if (deleted != 1) lineChanged();
            return;
        }
        if (!allowedOrManager(kReturnRight)) return;
        if (field("退菜").AsString() == kReturn) {
            Dialogs::information(QStringLiteral("已经退菜了，不能再退了"));
            return;
        }
        // Set before showing, since the dialog's FormShow displays it and its check relies on it.
        Ftuidan_yuanyin->Returnable = field("可退数量").AsCurrency();
        Ftuidan_yuanyin->ShowModal();
        const Currency returned = Ftuidan_yuanyin->ReturnQty;
        // Zero is the dialog's answer for cancelled.
        if (returned == Currency()) return;
        const QString technician = field("技师").AsString();
        ReturnRequest request;
        request.lineId = field("id").AsLargeInt();
        request.quantity = returned;
        request.reason = Ftuidan_yuanyin->ReturnReason;
        request.requireMainTag = MainTag;
        // Worked out before the lock is taken, as CommissionPerUnit may show a message. A line
        // without a technician carries no commission and skips the lookup.
        request.commissionPerUnit =
            technician.isEmpty() ? Currency() : CommissionPerUnit(db, field("消费项目").AsString(), technician);
        bool refused = false;
        // The dialog checked against the quantity shown, which may be outdated by now: if 3 were
        // returnable and another station took back 2, returning 3 is refused here. The message
        // waits until the lock is released.
        if (!writeOnTag([&](TADOConnection& db) { refused = !ReturnOrderLine(db, request); })) return;
        ADOQuery2.Last();
        DBGrid2->refresh();
        if (refused) Dialogs::information(QStringLiteral("退单数量大于可退数量"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Toggles the gift mark of the current line. Unlike deleting, it also works on lines already sent,
// and the right is required for taking a gift back as well.
void Txiaofei::Button3Click() {
    if (!allowedOrManager(kGiftRight)) return;
    DBGrid2->syncCursor();
    if (!ADOQuery2.Active() || ADOQuery2.IsEmpty()) return;
    const bool give = ADOQuery2.FieldByName(QStringLiteral("赠单")).AsString() != kYes;
    // A gift costs nothing; undoing it restores price times quantity, so 12.50 and 3 give 37.50.
    const Currency amount = give ? Currency()
                                 : ADOQuery2.FieldByName(QStringLiteral("单价")).AsCurrency() *
                                       ADOQuery2.FieldByName(QStringLiteral("消费数量")).AsCurrency();
    // Remembered because the reload inside writeOnTag loses the position.
    const int row = ADOQuery2.RecNo();
    try {
        int changed = 0;
        if (!writeOnTag([&](TADOConnection& db) {
                changed = db.Execute(
                    QStringLiteral(
                        "update 店内消费记录 set 金额 = :金额, 赠单 = :赠单 where id = :id and 主牌 = :主牌"),
                    {{QStringLiteral("金额"), money(amount)},
                     {QStringLiteral("赠单"), give ? kYes : QStringLiteral("否")},
                     {QStringLiteral("id"), ADOQuery2.FieldByName(QStringLiteral("id")).AsLargeInt()},
                     {QStringLiteral("主牌"), MainTag}});
            }))
            return;
        // No row matches if the line was deleted or now belongs to another main tag.
        if (changed != 1) {
            lineChanged();
            return;
        }
        // The reloaded bill may be shorter than before, so the old position is used only if it
        // still exists.
        if (row > 0 && row <= ADOQuery2.RecordCount()) ADOQuery2.setRecNo(row);
        DBGrid2->refresh();
        // The row may be the same while its gift state is not, so the button text is renewed
        // explicitly.
        ADOQuery2AfterScroll();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Txiaofei::Button4Click() {
    if (EndOfOrdering.hurry) EndOfOrdering.hurry(*this);
}

void Txiaofei::Button5Click() {
    // A quantity still in the editor has to be stored before the checkout adds up the bill.
    PostGridEdit(DBGrid2);
    if (EndOfOrdering.checkout) EndOfOrdering.checkout(*this);
}

void Txiaofei::Button6Click() {
    PostGridEdit(DBGrid2);
    // Closing runs FormClose, which calls the closing hook.
    Close();
}

// Fits the buttons and the quantity column to the current line: a gift offers 不赠, a sent line 退菜
// in place of 删菜. Without a current line the fields are not read and the default texts apply.
void Txiaofei::ADOQuery2AfterScroll() {
    DBGrid2->syncCursor();
    const bool any = ADOQuery2.Active() && !ADOQuery2.IsEmpty() && ADOQuery2.RecNo() > 0;
    const bool gift = any && ADOQuery2.FieldByName(QStringLiteral("赠单")).AsString() == kYes;
    const bool old = any && ADOQuery2.FieldByName(QStringLiteral("新老")).AsString() == kOld;
    const bool returnLine = any && ADOQuery2.FieldByName(QStringLiteral("退菜")).AsString() == kReturn;
    Button3->setText(gift ? QStringLiteral("不赠") : QStringLiteral("赠菜"));
    Button2->setText(old ? QStringLiteral("退菜") : QStringLiteral("删菜"));
    const int qty = DBGrid2->columnOf(QStringLiteral("消费数量"));
    // Quantity can be typed only in a line that is neither sent nor a return;
    // ADOQuery2QuantityChange checks the same again.
    DBGrid2->Columns[qty].ReadOnly = !any || old || returnLine;
}

// Receives the text typed into the quantity column and rewrites the figures that depend on it.
// Every early return leaves the stored line untouched.
void Txiaofei::ADOQuery2QuantityChange(const QString& text) {
    DBGrid2->syncCursor();
    if (!ADOQuery2.Active() || ADOQuery2.IsEmpty()) return;
    auto field = [this](const char* name) { return ADOQuery2.FieldByName(QString::fromUtf8(name)); };
    if (field("新老").AsString() == kOld) {
        Dialogs::information(QStringLiteral("历史订单不能修改数量，请进行退单或者重新点菜"));
        return;
    }
    if (field("退菜").AsString() == kReturn) {
        Dialogs::information(QStringLiteral("退菜数量不可以修改，因为将影响到原单的可退数量"));
        return;
    }
    const auto quantity = positiveQuantity(text);
    if (!quantity) return;
    TADOConnection& db = DM->ADOConnection1;
    try {
        const QString item = field("消费项目").AsString();
        const QString technician = field("技师").AsString();
        // Commission and unit cost are looked up afresh, while the price is the one stored in the
        // line. For quantity 3, price 20, unit cost 8 and commission 5, the line gets amount 60,
        // cost 24 and commission 15; as a gift its amount is 0 and the rest stays.
        const Currency perUnit = technician.isEmpty() ? Currency() : CommissionPerUnit(db, item, technician);
        const Currency unitCost = Currency::fromVariant(db.Scalar(
            QStringLiteral("select 单位成本 from 服务项目 where 项目名称 = :名称"), {{QStringLiteral("名称"), item}}));
        // A gift stays free whatever its quantity.
        const Currency amount = field("赠单").AsString() == kYes ? Currency() : *quantity * field("单价").AsCurrency();
        const QVariantHash p{{QStringLiteral("数量"), money(*quantity)},
                             {QStringLiteral("金额"), money(amount)},
                             {QStringLiteral("库存金额"), money(*quantity * unitCost)},
                             {QStringLiteral("提成"), money(*quantity * perUnit)},
                             {QStringLiteral("id"), field("id").AsLargeInt()},
                             {QStringLiteral("主牌"), MainTag},
                             {QStringLiteral("老单"), kOld},
                             {QStringLiteral("退菜"), kReturn}};
        const int row = ADOQuery2.RecNo();
        int changed = 0;
        if (!writeOnTag([&](TADOConnection& db) {
                // 可退数量 follows the quantity, since nothing can have been returned yet from a line
                // that is still new. The closing condition makes the update miss a line sent or
                // returned in the meantime.
                changed = db.Execute(QStringLiteral("update 店内消费记录 set 消费数量 = :数量, 可退数量 = :数量, 金额 "
                                                    "= :金额, 库存金额 = :库存金额, "
                                                    "提成 = :提成 where id = :id and 主牌 = :主牌 and ") +
                                         kStillNew,
                                     p);
            }))
            return;
        if (changed != 1) {
            lineChanged();
            return;
        }
        // Back to the edited line after the reload, unless the bill has become shorter than that.
        if (row > 0 && row <= ADOQuery2.RecordCount()) ADOQuery2.setRecNo(row);
        DBGrid2->refresh();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
