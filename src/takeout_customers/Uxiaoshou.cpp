/*
 * Takes a takeout order by hand: customer and delivery on one side, dish search and cart on the
 * other. Dishes come from 服务项目 and go into Order, whose Cart the grid shows; changes to lines,
 * discount or write-off lead to Recount, which renews the amount in Label30. Saving checks the
 * fields, stores the order, locks the entry and may print. FormShow clears the fields and starts a
 * cart, FormClose discards it, and OpenTakeoutEntry must lift the lock of an earlier save before
 * showing the window.
 */
#include "Uxiaoshou.h"

#include "Clock.h"
#include "Dialogs.h"
#include "EnterKeys.h"
#include "FormParts.h"
#include "TakeoutAmountBoxes.h"
#include "Udm.h"
#include "Ukehu_list.h"
#include "Ukuaican_waimai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

FormRef<Txiaoshou> xiaoshou;

namespace {

// ListView1Click recognises the entry for the full list by this text, so FormShow must add exactly
// this string.
const QString kAll = QStringLiteral("全部");
const QString kListStyle = QStringLiteral("列表");
const QString kIconStyle = QStringLiteral("大图标");
// Sub-items of an item entry.
enum ItemColumn { PriceColumn = 0, CodeColumn, PinyinColumn, IdColumn };
// The dishes offered: no ingredients, never the reserved room-fee item.
const QString kDishes =
    QStringLiteral("select * from 服务项目 where coalesce(项目类别, '') <> '配料' and 项目名称 <> '房间费'");

// Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The cart grid's editors: the taste column offers the tastes; quantity and price go to the
// window, which checks them and recomputes the line's amount.
class CartDelegate : public PickListDelegate {
public:
    CartDelegate(Txiaoshou* owner, QObject* parent) : PickListDelegate(parent), owner_(owner) {}

    // Writes nothing to the model itself; the window changes the cart line. A combo box editor
    // means a taste, a line edit means quantity or price. CartLineEdited wants both numbers, so
    // the one not edited is read from the same row: changing 数量 to 3 on a line priced 12 passes 3
    // and 12.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString field = column(index);
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            owner_->CartTasteEdited(index.row(), box->currentText());
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return;
        const QString other = field == QStringLiteral("数量") ? QStringLiteral("单价") : QStringLiteral("数量");
        const int otherColumn = owner_->DBGridEh1->columnOf(other);
        const QString otherText = index.sibling(index.row(), otherColumn).data(Qt::EditRole).toString();
        if (field == QStringLiteral("数量"))
            owner_->CartLineEdited(index.row(), edit->text(), otherText);
        else
            owner_->CartLineEdited(index.row(), otherText, edit->text());
    }

private:
    // Relies on the model's columns standing in the same order as the grid's Columns.
    QString column(const QModelIndex& index) const { return owner_->DBGridEh1->Columns[index.column()].FieldName; }
    Txiaoshou* owner_;
};

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, bool editable = true) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(editable);
    box->addItems(items);
    return box;
}

}  // namespace

// The delegated constructor sets up the members first, and building follows here. A derived class
// can use the BuildLater constructor instead: a virtual build() called from this body would still
// be Txiaoshou's own, not the override.
Txiaoshou::Txiaoshou(QWidget* parent) : Txiaoshou(parent, BuildLater{}) { buildUnlessDeferred(); }

Txiaoshou::Txiaoshou(QWidget* parent, BuildLater) : TForm(parent), Order(nullptr) {}

