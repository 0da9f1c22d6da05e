/*
 * Edits the working lines of one bill, kept in 临时点单 on the ADObendi connection, while items,
 * categories and tastes are read through ADOConnection1. BillNo and TagNo must be set before the
 * window is shown, because FormShow ends in OpenLines, which selects the lines of BillNo. Adding,
 * deleting, gift switching and re-counting each write to the table and then read ADOQuery1 again,
 * so the grid shows what is stored. ADOQuery1AfterScroll keeps the caption of Button3 in step with
 * the current line, and Button3Click takes its direction from that caption.
 */
#include "Uzengjia_zhangdan.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "SettledBill.h"
#include "Udm.h"
#include "Uxiaofei.h"
#include "Uxuanze_jishi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

FormRef<TFzengjia_zhangdan> Fzengjia_zhangdan;

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
// These two captions also serve as state: Button3Click compares the button's text with kGive to
// decide between giving and taking back. Changing the caption anywhere without these constants
// would break that choice.
const QString kGive = QStringLiteral("赠菜");
const QString kTakeBack = QStringLiteral("不赠");
constexpr int kNameItem = 4;  // the sub-item holding 项目名称

// Wraps an amount for use as an SQL parameter; fromValue keeps the Currency type inside the
// variant instead of turning it into a floating-point number.
QVariant money(Currency c) { return QVariant::fromValue(c); }

// The quantity column hands the typed text to the window, which checks it and re-counts the
// line.
class QuantityDelegate : public QStyledItemDelegate {
public:
    // The parent, the grid, deletes the delegate; owner_ is only borrowed and has to be the window
    // that holds that grid.
    QuantityDelegate(TFzengjia_zhangdan* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        // Model and index are left unused on purpose: nothing is written to the cell here. The
        // window works on the grid's current line and re-reads the data after a successful write,
        // so a refused text leaves the stored quantity in place.
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) owner_->ADOQuery1QuantityChange(edit->text());
    }

private:
    TFzengjia_zhangdan* owner_;
};

}  // namespace

