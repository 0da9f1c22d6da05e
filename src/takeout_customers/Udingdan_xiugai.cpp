/*
 * Changes a takeout order on a working copy of its lines. OpenTakeoutOrderEditor sets the order
 * number and the paid state and shows the form; FormShow then loads the header into the controls
 * and copies the stored lines into a local working table, which Order manages. Adding, deleting
 * and editing lines touch only that copy, and Recount follows to renew the amount due. Saving and
 * settling pass through save, which checks the fields and lines before writing them to the main
 * database. Printing and copying read the controls and working lines as they are, saved or not.
 */
#include "Udingdan_xiugai.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "TakeoutAmountBoxes.h"
#include "Udm.h"
#include "Ushoukuan.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeView>
#include <QVBoxLayout>

FormRef<TFdingdan_xiugai> Fdingdan_xiugai;

namespace {

const QString kAll = QStringLiteral("全部");
const QString kListStyle = QStringLiteral("列表");
const QString kIconStyle = QStringLiteral("大图标");
// load writes this table's name out in its own SQL, so a rename must be made there too.
const QString kWorkTable = QStringLiteral("订单修改临时表");
// ListView2 is created with this index plus one, and a double click reads the item's id from here;
// the number must match where FillItems puts the id.
constexpr int kIdSubItem = 5;  // the hidden id among the item list's sub-items
// Every item but the ingredients and the room fee, which takes no part in a takeout order.
const QString kNoIngredients = QStringLiteral(" where coalesce(项目类别, '') <> '配料' and 项目名称 <> '房间费'");

// The grid's editors: the taste picks from the tastes; every edit goes to the window, which
// checks it and keeps the line's amount.
class LineDelegate : public PickListDelegate {
public:
    LineDelegate(TFdingdan_xiugai* owner, QObject* parent) : PickListDelegate(parent), owner_(owner) {}

    // Nothing is written to the model here. The text goes to LineEdited with the column's field
    // name, so the checks and the new amount happen in one place; an editor of another kind is
    // ignored.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            text = box->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        else
            return;
        owner_->LineEdited(index.row(), owner_->DBGridEh1->Columns[index.column()].FieldName, text);
    }

private:
    // The window is not owned; the delegate only calls back into it.
    TFdingdan_xiugai* owner_;
};

// The boxes are editable because load puts stored texts into them that need not be in their lists;
// a fixed box would ignore setCurrentText for such a text.
QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->addItems(items);
    return box;
}

}  // namespace

// The working order starts without a connection, since the data module is only used from FormShow
// on.
TFdingdan_xiugai::TFdingdan_xiugai(QWidget* parent)
    : TForm(parent), Order(nullptr, kWorkTable, QStringLiteral("编号"), QStringLiteral("单据编号")) {
    buildUnlessDeferred();
}