void Txiaoshou::build() {
    setObjectName(QStringLiteral("xiaoshou"));
    setWindowTitle(QStringLiteral("手工开票"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    auto* page1 = named(new QWidget, "TabSheet1");
    PageControl1->addTab(page1, QStringLiteral("基本信息"));
    PageControl1->addTab(named(new QWidget, "TabSheet2"), QStringLiteral("历史信息"));

    // The customer panel.
    Panel2 = named(new QWidget(page1), "Panel2");
    Edit9 = named(new QLineEdit(Panel2), "Edit9");
    Button6 = NewButton(Panel2, QStringLiteral("查询"), "Button6");
    Button7 = NewButton(Panel2, QStringLiteral("新客户"), "Button7");
    Label14 = named(new QLabel(kNewCustomer, Panel2), "Label14");
    ComboBox6 = comboBox(Panel2, "ComboBox6", {QStringLiteral("男"), QStringLiteral("女")});
    ComboBox4 = comboBox(Panel2, "ComboBox4", {});
    ComboBox8 = comboBox(Panel2, "ComboBox8", {});
    ComboBoxkhbz = comboBox(Panel2, "ComboBoxkhbz", {QStringLiteral("堂食打包 "), QStringLiteral("来电自带")});
    auto* phoneRow = new QHBoxLayout;
    phoneRow->addWidget(Edit9, 1);
    phoneRow->addWidget(Button6);
    phoneRow->addWidget(Button7);
    auto* customer = new QFormLayout(Panel2);
    customer->addRow(QStringLiteral("电话"), phoneRow);
    customer->addRow(QStringLiteral("客户编号："), Label14);
    customer->addRow(QStringLiteral("客户姓名"), ComboBox6);
    customer->addRow(QStringLiteral("客户区域"), ComboBox4);
    customer->addRow(QStringLiteral("送餐地址"), ComboBox8);
    customer->addRow(QStringLiteral("客户备注"), ComboBoxkhbz);

    // The delivery.
    ComboBox7 =
        comboBox(page1, "ComboBox7",
                 {QStringLiteral("时准时送到 "), QStringLiteral("时拿走 "), QStringLiteral("门铃已坏,到时响电话")});
    ComboBox2 = comboBox(page1, "ComboBox2", {QStringLiteral("现金"), QStringLiteral("签单")}, false);
    ComboBox1 = comboBox(page1, "ComboBox1", {});
    QStringList hours, minutes;
    // FormShow selects 0 and 30 by their text. Both boxes take listed values only, so those two
    // entries have to stay in the lists.
    for (int h = 0; h <= 12; ++h) hours << QString::number(h);
    for (int m = 0; m <= 55; m += 5) minutes << QString::number(m);
    ComboBox3 = comboBox(page1, "ComboBox3", hours, false);
    ComboBox5 = comboBox(page1, "ComboBox5", minutes, false);
    Edit2 = named(new QLineEdit(page1), "Edit2");
    auto* time = new QHBoxLayout;
    time->addWidget(ComboBox3);
    time->addWidget(new QLabel(QStringLiteral("小时"), page1));
    time->addWidget(ComboBox5);
    time->addWidget(new QLabel(QStringLiteral("分钟后"), page1));
    time->addWidget(Edit2, 1);
    auto* delivery = new QFormLayout;
    delivery->addRow(QStringLiteral("发货备注"), ComboBox7);
    delivery->addRow(QStringLiteral("收款方式"), ComboBox2);
    delivery->addRow(QStringLiteral("送餐员"), ComboBox1);
    delivery->addRow(QStringLiteral("送餐时间"), time);

    // Ordering.
    GroupBox1 = named(new QGroupBox(QStringLiteral("点菜"), page1), "GroupBox1");
    Edit12 = named(new QLineEdit(GroupBox1), "Edit12");
    Edit12->setPlaceholderText(QStringLiteral("请输入菜品拼音或者菜品编号进行快速点菜"));
    Edit12->setToolTip(Edit12->placeholderText());
    // The search compares against pinyin and item codes, so keys should arrive as plain letters
    // and digits and not be composed into Chinese characters.
    Edit12->setAttribute(Qt::WA_InputMethodEnabled, false);
    ListView1 = named(new QListWidget(GroupBox1), "ListView1");
    ListView1->setFlow(QListView::LeftToRight);
    ListView1->setWrapping(false);
    ListView1->setMaximumHeight(48);
    // The headings cover the name and the first three sub-items. The id is stored as a fourth
    // sub-item without a heading and is what ListView2DblClick reads.
    ListView2 = named(new TItemListView({QStringLiteral("菜品种类"), QStringLiteral("单价"), QStringLiteral("编号"),
                                         QStringLiteral("拼音")},
                                        4, GroupBox1),
                      "ListView2");
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(QStringLiteral("列表显示")), "N1");
    N2 = named(PopupMenu1->addAction(QStringLiteral("图标显示")), "N2");
    auto* ordering = new QVBoxLayout(GroupBox1);
    ordering->addWidget(Edit12);
    ordering->addWidget(ListView1);
    ordering->addWidget(ListView2, 1);

    // The cart.
    Button5 = NewButton(page1, QStringLiteral("删除"), "Button5");
    Editdz = named(new QLineEdit(QStringLiteral("10"), page1), "Editdz");
    Edit10 = named(new QLineEdit(QStringLiteral("0"), page1), "Edit10");
    Label30 = named(new QLabel(QStringLiteral("0"), page1), "Label30");
    QFont bold = Label30->font();
    bold.setBold(true);
    Label30->setFont(bold);
    Label24 = named(new QLabel(QStringLiteral("时间编号"), page1), "Label24");
    // The label carries the cart key of the current showing but is not displayed.
    Label24->setVisible(false);
    DBGridEh1 = named(new TDBGridEh(page1), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{GridColumn(QStringLiteral("产品名称")), GridColumn(QStringLiteral("口味"), {}, false),
                               GridColumn(QStringLiteral("数量"), {}, false),
                               GridColumn(QStringLiteral("单价"), {}, false), GridColumn(QStringLiteral("应付货款"))};
    // Index 4 is 应付货款 by position. A column inserted before it means this number has to change
    // too.
    columns[4].FooterSum = true;
    DBGridEh1->setColumns(columns);
    auto* delegate = new CartDelegate(this, DBGridEh1);
    // The taste column is looked up by name, which works only after setColumns() above.
    delegate->pickColumn = DBGridEh1->columnOf(QStringLiteral("口味"));
    DBGridEh1->setItemDelegate(delegate);
    CheckBox2 = named(new QCheckBox(QStringLiteral("直接收现金"), page1), "CheckBox2");
    se1 = named(new QSpinBox(page1), "se1");
    se1->setRange(1, 99);
    se1->setValue(1);
    Button2 = NewButton(page1, QStringLiteral("打印"), "Button2");
    Button1 = NewButton(page1, QStringLiteral("保存(F1)"), "Button1");
    Button3 = NewButton(page1, QStringLiteral("退出(ESC)"), "Button3");
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(Button5);
    amounts->addWidget(new QLabel(QStringLiteral("打折："), page1));
    amounts->addWidget(Editdz);
    amounts->addWidget(new QLabel(QStringLiteral("抹零："), page1));
    amounts->addWidget(Edit10);
    amounts->addWidget(new QLabel(QStringLiteral("折后金额："), page1));
    amounts->addWidget(Label30);
    amounts->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox2);
    buttons->addWidget(new QLabel(QStringLiteral("打印份数"), page1));
    buttons->addWidget(se1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);

    auto* left = new QVBoxLayout;
    left->addWidget(Panel2);
    left->addLayout(delivery);
    left->addWidget(Label24);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox1, 1);
    right->addLayout(amounts);
    right->addWidget(DBGridEh1, 1);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout(page1);
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(1000, 680);

    connect(Edit12, &QLineEdit::textChanged, this, &Txiaoshou::Edit12Change);
    connect(ListView1, &QListWidget::itemClicked, this, &Txiaoshou::ListView1Click);
    connect(ListView2, &TItemListView::activated, this, &Txiaoshou::ListView2DblClick);
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(ListView2->ReportView),
                                 static_cast<QAbstractItemView*>(ListView2->IconView)}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area Qt gives the menu position in viewport coordinates, so the viewport
        // and not the view itself converts it to the screen.
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& p) { PopupMenu1->popup(v->viewport()->mapToGlobal(p)); });
        v->installEventFilter(this);
    }
    connect(N1, &QAction::triggered, this, &Txiaoshou::N1Click);
    connect(N2, &QAction::triggered, this, &Txiaoshou::N2Click);
    connect(Button5, &QPushButton::clicked, this, &Txiaoshou::Button5Click);
    // textChanged also fires when code sets the text, which is why FormShow blocks these boxes
    // while it resets them.
    connect(Editdz, &QLineEdit::textChanged, this, &Txiaoshou::Recount);
    connect(Edit10, &QLineEdit::textChanged, this, &Txiaoshou::Recount);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &Txiaoshou::ComboBox3Change);
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, &Txiaoshou::ComboBox3Change);
    connect(Button6, &QPushButton::clicked, this, &Txiaoshou::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &Txiaoshou::Button7Click);
    connect(Button1, &QPushButton::clicked, this, &Txiaoshou::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Txiaoshou::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Txiaoshou::Button3Click);
    // Enter moves on through the customer and delivery fields: 电话 → 客户姓名 → 送餐地址 →
    // 客户备注; 客户区域 → 送餐地址; 收款方式 → 送餐员 → hours → minutes → delivery time → 送餐员.
    EnterKeys::order({Edit9, ComboBox6, ComboBox8, ComboBoxkhbz});
    EnterKeys::moveOn(ComboBox4, ComboBox8);
    EnterKeys::order({ComboBox2, ComboBox1, ComboBox3, ComboBox5, Edit2, ComboBox1});
    // Enter in the quick search goes to the item list's first entry.
    EnterKeys::onEnter(Edit12, [this] {
        ListView2->currentView()->setFocus();
        ListView2->Select(0);
    });
}