TFzengjia_zhangdan::TFzengjia_zhangdan(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFzengjia_zhangdan::build() {
    setObjectName(QStringLiteral("Fzengjia_zhangdan"));
    setWindowTitle(QStringLiteral("增加账单"));
    ListView1 = named(new TItemListView({QStringLiteral("项目名称"), QStringLiteral("当前库存"), QStringLiteral("单价"),
                                         QStringLiteral("编码"), QStringLiteral("拼音")},
                                        5, this),
                      "ListView1");
    Label1 = named(new QLabel(QStringLiteral("拼音及编码"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label2 = named(new QLabel(QStringLiteral("菜品分类"), this), "Label2");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    Label3 = named(new QLabel(QStringLiteral("消费数量"), this), "Label3");
    Edit2 = named(new QLineEdit(QStringLiteral("1"), this), "Edit2");
    Button1 = NewButton(this, QStringLiteral("添加>>"), "Button1");
    Button2 = NewButton(this, QStringLiteral("删菜"), "Button2");
    Button3 = NewButton(this, kGive, "Button3");
    Button4 = NewButton(this, QStringLiteral("结束"), "Button4");

    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setToolTip(QStringLiteral("新点的单可以立即修改数量，老单不能修改数量"));
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{GridColumn(QStringLiteral("消费项目")),
                               GridColumn(QStringLiteral("口味"), QString(), false),
                               GridColumn(QStringLiteral("消费数量"), QStringLiteral("数量"), false),
                               GridColumn(QStringLiteral("单价")),
                               GridColumn(QStringLiteral("金额")),
                               GridColumn(QStringLiteral("技师")),
                               GridColumn(QStringLiteral("参与打折"), QStringLiteral("打折"))};
    // Columns are counted from 0 in the list above: 4 is 金额, which gets the footer sum, and 2,
    // used for the delegate below, is 消费数量. Reordering the list means changing both numbers.
    columns[4].FooterSum = true;
    DBGridEh1->setColumns(columns);
    DBGridEh1->setItemDelegateForColumn(2, new QuantityDelegate(this, DBGridEh1));
    ADOQuery1.setEditTable(QStringLiteral("临时点单"));

    auto* entry = new QGridLayout;
    entry->addWidget(Label1, 0, 0);
    entry->addWidget(Edit1, 0, 1);
    entry->addWidget(Label2, 1, 0);
    entry->addWidget(ComboBox1, 1, 1);
    entry->addWidget(Label3, 2, 0);
    entry->addWidget(Edit2, 2, 1);
    entry->addWidget(Button1, 0, 2, 3, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(ListView1, 1);
    left->addLayout(entry);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button2, Button3, Button4}) buttons->addWidget(b);
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("消费清单"), this));
    right->addWidget(DBGridEh1, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
    resize(900, 560);

    connect(ListView1, &TItemListView::activated, this, &TFzengjia_zhangdan::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TFzengjia_zhangdan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFzengjia_zhangdan::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFzengjia_zhangdan::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFzengjia_zhangdan::Button4Click);
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFzengjia_zhangdan::ADOQuery1AfterScroll);
}

void TFzengjia_zhangdan::FormShow() {
    Edit2->setText(QStringLiteral("1"));
    ListView1->applyStyleSetting();
    TADOConnection& db = DM->ADOConnection1;
    TADOQuery items(&db);
    // coalesce keeps items that have no category: comparing null with '配料' gives null, not true,
    // and would drop them from the list.
    items.setSQL(
        QStringLiteral("select * from 服务项目 where coalesce(项目类别, '') <> '配料' and 项目名称 <> '房间费' "
                       "order by 项目名称"));
    items.Open();
    ListView1->FillItems(items);
    TADOQuery tastes(&db);
    tastes.setSQL(QStringLiteral("select 口味 from 口味 order by id"));
    tastes.Open();
    QStringList list;
    for (tastes.First(); !tastes.Eof(); tastes.Next()) list << tastes.FieldByName(QStringLiteral("口味")).AsString();
    // The taste list is reloaded at each showing, and its column is found by field name, so this
    // line does not depend on the column order.
    DBGridEh1->Columns[DBGridEh1->columnOf(QStringLiteral("口味"))].PickList = list;
    OpenLines();
}

// Posts a cell edit that is still open, so that closing the window does not leave it behind.
void TFzengjia_zhangdan::FormClose() { PostGridEdit(DBGridEh1); }

// Runs at each showing and after each added line. The connection is set here because the
// constructor gives the query none. Ordering by id puts the newest line at the end, which
// Button1Click relies on when it moves to the last row.
void TFzengjia_zhangdan::OpenLines() {
    ADOQuery1.Connection = &DM->ADObendi;
    ADOQuery1.setSQL(QStringLiteral("select * from 临时点单 where 流水号 = :流水号 order by id"));
    ADOQuery1.ParamByName(QStringLiteral("流水号")) = BillNo;
    ADOQuery1.Open();
    // The grid is bound on the first opening only; later calls reopen the same dataset object and
    // leave the binding alone.
    if (DBGridEh1->DataSet() != &ADOQuery1) DBGridEh1->setDataSet(&ADOQuery1);
    // Called directly because reopening may leave the grid on the same row number, in which case
    // no row change would be signalled and the gift caption could be out of date.
    ADOQuery1AfterScroll();
}

// Checks everything before the single insert: with no selection, an invalid quantity, an item that
// is no longer found or no technician chosen, it returns and nothing is written.
void TFzengjia_zhangdan::Button1Click() {
    const int selected = ListView1->Selected();
    if (selected < 0) return;
    const auto quantity = SettledBillEdit::parseQuantity(Edit2->text());
    if (!quantity) {
        Dialogs::information(QStringLiteral("数量必须是大于0的数字"));
        return;
    }
    const QString name = ListView1->SubItem(selected, kNameItem);
    try {
        TADOConnection& db = DM->ADOConnection1;
        TADOQuery item(&db);
        // The list supplies only the name; price, cost, code and category are read afresh, so the
        // added line carries the item's present values even if they changed after the list was
        // filled.
        item.setSQL(QStringLiteral("select * from 服务项目 where 项目名称 = :名称"));
        item.ParamByName(QStringLiteral("名称")) = name;
        item.Open();
        if (item.IsEmpty()) return;
        TADOQuery category(&db);
        // If a category name occurs more than once, the row with the lowest id decides. The row
        // limit comes from the connection's dialect because its syntax differs between databases.
        category.setSQL(
            QStringLiteral("select 是否参与打折, 是否需要服务生 from 美容类别 where 类别 = :类别 order by id") +
            db.dialect().limit(1));
        category.ParamByName(QStringLiteral("类别")) = item.FieldByName(QStringLiteral("项目类别")).AsString();
        category.Open();
        // Yields empty text when the item's category has no row. Such an item asks for no
        // technician and, since only 否 switches the discount off, is stored with 参与打折 as 是.
        auto categoryField = [&](const char* field) {
            return category.IsEmpty() ? QString() : category.FieldByName(QString::fromUtf8(field)).AsString();
        };
        QString technician;
        Currency perUnit;
        if (categoryField("是否需要服务生") == QStringLiteral("需要")) {
            xuanze_jishi->ShowModal();
            technician = xuanze_jishi->ChosenName;
            // An empty name means no technician was picked, and the whole addition is dropped, as
            // this category may not have a line without one.
            if (technician.isEmpty()) return;
            // The commission is looked up for this item and technician together. Items that need
            // no technician skip this and keep the default perUnit.
            perUnit = Txiaofei::CommissionPerUnit(db, name, technician);
        }
        const Currency price = item.FieldByName(QStringLiteral("项目价格")).AsCurrency();
        // Amount, stock cost and commission are all multiplied by the quantity. With quantity 2,
        // price 30, unit cost 12 and commission 5 per unit, the line gets 金额 60, 库存金额 24 and 提成
        // 10.
        const Currency unitCost = item.FieldByName(QStringLiteral("单位成本")).AsCurrency();
        // An added line has no running number yet (null, never empty text): the save gives it
        // the bill's.
        DM->ADObendi.Execute(
            QStringLiteral(
                "insert into 临时点单 (手牌号, 流水号, 消费项目, 单价, 消费数量, 金额, 技师, 主牌, 退菜, 状态, "
                "参与打折, 项目编号, 消费日期, 库存金额, 新老, 提成) values (:手牌号, :流水号, :项目, :单价, "
                ":数量, :金额, :技师, '', '否', '即起', :打折, :编号, :日期, :库存金额, '老单', :提成)"),
            {{QStringLiteral("手牌号"), TagNo},
             {QStringLiteral("流水号"), BillNo},
             {QStringLiteral("项目"), name},
             {QStringLiteral("单价"), money(price)},
             {QStringLiteral("数量"), money(*quantity)},
             {QStringLiteral("金额"), money(*quantity * price)},
             {QStringLiteral("技师"), technician},
             {QStringLiteral("打折"), categoryField("是否参与打折") == kNo ? kNo : kYes},
             {QStringLiteral("编号"), item.FieldByName(QStringLiteral("项目编号")).AsString()},
             {QStringLiteral("日期"), Clock::nowText()},
             {QStringLiteral("库存金额"), money(*quantity * unitCost)},
             {QStringLiteral("提成"), money(*quantity * perUnit)}});
        OpenLines();
        // Moves to the line just added, so that the user sees it.
        ADOQuery1.Last();
        DBGridEh1->refresh();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFzengjia_zhangdan::Button2Click() {
    DBGridEh1->syncCursor();
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    try {
        // Deletes by the line's own id, since the same item can stand on a bill several times.
        DM->ADObendi.Execute(QStringLiteral("delete from 临时点单 where id = :id"),
                             {{QStringLiteral("id"), ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt()}});
        ADOQuery1.Requery();
        DBGridEh1->refresh();
        // Another line has taken the deleted one's place, possibly with a different gift state, so
        // the caption is worked out again. An empty list gives 赠菜.
        ADOQuery1AfterScroll();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFzengjia_zhangdan::Button3Click() {
    DBGridEh1->syncCursor();
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    const bool give = Button3->text() == kGive;
    // Giving sets the amount to zero; taking back restores it as unit price times quantity, for
    // example 30 * 2 = 60. This works because the update leaves 单价 and 消费数量 untouched. 库存金额 and 提成
    // also stay as they were.
    const Currency amount = give ? Currency()
                                 : ADOQuery1.FieldByName(QStringLiteral("单价")).AsCurrency() *
                                       ADOQuery1.FieldByName(QStringLiteral("消费数量")).AsCurrency();
    try {
        DM->ADObendi.Execute(QStringLiteral("update 临时点单 set 金额 = :金额, 赠单 = :赠单 where id = :id"),
                             {{QStringLiteral("金额"), money(amount)},
                              {QStringLiteral("赠单"), give ? kYes : kNo},
                              {QStringLiteral("id"), ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt()}});
        ADOQuery1.Requery();
        DBGridEh1->refresh();
        // The row has not moved but its 赠单 has changed, so no row signal would switch the caption;
        // without this call the next press would repeat the same direction.
        ADOQuery1AfterScroll();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFzengjia_zhangdan::Button4Click() { Close(); }

void TFzengjia_zhangdan::ADOQuery1AfterScroll() {
    DBGridEh1->syncCursor();
    // Without a current record the field is not read and the button offers 赠菜. Any value of 赠单
    // other than 是 counts as no gift, which covers lines added by Button1Click, whose insert does
    // not set that field.
    const bool gift = ADOQuery1.Active() && !ADOQuery1.IsEmpty() && ADOQuery1.RecNo() > 0 &&
                      ADOQuery1.FieldByName(QStringLiteral("赠单")).AsString() == kYes;
    Button3->setText(gift ? kTakeBack : kGive);
}

// Called by the delegate when a typed quantity is committed. It acts on the grid's current line
// and reports a refusal to the user without writing.
void TFzengjia_zhangdan::ADOQuery1QuantityChange(const QString& text) {
    DBGridEh1->syncCursor();
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    // The whole current row is taken as a map, which serves both the check for a returned line and
    // the re-count.
    const QVariantMap line = SettledBillEdit::row(ADOQuery1);
    if (SettledBillEdit::isReturn(line)) {
        Dialogs::information(QStringLiteral("退菜记录不能修改数量"));
        return;
    }
    // The same parser as in Button1Click, so a typed quantity obeys the same rule as an added one:
    // a number greater than 0.
    const auto quantity = SettledBillEdit::parseQuantity(text);
    if (!quantity) {
        Dialogs::information(QStringLiteral("数量必须是大于0的数字"));
        return;
    }
    try {
        SettledBillEdit::writeRecount(DM->ADObendi, line, *quantity, true);
        ADOQuery1.Requery();
        DBGridEh1->refresh();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