void TFdingdan_xiugai::build() {
    setObjectName(QStringLiteral("Fdingdan_xiugai"));
    setWindowTitle(QStringLiteral("订单修改"));

    // The header.
    Panel2 = named(new QWidget(this), "Panel2");
    Label18 = named(new QLabel(QStringLiteral("空"), Panel2), "Label18");
    Label13 = named(new QLabel(Panel2), "Label13");
    Edit9 = named(new QLineEdit(Panel2), "Edit9");
    ComboBox6 = comboBox(Panel2, "ComboBox6", {QStringLiteral("男"), QStringLiteral("女")});
    Com_dz = comboBox(Panel2, "Com_dz", {});
    Label14 = named(new QLabel(Panel2), "Label14");
    ComboBox4 = comboBox(Panel2, "ComboBox4", {});
    Edit4 = named(new QLineEdit(Panel2), "Edit4");
    ComboBoxkhbz = comboBox(Panel2, "ComboBoxkhbz", {QStringLiteral("堂食打包 "), QStringLiteral("来电自带")});
    Label10 = named(new QLabel(Panel2), "Label10");
    ComboBox7 =
        comboBox(Panel2, "ComboBox7",
                 {QStringLiteral("时准时送到 "), QStringLiteral("时拿走 "), QStringLiteral("门铃已坏,到时响电话")});
    dp1 = named(new QDateEdit(Panel2), "dp1");
    dp1->setDisplayFormat(QLatin1String(Clock::DateFormat));
    dp1->setCalendarPopup(true);
    dp2 = named(new QTimeEdit(Panel2), "dp2");
    dp2->setDisplayFormat(QLatin1String(Clock::TimeFormat));
    ComboBox1 = comboBox(Panel2, "ComboBox1", {});
    auto* header = new QFormLayout(Panel2);
    header->addRow(QStringLiteral("订单编号"), Label18);
    header->addRow(QStringLiteral("总流水号"), Label13);
    header->addRow(QStringLiteral("电话"), Edit9);
    header->addRow(QStringLiteral("客户姓名"), ComboBox6);
    header->addRow(QStringLiteral("地址"), Com_dz);
    header->addRow(QStringLiteral("客户编号"), Label14);
    header->addRow(QStringLiteral("客户区域"), ComboBox4);
    header->addRow(QStringLiteral("客户单位"), Edit4);
    header->addRow(QStringLiteral("客户备注"), ComboBoxkhbz);
    header->addRow(QStringLiteral("来电时间"), Label10);
    header->addRow(QStringLiteral("发货备注"), ComboBox7);
    auto* delivery = new QHBoxLayout;
    delivery->addWidget(dp1);
    delivery->addWidget(dp2);
    header->addRow(QStringLiteral("送餐时间"), delivery);
    header->addRow(QStringLiteral("送餐员"), ComboBox1);

    // The items and the working lines.
    GroupBox1 = named(new QGroupBox(QStringLiteral("当前购物信息"), this), "GroupBox1");
    Panel3 = named(new QWidget(GroupBox1), "Panel3");
    ListView1 = named(new QListWidget(Panel3), "ListView1");
    ListView1->setFlow(QListView::LeftToRight);
    ListView1->setWrapping(false);
    ListView1->setMaximumHeight(48);
    ListView2 =
        named(new TItemListView({QStringLiteral("待选菜单"), QStringLiteral("当前库存"), QStringLiteral("单价")},
                                kIdSubItem + 1, Panel3),
              "ListView2");
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(QStringLiteral("列表显示")), "N1");
    N2 = named(PopupMenu1->addAction(QStringLiteral("图标显示")), "N2");
    auto* items = new QVBoxLayout(Panel3);
    items->setContentsMargins(0, 0, 0, 0);
    items->addWidget(ListView1);
    items->addWidget(ListView2, 1);

    GroupBox2 = named(new QGroupBox(QStringLiteral("已点菜单"), GroupBox1), "GroupBox2");
    Button5 = NewButton(GroupBox2, QStringLiteral("删除"), "Button5");
    Edit1 = named(new QLineEdit(QStringLiteral("10"), GroupBox2), "Edit1");
    Edit7 = named(new QLineEdit(QStringLiteral("0"), GroupBox2), "Edit7");
    Label30 = named(new QLabel(QStringLiteral("0"), GroupBox2), "Label30");
    QFont bold = Label30->font();
    bold.setBold(true);
    Label30->setFont(bold);
    DBGridEh1 = named(new TDBGridEh(GroupBox2), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{GridColumn(QStringLiteral("产品名称"), {}, false),
                               GridColumn(QStringLiteral("数量"), {}, false),
                               GridColumn(QStringLiteral("单价"), {}, false), GridColumn(QStringLiteral("应付货款")),
                               GridColumn(QStringLiteral("口味"), {}, false)};
    // Index 3 is 应付货款 in the list above; reordering the columns means changing this index as well.
    columns[3].FooterSum = true;
    DBGridEh1->setColumns(columns);
    auto* delegate = new LineDelegate(this, DBGridEh1);
    // The taste column is found by its name, so the pick list follows it if the columns are moved.
    delegate->pickColumn = DBGridEh1->columnOf(QStringLiteral("口味"));
    DBGridEh1->setItemDelegate(delegate);
    auto* bar = new QHBoxLayout;
    bar->addWidget(Button5);
    bar->addWidget(new QLabel(QStringLiteral("打折："), GroupBox2));
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(QStringLiteral("抹零："), GroupBox2));
    bar->addWidget(Edit7);
    bar->addWidget(new QLabel(QStringLiteral("折后金额："), GroupBox2));
    bar->addWidget(Label30);
    bar->addStretch();
    auto* lines = new QVBoxLayout(GroupBox2);
    lines->addLayout(bar);
    lines->addWidget(DBGridEh1, 1);

    se1 = named(new QSpinBox(GroupBox1), "se1");
    se1->setRange(1, 99);
    se1->setValue(1);
    Button2 = NewButton(GroupBox1, QStringLiteral("打印"), "Button2");
    Button1 = NewButton(GroupBox1, QStringLiteral("保存(F1)"), "Button1");
    Button8 = NewButton(GroupBox1, QStringLiteral("复制到剪贴板"), "Button8");
    Button4 = NewButton(GroupBox1, QStringLiteral("结账F5"), "Button4");
    Button3 = NewButton(GroupBox1, QStringLiteral("退出(ESC)"), "Button3");
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    // The memo is never shown; it only holds the clipboard text on its way out.
    Memo1->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("打印份数"), GroupBox1));
    buttons->addWidget(se1);
    buttons->addStretch();
    for (QPushButton* b : {Button2, Button1, Button8, Button4, Button3}) buttons->addWidget(b);
    auto* shopping = new QVBoxLayout(GroupBox1);
    auto* split = new QHBoxLayout;
    split->addWidget(Panel3, 2);
    split->addWidget(GroupBox2, 3);
    shopping->addLayout(split, 1);
    shopping->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Panel2, 2);
    layout->addWidget(GroupBox1, 5);
    resize(1000, 680);

    connect(ListView1, &QListWidget::itemClicked, this, &TFdingdan_xiugai::ListView1Click);
    connect(ListView2, &TItemListView::activated, this, &TFdingdan_xiugai::ListView2DblClick);
    // The item list has two views, for the table and the icons, and both need the same menu. The
    // requested position is in viewport coordinates, so it is mapped from the viewport rather than
    // from the view.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(ListView2->ReportView),
                                 static_cast<QAbstractItemView*>(ListView2->IconView)}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& p) { PopupMenu1->popup(v->viewport()->mapToGlobal(p)); });
    }
    connect(N1, &QAction::triggered, this, &TFdingdan_xiugai::N1Click);
    connect(N2, &QAction::triggered, this, &TFdingdan_xiugai::N2Click);
    connect(Button5, &QPushButton::clicked, this, &TFdingdan_xiugai::Button5Click);
    // Typing in either box renews the amount due at once; load blocks these signals while it fills
    // them.
    connect(Edit1, &QLineEdit::textChanged, this, &TFdingdan_xiugai::Recount);
    connect(Edit7, &QLineEdit::textChanged, this, &TFdingdan_xiugai::Recount);
    connect(Button1, &QPushButton::clicked, this, &TFdingdan_xiugai::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFdingdan_xiugai::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFdingdan_xiugai::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFdingdan_xiugai::Button4Click);
    connect(Button8, &QPushButton::clicked, this, &TFdingdan_xiugai::Button8Click);
}