void Txiaoshou::FormShow() {
    // The cart is kept in the ADObendi database, whereas dishes, customers and saved orders go
    // through ADOConnection1. The connection must be in place before Order.start().
    Order.Cart.Connection = &DM->ADObendi;
    // OrderNo may still hold the number from an earlier showing; this flag keeps Receipt() from
    // printing it on a new order.
    savedThisShowing_ = false;
    for (QComboBox* box : {ComboBox4, ComboBox8, ComboBox6, ComboBox7, ComboBoxkhbz}) box->setCurrentText(QString());
    Edit9->clear();
    {
        // These boxes are wired to Recount, ComboBox3Change and the dish search. Blocked, the
        // reset does not total the earlier cart or query the dishes; the matching steps follow
        // further down, once the new cart exists.
        const QSignalBlocker a(Edit10), b(Editdz), c(ComboBox3), d(ComboBox5), e(Edit12);
        Edit10->setText(QStringLiteral("0"));
        Editdz->setText(QStringLiteral("10"));
        ComboBox3->setCurrentText(QStringLiteral("0"));
        ComboBox5->setCurrentText(QStringLiteral("30"));
        Edit12->clear();
    }
    Label14->setText(kNewCustomer);
    CheckBox2->setChecked(false);
    ComboBox2->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    ListView2->applyStyleSetting();
    Order.start();
    Label24->setText(Order.CartKey);
    // The grid keeps its data set between showings, so it is attached just the first time.
    if (DBGridEh1->DataSet() != &Order.Cart) DBGridEh1->setDataSet(&Order.Cart);
    TADOConnection& db = DM->ADOConnection1;
    ComboBox1->clear();
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 姓名 from 送餐员列表 order by id"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ComboBox1->addItem(q.FieldByName(QStringLiteral("姓名")).AsString());
    Button1->setEnabled(true);
    fillItems(QString(), {});
    // The cast holds because build() gives this grid a CartDelegate. Its pick list is refilled at
    // each showing, so changed tastes are picked up.
    auto* delegate = static_cast<CartDelegate*>(DBGridEh1->itemDelegate());
    delegate->pickList.clear();
    q.setSQL(QStringLiteral("select 口味 from 口味 order by id"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) delegate->pickList << q.FieldByName(QStringLiteral("口味")).AsString();
    // The signals were blocked when the boxes were set to 0 hours and 30 minutes, so the same 30 *
    // 60 = 1800 seconds are added here by hand.
    Edit2->setText(Clock::now().addSecs(30 * 60).toString(QLatin1String(Clock::DateTimeFormat)));
    ListView1->clear();
    ListView1->addItem(kAll);
    // Leaves out the 配料 category, as kDishes does; a click on it would always give an empty list.
    q.setSQL(QStringLiteral("select 类别 from 美容类别 where coalesce(类别, '') <> '配料' order by id"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ListView1->addItem(q.FieldByName(QStringLiteral("类别")).AsString());
    ComboBox8->clear();
    q.setSQL(
        QStringLiteral("select distinct 联系地址 from 会员卡表 where coalesce(联系地址, '') <> '' order by 联系地址"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ComboBox8->addItem(q.FieldByName(QStringLiteral("联系地址")).AsString());
    // Adding to an empty combo box makes the first entry current. Without this line a new order
    // would start with some other customer's address.
    ComboBox8->setCurrentText(QString());
    Recount();
    Edit9->setFocus();
}

// Posts an edit still open in the grid, then drops the cart, whether or not the order was saved.
// Without a connection or a cart key no cart was started and there is nothing to discard.
void Txiaoshou::FormClose() {
    PostGridEdit(DBGridEh1);
    if (!Order.Cart.Connection || Order.CartKey.isEmpty()) return;
    try {
        Order.discard();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// ---- Dishes ------------------------------------------------------------------------------------

void Txiaoshou::fillItems(const QString& where, const QVariantHash& params) {
    // where is added behind the condition already in kDishes, so it must be empty or start with "
    // and". Its parameters are matched by name. A DbError is left to the caller.
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(kDishes + where + QStringLiteral(" order by 项目名称"));
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.ParamByName(it.key()) = it.value();
    q.Open();
    // The list is cleared after the query has opened, so a failed query leaves the previous dishes
    // in place.
    ListView2->Clear();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString price = q.FieldByName(QStringLiteral("项目价格")).AsCurrency().toString() + QStringLiteral("元");
        ListView2->AddItem(
            q.FieldByName(QStringLiteral("项目名称")).AsString() + u'-' + price,
            {price, q.FieldByName(QStringLiteral("项目编号")).AsString(),
             q.FieldByName(QStringLiteral("项目拼音")).AsString(), q.FieldByName(QStringLiteral("id")).AsString()});
    }
}

// Runs at each change of the text and finds dishes whose pinyin or code contains it. One parameter
// serves both comparisons. The chosen category is not taken into account, just as a click on a
// category ignores the search text.
void Txiaoshou::Edit12Change() {
    try {
        const QString like =
            u' ' + DM->ADOConnection1.dialect().likeOperator() + QStringLiteral(" :模式") + SqlDialect::likeEscape();
        fillItems(QStringLiteral(" and (项目拼音") + like + QStringLiteral(" or 项目编号") + like + u')',
                  {{QStringLiteral("模式"), likeContains(Edit12->text())}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Txiaoshou::ListView1Click() {
    QListWidgetItem* item = ListView1->currentItem();
    if (!item) return;
    try {
        if (item->text() == kAll)
            fillItems(QString(), {});
        else
            fillItems(QStringLiteral(" and 项目类别 = :类别"), {{QStringLiteral("类别"), item->text()}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Adds the selected dish to the cart; reached by activation in the list and by Enter through
// eventFilter. The hidden id identifies the dish, not its displayed name. Clearing a typed search
// at the end also brings back the full dish list through Edit12Change.
void Txiaoshou::ListView2DblClick() {
    const int row = ListView2->Selected();
    if (row < 0) return;
    try {
        Order.addItem(DM->ADOConnection1, ListView2->SubItem(row, IdColumn).toLongLong());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    Recount();
    // The next dish is searched for afresh: an Enter more does not add this one again.
    Edit12->clear();
    Edit12->setFocus();
}

// Both menu actions make the same call with the two styles in opposite order, so the pair must
// stay mirrored.
void Txiaoshou::N1Click() { ListView2->switchStyleSetting(kIconStyle, kListStyle); }
void Txiaoshou::N2Click() { ListView2->switchStyleSetting(kListStyle, kIconStyle); }

// ---- Cart --------------------------------------------------------------------------------------

void Txiaoshou::Button5Click() {
    DBGridEh1->syncCursor();
    if (Order.Cart.IsEmpty()) return;
    try {
        Order.deleteLine(Order.Cart.RecNo() - 1);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    Recount();
}

// Called by CartDelegate with the texts as typed. setLine() returns the reason when it refuses
// them and an empty text otherwise. The total is renewed in either case.
void Txiaoshou::CartLineEdited(int row, const QString& quantity, const QString& price) {
    try {
        const QString refused = Order.setLine(row, quantity, price);
        if (!refused.isEmpty()) Dialogs::information(refused);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    Recount();
}

// A taste does not change the amount of a line, so no Recount follows.
void Txiaoshou::CartTasteEdited(int row, const QString& taste) {
    try {
        Order.setTaste(row, taste);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Takes discount and write-off from their boxes and the cart's sum from Order, and puts the result
// in Label30, the text that Receipt() later prints.
void Txiaoshou::Recount() { RecountTakeoutDue(Editdz, Edit10, Label30, Order.sum()); }

// Counts from the moment of the change, not from when the window opened: 1 hour and 15 minutes add
// 3600 + 900 = 4500 seconds to the present time. A time typed into Edit2 is overwritten.
void Txiaoshou::ComboBox3Change() {
    const QDateTime at =
        Clock::now().addSecs(ComboBox3->currentText().toInt() * 3600 + ComboBox5->currentText().toInt() * 60);
    Edit2->setText(at.toString(QLatin1String(Clock::DateTimeFormat)));
}

// ---- Customer ----------------------------------------------------------------------------------

void Txiaoshou::Button6Click() {
    // With no phone number the customer list opens for picking; otherwise the number is looked up
    // directly.
    const QString phone = Edit9->text().trimmed();
    if (phone.isEmpty()) {
        if (!kehu_list) return;
        kehu_list->PickMode = QStringLiteral("销售");
        kehu_list->PickCaller = this;
        kehu_list->OnPicked = [this](const CustomerPick& p) {
            ComboBox4->setCurrentText(p.District);
            ComboBox6->setCurrentText(p.Name);
            ComboBox8->setCurrentText(p.Address);
            Edit9->setText(p.Phone);
            ComboBoxkhbz->setCurrentText(p.Note);
            Label14->setText(p.CustomerId);
        };
        kehu_list->ShowModal();
        // The callback writes into this window, so it is removed once the modal list has closed; a
        // later use of the list must not fill these fields.
        kehu_list->OnPicked = nullptr;
        return;
    }
    try {
        TADOConnection& db = DM->ADOConnection1;
        TADOQuery q(&db);
        // An exact number first, else the oldest customer whose number contains the text.
        q.setSQL(QStringLiteral("select * from 会员卡表 where 联系电话 ") + db.dialect().likeOperator() +
                 QStringLiteral(" :模式") + SqlDialect::likeEscape() +
                 QStringLiteral(" order by case when 联系电话 = :电话 then 0 else 1 end, id") + db.dialect().limit(1));
        q.ParamByName(QStringLiteral("模式")) = likeContains(phone);
        q.ParamByName(QStringLiteral("电话")) = phone;
        q.Open();
        // When no customer matches, the fields stay as typed, so the order can still be entered
        // for a new customer.
        if (q.IsEmpty()) return;
        ComboBox4->setCurrentText(q.FieldByName(QStringLiteral("客户地区")).AsString());
        ComboBox6->setCurrentText(q.FieldByName(QStringLiteral("姓名")).AsString());
        ComboBox8->setCurrentText(q.FieldByName(QStringLiteral("联系地址")).AsString());
        // Fields() passes this label on as the customer id. It ties the order to the customer
        // found, where kNewCustomer would mark a new one.
        Label14->setText(q.FieldByName(QStringLiteral("id")).AsString());
        Edit9->setText(q.FieldByName(QStringLiteral("联系电话")).AsString());
        ComboBoxkhbz->setCurrentText(q.FieldByName(QStringLiteral("客户备注")).AsString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Putting kNewCustomer back in the label matters most: otherwise the next save would still carry
// the id of the customer looked up before. The dispatch note is cleared as well.
void Txiaoshou::Button7Click() {
    Label14->setText(kNewCustomer);
    Edit9->clear();
    for (QComboBox* box : {ComboBox6, ComboBox4, ComboBox8, ComboBoxkhbz, ComboBox7}) box->setCurrentText(QString());
}

// ---- Save, print, close ------------------------------------------------------------------------

TakeoutOrderFields Txiaoshou::Fields() const {
    TakeoutOrderFields f;
    f.customerId = Label14->text();
    f.name = ComboBox6->currentText();
    f.district = ComboBox4->currentText();
    f.address = ComboBox8->currentText();
    f.phone = Edit9->text();
    f.deliveryTime = Edit2->text();
    f.rate = Editdz->text();
    f.writeOff = Edit10->text();
    f.paidInCash = CheckBox2->isChecked();
    return f;
}

void Txiaoshou::Button1Click() {
    // F1 calls this method directly and bypasses the button. Without the test, F1 after a save
    // would store the order a second time.
    if (!Button1->isEnabled()) return;
    // A value still being typed in the grid has to reach the cart before the total is renewed and
    // the order is checked.
    PostGridEdit(DBGridEh1);
    Recount();
    const TakeoutOrderFields fields = Fields();
    QString refused = Order.refusal(fields);
    // saveRefusal() is asked only if Order itself has no objection, so the user sees one reason at
    // a time.
    if (refused.isEmpty()) refused = saveRefusal(fields);
    if (!refused.isEmpty()) {
        Dialogs::information(refused);
        return;
    }
    // Disabled before saving and enabled again only on a DbError. After a successful save it stays
    // off until the next FormShow.
    Button1->setEnabled(false);
    SavedTakeoutOrder saved;
    try {
        saved = Order.save(DM->ADOConnection1, fields);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        Button1->setEnabled(true);
        return;
    }
    OrderNo = saved.orderNo;
    savedThisShowing_ = true;
    // A new customer gets an id during the save, and the label now shows it in place of
    // kNewCustomer.
    Label14->setText(saved.customerId);
    // From here the stored order and the window must agree, so deleting lines, adding dishes and
    // changing the customer are locked. FormShow does not undo this; OpenTakeoutEntry does.
    Button5->setEnabled(false);
    GroupBox1->setEnabled(false);
    Panel2->setEnabled(false);
    orderSaved();
    Dialogs::information(QStringLiteral("订单录入完毕！！"));
    if (PrintOutputMode != QStringLiteral("不打印")) Button2Click();
}

void Txiaoshou::orderSaved() {
    if (Fkuaican_waimai) Fkuaican_waimai->refreshAfterAction();
}

// Collects the receipt from the boxes as they stand, so an order can be printed before it is
// saved. It then carries an empty order number.
TakeoutReceipt Txiaoshou::Receipt() const {
    TakeoutReceipt r;
    r.lines = Order.lines();
    r.orderNo = savedThisShowing_ ? OrderNo : QString();
    r.deliveryTime = Edit2->text();
    r.deliveryPerson = ComboBox1->currentText();
    r.customerName = ComboBox6->currentText();
    r.phone = Edit9->text();
    r.address = ComboBox8->currentText();
    r.amountDue = Label30->text();
    r.paymentMethod = ComboBox2->currentText();
    r.customerRemark = ComboBoxkhbz->currentText();
    r.dispatchRemark = ComboBox7->currentText();
    r.copies = se1->value();
    return r;
}

void Txiaoshou::Button2Click() {
    // Brings an edit still open in the grid into the cart, since Receipt() takes its lines from
    // there.
    PostGridEdit(DBGridEh1);
    PrintTakeoutReceipts(Receipt());
}

void Txiaoshou::Button3Click() { Close(); }

bool Txiaoshou::eventFilter(QObject* watched, QEvent* event) {
    // Enter in either view of the dish list adds the selected dish. Returning true keeps the key
    // from the view, which could otherwise report it as an activation and add the dish twice.
    if (event->type() == QEvent::KeyPress && (watched == ListView2->ReportView || watched == ListView2->IconView) &&
        isEnter(static_cast<QKeyEvent*>(event)->key())) {
        ListView2DblClick();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void Txiaoshou::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Button1Click();
        return;
    }
    TForm::keyPressEvent(event);  // Esc closes
}

// The way to open the window for a new order. Unlocking comes before ShowModal because FormShow
// puts the focus on Edit9, and a field inside a disabled Panel2 cannot take it.
void OpenTakeoutEntry() {
    if (!xiaoshou) return;
    xiaoshou->Button5->setEnabled(true);
    xiaoshou->GroupBox1->setEnabled(true);
    xiaoshou->Panel2->setEnabled(true);
    xiaoshou->ShowModal();
}