// ---- Loading -----------------------------------------------------------------------------------

void TFdingdan_xiugai::FormShow() {
    Order.Cart.Connection = &DM->ADObendi;
    ListView2->applyStyleSetting();
    load();
    Recount();
}

// Fills the whole window from the order whose number is in Label18. The form is reused between
// orders, so each control must be set or cleared here, or it would show the previous order's
// value.
void TFdingdan_xiugai::load() {
    TADOConnection& db = DM->ADOConnection1;
    TADOConnection& local = DM->ADObendi;
    const QString orderNo = Label18->text();
    // The whole table is emptied, not just this order's rows, so it holds the lines of one order
    // at a time.
    local.Execute(QStringLiteral("delete from 订单修改临时表"));

    // The header.
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select * from 消费主表 where 流水号 = :流水号"));
    q.ParamByName(QStringLiteral("流水号")) = orderNo;
    q.Open();
    // The lambda reads the current row of q, and q is reused for the categories and tastes further
    // down, so header fields must be read before that.
    auto field = [&q](const char* name) { return q.FieldByName(QString::fromUtf8(name)); };
    Com_dz->setCurrentText(field("地址").AsString());
    Edit9->setText(field("电话").AsString());
    ComboBox6->setCurrentText(field("会员姓名").AsString());
    Label14->setText(field("客户自动编号").AsString());
    Label13->setText(field("总流水号").AsString());
    // The stored value is kept as it was read, beside the text shown in the label, so that saving
    // passes on the original and not a reparsed text. Without an order it is null.
    called_ = q.IsEmpty() ? QVariant() : field("时间").Value();
    company_ = field("客户单位").AsString();
    Label10->setText(Clock::asText(called_).toString());
    const QDateTime deliveryDate = field("送餐日期").AsDateTime();
    dp1->setDate(deliveryDate.isValid() ? deliveryDate.date() : Clock::today());
    // The time may come back as a time value or as text: first the value is tried, then the text
    // in the program's time format, and at last midnight is used. A missing date becomes today.
    QTime deliveryTime = field("送餐时间").AsDateTime().time();
    if (!deliveryTime.isValid())
        deliveryTime = QTime::fromString(field("送餐时间").AsString(), QLatin1String(Clock::TimeFormat));
    dp2->setTime(deliveryTime.isValid() ? deliveryTime : QTime(0, 0));
    // The loaded header supplies neither the delivery person nor the dispatch remark, so both are
    // cleared; otherwise the previous order's texts would print on this receipt.
    ComboBox1->setCurrentText(QString());
    ComboBox7->setCurrentText(QString());
    {
        // Blocked because each setText would run Recount against lines that do not belong to this
        // order yet; FormShow counts afterwards. Empty stored values become 0 and 10, the texts
        // the boxes are created with.
        const QSignalBlocker a(Edit1), b(Edit7);
        const QString writeOff = field("抹零").AsString();
        Edit7->setText(writeOff.isEmpty() ? QStringLiteral("0") : field("抹零").AsCurrency().toString());
        const QString rate = field("打折比率").AsString().trimmed();
        Edit1->setText(rate.isEmpty() ? QStringLiteral("10") : rate);
    }

    // The lines, copied into the working table in one statement.
    TADOQuery stored(&db);
    stored.setSQL(QStringLiteral(
        "select 消费项目, 消费数量, 单价, 金额, 提成, 口味 from 消费详细 where 流水号 = :流水号 order by id"));
    stored.ParamByName(QStringLiteral("流水号")) = orderNo;
    stored.Open();
    QStringList rows;
    QVariantHash params{{QStringLiteral("单据"), orderNo}};
    int i = 0;
    for (stored.First(); !stored.Eof(); stored.Next(), ++i) {
        const QString n = QString::number(i);
        // arg replaces every %1 with the same index, so each line gets its own set of parameters:
        // the second line uses :名称1, :数量1 and so on, while :单据 is shared by all rows.
        rows << QStringLiteral("(:单据, :名称%1, :数量%1, :单价%1, :金额%1, :提成%1, :口味%1)").arg(n);
        params.insert(QStringLiteral("名称") + n, stored.FieldByName(QStringLiteral("消费项目")).AsString());
        // The pairs join a parameter name to the stored column it is read from; only the quantity
        // differs, going from 消费数量 to 数量. All four are read as Currency.
        for (const auto& [param, column] : {std::pair{"数量", "消费数量"}, std::pair{"单价", "单价"},
                                            std::pair{"金额", "金额"}, std::pair{"提成", "提成"}})
            params.insert(QString::fromUtf8(param) + n,
                          QVariant::fromValue(stored.FieldByName(QString::fromUtf8(column)).AsCurrency()));
        params.insert(QStringLiteral("口味") + n, stored.FieldByName(QStringLiteral("口味")).AsString());
    }
    // An order without lines skips the insert, since a values list with no rows is not valid SQL.
    if (!rows.isEmpty())
        local.Execute(
            QStringLiteral("insert into 订单修改临时表 (单据编号, 产品名称, 数量, 单价, 应付货款, 提成, 口味) "
                           "values ") +
                rows.join(QStringLiteral(", ")),
            params);
    // The key must equal the number the rows were just inserted under and be set before the cart
    // is reopened.
    Order.CartKey = orderNo;
    Order.reopen();
    if (DBGridEh1->DataSet() != &Order.Cart) DBGridEh1->setDataSet(&Order.Cart);

    // The customer's area, company and remark.
    TADOQuery customer(&db);
    customer.setSQL(QStringLiteral("select 客户地区, 客户单位, 客户备注 from 会员卡表 where id = :id"));
    // An empty or non-numeric customer number becomes 0 here. The company shown in Edit4 comes
    // from this customer record and goes on the receipt, while company_ keeps the order's own and
    // goes with the saved fields.
    customer.ParamByName(QStringLiteral("id")) = Label14->text().toLongLong();
    customer.Open();
    ComboBox4->setCurrentText(customer.FieldByName(QStringLiteral("客户地区")).AsString());
    Edit4->setText(customer.FieldByName(QStringLiteral("客户单位")).AsString());
    ComboBoxkhbz->setCurrentText(customer.FieldByName(QStringLiteral("客户备注")).AsString());

    fillItems(kNoIngredients, {}, QStringLiteral("项目名称"));
    ListView1->clear();
    ListView1->addItem(kAll);
    q.setSQL(QStringLiteral("select 类别 from 美容类别 order by id"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ListView1->addItem(q.FieldByName(QStringLiteral("类别")).AsString());
    // The cast holds because build installs a LineDelegate on this grid. The pick list is emptied
    // first, or the tastes would double at the second opening.
    auto* delegate = static_cast<LineDelegate*>(DBGridEh1->itemDelegate());
    delegate->pickList.clear();
    q.setSQL(QStringLiteral("select 口味 from 口味 order by id"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) delegate->pickList << q.FieldByName(QStringLiteral("口味")).AsString();
}

// ---- Items -------------------------------------------------------------------------------------

void TFdingdan_xiugai::fillItems(const QString& where, const QVariantHash& params, const QString& order) {
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral("select * from 服务项目") + where + QStringLiteral(" order by ") + order);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.ParamByName(it.key()) = it.value();
    q.Open();
    ListView2->FillItems(q);
}

void TFdingdan_xiugai::ListView1Click() {
    QListWidgetItem* item = ListView1->currentItem();
    if (!item) return;
    try {
        // The first entry stands for the whole list without ingredients and room fee. A category
        // is matched by its name alone, so choosing 配料 itself does list the ingredients.
        if (item->text() == kAll)
            fillItems(kNoIngredients, {}, QStringLiteral("id"));
        else
            fillItems(QStringLiteral(" where 项目类别 = :类别"), {{QStringLiteral("类别"), item->text()}},
                      QStringLiteral("id"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFdingdan_xiugai::ListView2DblClick() {
    const int row = ListView2->Selected();
    // A negative row means that no item is selected.
    if (row < 0) return;
    try {
        Order.addItem(DM->ADOConnection1, ListView2->SubItem(row, kIdSubItem).toLongLong());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    Recount();
}

void TFdingdan_xiugai::N1Click() { ListView2->switchStyleSetting(kIconStyle, kListStyle); }
void TFdingdan_xiugai::N2Click() { ListView2->switchStyleSetting(kListStyle, kIconStyle); }

// ---- Working lines -----------------------------------------------------------------------------

void TFdingdan_xiugai::Button5Click() {
    DBGridEh1->syncCursor();
    if (!Order.Cart.Active() || Order.Cart.IsEmpty()) return;
    try {
        Order.deleteLine(Order.Cart.RecNo() - 1);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    Recount();
}

// Applies one edited cell to the working line. A taste goes to Order, a product name is posted
// directly, and a quantity or price goes through setLine, which can refuse it with a message.
// Recount runs in every case once the row is valid, also after a refusal or an error.
void TFdingdan_xiugai::LineEdited(int row, const QString& field, const QString& text) {
    if (row < 0 || row >= Order.Cart.RecordCount()) return;
    try {
        if (field == QStringLiteral("口味")) {
            Order.setTaste(row, text);
        } else if (field == QStringLiteral("产品名称")) {
            Order.Cart.setRecNo(row + 1);
            Order.Cart.Edit();
            Order.Cart.FieldByName(field) = text;
            Order.Cart.Post();
        } else {
            Order.Cart.setRecNo(row + 1);
            // setLine needs both numbers, so the one not edited is read from the row: typing 3 as
            // the quantity of a line priced 12 passes 3 and 12.
            const QString quantity =
                field == QStringLiteral("数量") ? text : Order.Cart.FieldByName(QStringLiteral("数量")).AsString();
            const QString price =
                field == QStringLiteral("单价") ? text : Order.Cart.FieldByName(QStringLiteral("单价")).AsString();
            const QString refused = Order.setLine(row, quantity, price);
            if (!refused.isEmpty()) Dialogs::information(refused);
        }
    } catch (const DbError& e) {
        // A failed post would leave the row in edit, so the change is dropped before the message
        // is shown.
        Order.Cart.Cancel();
        Dialogs::error(e.message());
    }
    Recount();
}

// Takes the sum of the working lines, the discount and the write-off, and renews Label30. Receipt
// and clipboard text read the label, so a change of the lines must be followed by this call.
void TFdingdan_xiugai::Recount() { RecountTakeoutDue(Edit1, Edit7, Label30, Order.sum()); }

// Returns copies of the working lines with the quantity turned into Currency, so that saving,
// printing and copying all start from the same form of the value.
QList<QVariantMap> TFdingdan_xiugai::lines() const {
    QList<QVariantMap> out = Order.lines();
    for (QVariantMap& line : out)
        line.insert(QStringLiteral("数量"),
                    QVariant::fromValue(Currency::fromVariant(line.value(QStringLiteral("数量")))));
    return out;
}

// ---- Save, print, copy, close ------------------------------------------------------------------

EditedTakeoutOrder TFdingdan_xiugai::Fields() const {
    EditedTakeoutOrder f;
    f.orderNo = Label18->text();
    f.running = Label13->text().toLongLong();
    f.called = called_;
    f.company = company_;
    f.customerId = Label14->text();
    f.name = ComboBox6->currentText();
    f.address = Com_dz->currentText();
    f.phone = Edit9->text();
    f.district = ComboBox4->currentText();
    f.rate = Edit1->text();
    f.writeOff = Edit7->text();
    f.deliveryDate = dp1->date();
    f.deliveryTime = dp2->time();
    return f;
}

// Returns true only when the order was stored; otherwise the user has been told why and the window
// stays as it was. The caller decides whether the customer's record is updated along with the
// order.
bool TFdingdan_xiugai::save(bool updateCustomer) {
    // A cell still being edited is posted first, so that its value takes part in the recount, the
    // checks and the save.
    PostGridEdit(DBGridEh1);
    Recount();
    EditedTakeoutOrder fields = Fields();
    fields.updateCustomer = updateCustomer;
    const QList<QVariantMap> working = lines();
    // The checks run before the database is touched; an empty text means that nothing was refused.
    const QString refused = EditedOrderRefusal(fields, working);
    if (!refused.isEmpty()) {
        Dialogs::information(refused);
        return false;
    }
    try {
        // Gone means the order could not be saved because it is no longer there, which is reported
        // apart from a database error.
        if (SaveEditedTakeoutOrder(DM->ADOConnection1, fields, working) == EditedOrderSave::Gone) {
            Dialogs::information(kEditedOrderGone);
            return false;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    return true;
}

void TFdingdan_xiugai::Button1Click() {
    // F1 calls this directly, past the button's own disabled state, so the state is checked here.
    // After a save GroupBox1 is disabled and the button with it, which stops a second save.
    if (Paid || !Button1->isEnabled()) return;
    if (!save(true)) return;
    Dialogs::information(QStringLiteral("库存清除完毕"));
    Button2->setEnabled(true);
    Button5->setEnabled(false);
    GroupBox1->setEnabled(false);
    Panel2->setEnabled(false);
    // Printing is called as a method, so it works although the group holding the button has just
    // been disabled. Any output mode but 不打印 prints.
    if (PrintOutputMode != QStringLiteral("不打印")) Button2Click();
    Close();
}

void TFdingdan_xiugai::Button4Click() {
    if (Paid || !Button4->isEnabled()) return;
    // Settling stores the order first, without updating the customer, and goes no further when the
    // save fails.
    if (!save(false)) return;
    // The editor is modal, so it is closed before the payment window opens; beside it that window
    // would take no input.
    Close();
    if (!shoukuan) return;
    shoukuan->Edit1->setText(ComboBox6->currentText());
    // The bill number is set before the window is shown. A window already open is reloaded by
    // calling FormShow directly, so that it leaves the bill it was showing.
    shoukuan->BillNo = Label18->text();
    if (shoukuan->isVisible()) shoukuan->FormShow();  // already open: this order
    shoukuan->Show();
}

// Takes a snapshot of the controls and working lines, so later edits do not reach a receipt being
// printed. The amount is the text of Label30 and is as current as the last Recount.
TakeoutReceipt TFdingdan_xiugai::Receipt() const {
    TakeoutReceipt r;
    r.lines = lines();
    r.orderNo = Label18->text();
    r.deliveryTime = dp1->date().toString(QLatin1String(Clock::DateFormat)) + u' ' +
                     dp2->time().toString(QLatin1String(Clock::TimeFormat));
    r.deliveryPerson = ComboBox1->currentText();
    r.customerName = ComboBox6->currentText();
    r.phone = Edit9->text();
    r.address = Com_dz->currentText();
    r.company = Edit4->text();
    r.amountDue = Label30->text();
    r.customerRemark = ComboBoxkhbz->currentText();
    r.dispatchRemark = ComboBox7->currentText();
    r.copies = se1->value();
    return r;
}

void TFdingdan_xiugai::Button2Click() {
    // Posts the open cell first, so the receipt shows what the user sees in the grid. The order is
    // not saved by printing.
    PostGridEdit(DBGridEh1);
    PrintTakeoutReceipts(Receipt());
}

// Builds one line of text with the dishes run together without separators. Two lines whose
// quantities read 2 and 1, with 45 due, give 姓名/电话/地址[茶2份饭1份]总计:45元, the first three being the
// customer's own values.
QString TFdingdan_xiugai::ClipboardText() const {
    QString items;
    for (const QVariantMap& line : lines())
        items += line.value(QStringLiteral("产品名称")).toString() +
                 Currency::fromVariant(line.value(QStringLiteral("数量"))).toString() + QStringLiteral("份");
    return ComboBox6->currentText() + u'/' + Edit9->text() + u'/' + Com_dz->currentText() + u'[' + items +
           QStringLiteral("]总计:") + Label30->text() + QStringLiteral("元");
}

void TFdingdan_xiugai::Button8Click() {
    PostGridEdit(DBGridEh1);
    Memo1->setPlainText(ClipboardText());
    QGuiApplication::clipboard()->setText(Memo1->toPlainText());
    Dialogs::information(QStringLiteral("复制成功"));
}

void TFdingdan_xiugai::Button3Click() { Close(); }

// The keys call the same methods as the buttons, which check for themselves whether the order is
// paid or the button disabled. Other keys go on to the base form.
void TFdingdan_xiugai::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Button1Click();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        Button4Click();
        return;
    }
    TForm::keyPressEvent(event);  // Esc closes
}

// The way into the editor: the number must be in Label18 before the form is shown, because loading
// reads it from there. Without a form the call does nothing.
void OpenTakeoutOrderEditor(const QString& orderNo, bool paid) {
    TFdingdan_xiugai* w = Fdingdan_xiugai;
    if (!w) return;
    w->Label18->setText(orderNo);
    w->Paid = paid;
    // Every opening sets the state of every control, whatever the previous opening or its
    // save left: printing, copying and closing are always there; a paid order is read-only.
    for (QWidget* c : std::initializer_list<QWidget*>{w->GroupBox1, w->Button2, w->Button8, w->Button3, w->se1})
        c->setEnabled(true);
    // GroupBox1 itself stays enabled for a paid order, since a disabled parent would also disable
    // printing, copying and closing; only the parts that change the order are switched off.
    for (QWidget* c :
         std::initializer_list<QWidget*>{w->Button1, w->Button4, w->Button5, w->GroupBox2, w->Panel3, w->Panel2})
        c->setEnabled(!paid);
    if (paid)
        Dialogs::information(QStringLiteral("该定单已经发货完毕，无法修改该定单内容，如果想修改内容，请另外开单！！"));
    w->ShowModal();
}
