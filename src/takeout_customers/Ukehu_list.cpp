/*
 * Lists the card table in a grid and lets the user search, add, edit, delete and export customers,
 * or pick one for another window. One dataset, ADOQuery1, feeds the grid, the count line, the
 * search boxes and the export, and the add/edit window works on it through a pointer, so its state
 * and cursor position are shared by nearly all methods. Methods that act on the selected row
 * therefore call syncCursor before they touch the fields. When an opener has set PickMode, a
 * double-click copies the columns of that mode into a CustomerPick, reports it through OnPicked
 * and closes the list.
 */
#include "Ukehu_list.h"

#include "Clock.h"
#include "Currency.h"
#include "Dialogs.h"
#include "FormHelpers.h"
#include "MemberCards.h"
#include "Udm.h"
#include "Ukehu_add.h"
#include "XlsxWriter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Tkehu_list> kehu_list;

namespace {
// These texts are compared exactly with the PickMode that an opener assigns. A mode with any other
// spelling gets no columns from PickColumns, and a double-click then does nothing.
const QString kSale = QStringLiteral("销售");
const QString kSale2 = QStringLiteral("销售2");
const QString kPoints = QStringLiteral("积分兑换");
const QString kReservation = QStringLiteral("手工预定");
const QString kStoredGoods = QStringLiteral("存茶添加");

// Where each column of a pick goes.
struct PickField {
    const char16_t* column;
    QString CustomerPick::*field;
};
// Pairs a database column with the CustomerPick member it fills. A column named in PickColumns but
// absent from this table would be left out of the pick without any message.
const PickField kPickFields[] = {
    {u"id", &CustomerPick::CustomerId},       {u"姓名", &CustomerPick::Name},
    {u"联系电话", &CustomerPick::Phone},      {u"联系地址", &CustomerPick::Address},
    {u"客户地区", &CustomerPick::District},   {u"客户备注", &CustomerPick::Note},
    {u"职位", &CustomerPick::Position},       {u"客户单位", &CustomerPick::Company},
    {u"会员卡类型", &CustomerPick::CardType}, {u"卡号", &CustomerPick::CardNo},
    {u"当前积分", &CustomerPick::Points},
};
}  // namespace

// DM may still be null when the form is constructed, hence the test; FormShow sets the connection
// again before the first query.
Tkehu_list::Tkehu_list(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void Tkehu_list::build() {
    setObjectName(QStringLiteral("kehu_list"));
    setWindowTitle(QStringLiteral("客户资料"));
    Label1 = named(new QLabel(QStringLiteral("客户姓名"), this), "Label1");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    Label2 = named(new QLabel(QStringLiteral("客户电话"), this), "Label2");
    ComboBox2 = named(new QComboBox(this), "ComboBox2");
    for (QComboBox* box : {ComboBox1, ComboBox2}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(12);
    }
    Button1 = named(new QPushButton(QStringLiteral("查询"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("新建"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("修改"), this), "Button3");
    Button4 = named(new QPushButton(QStringLiteral("删除"), this), "Button4");
    Button5 = named(new QPushButton(QStringLiteral("导出至excel文件"), this), "Button5");
    Button6 = named(new QPushButton(QStringLiteral("退出"), this), "Button6");
    Button7 = named(new QPushButton(QStringLiteral("从EXCEL导入客户"), this), "Button7");
    Button8 = named(new QPushButton(QStringLiteral("导入说明"), this), "Button8");
    Button7->hide();  // the customer import is not offered
    Button8->hide();
    Label3 = named(new QLabel(this), "Label3");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->FooterRow = true;

    QVector<TColumnEh> cols;
    for (const char16_t* f :
         {u"会员卡类型", u"卡号", u"姓名", u"性别", u"职位", u"联系电话", u"出生日期", u"支付金额", u"储值金额",
          u"当前积分", u"折扣率", u"身份证号", u"客户单位", u"联系地址", u"客户地区", u"客户备注", u"办卡人"}) {
        TColumnEh c;
        c.FieldName = QString::fromUtf16(f);
        // Only the caption changes: the column still reads 储值金额 but is headed 账户余额.
        c.Title = c.FieldName == QStringLiteral("储值金额") ? QStringLiteral("账户余额") : c.FieldName;
        c.ReadOnly = true;
        // The two money columns and the points are totalled in the footer row switched on above.
        c.FooterSum = c.FieldName == QStringLiteral("支付金额") || c.FieldName == QStringLiteral("储值金额") ||
                      c.FieldName == QStringLiteral("当前积分");
        cols << c;
    }
    DBGridEh1->setColumns(cols);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(ComboBox1);
    top->addWidget(Label2);
    top->addWidget(ComboBox2);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, Button7, Button8, Button6}) top->addWidget(b);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label3);
    layout->addWidget(DBGridEh1, 1);
    resize(900, 560);  // a page of customers, also as the chooser

    connect(Button1, &QPushButton::clicked, this, &Tkehu_list::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tkehu_list::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tkehu_list::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tkehu_list::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tkehu_list::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Tkehu_list::Button6Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &Tkehu_list::DBGridEh1DblClick);
    connect(DBGridEh1, &TDBGridEh::TitleClick, this, &Tkehu_list::DBGridEh1TitleClick);
}

// The order of the names does not matter to the pick, which only asks whether a column is
// contained. An empty result means that the list is not acting as a chooser.
QStringList Tkehu_list::PickColumns(const QString& mode) {
    if (mode == kSale) return {"客户地区", "姓名", "联系地址", "联系电话", "客户备注", "id"};
    if (mode == kSale2) return {"客户地区", "姓名", "职位", "联系地址", "联系电话", "id", "客户单位", "客户备注"};
    if (mode == kPoints) return {"会员卡类型", "卡号", "姓名", "客户单位", "联系地址", "联系电话", "id", "当前积分"};
    if (mode == kReservation) return {"姓名", "联系电话", "id"};
    if (mode == kStoredGoods) return {"id", "姓名", "联系电话"};
    return {};
}

void Tkehu_list::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    setWindowState(windowState() | Qt::WindowMaximized);
    // Birthdays of this year, for the birthday reminder.
    DM->ADOConnection1.Execute(QStringLiteral("update 会员卡表 set 生日3 = cast(:年 as text) || 生日2"),
                               {{QStringLiteral("年"), QString::number(Clock::today().year()) + u'-'}});
    openList(QString(), {});
    // Has to follow openList, because the boxes are filled by walking the rows that it loaded.
    fillBoxes();
}

// `where` is empty or a complete clause with its own leading " where ". The edit table is named
// because the same query is later used for Append, Edit and Delete.
void Tkehu_list::openList(const QString& where, const QVariantHash& params) {
    ADOQuery1.setSQL(QStringLiteral("select * from 会员卡表") + where + QStringLiteral(" order by id"));
    for (auto it = params.begin(); it != params.end(); ++it) ADOQuery1.ParamByName(it.key()) = it.value();
    ADOQuery1.setEditTable(QStringLiteral("会员卡表"));
    ADOQuery1.Open();
    DBGridEh1->setDataSet(&ADOQuery1);
    DBGridEh1->refresh();
    showCount();
}

void Tkehu_list::showCount() {
    Label3->setText(QStringLiteral("查询结果：共有") + QString::number(ADOQuery1.RecordCount()) +
                    QStringLiteral("条记录符合查询条件"));
}

void Tkehu_list::fillBoxes() {
    ComboBox1->clear();
    ComboBox2->clear();
    // The blank first entry becomes the current one, so both boxes start out empty. As only
    // FormShow fills them, they go on offering the names and phones of the full list after a
    // search has narrowed the grid.
    ComboBox1->addItem(QString());
    ComboBox2->addItem(QString());
    for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
        ComboBox1->addItem(ADOQuery1.FieldByName(QStringLiteral("姓名")).AsString());
        ComboBox2->addItem(ADOQuery1.FieldByName(QStringLiteral("联系电话")).AsString());
    }
    // The loop leaves the cursor past the last row, so it is put back on the first.
    ADOQuery1.First();
}

void Tkehu_list::Button1Click() {
    const QString like = DM->ADOConnection1.dialect().likeOperator();
    try {
        // coalesce turns a missing name or phone into empty text. A like on NULL is not true, so
        // without it such customers would drop out of every search. The escape clause is repeated
        // because it belongs to one like only.
        openList(QStringLiteral(" where coalesce(姓名, '') ") + like + QStringLiteral(" :姓名") +
                     SqlDialect::likeEscape() + QStringLiteral(" and coalesce(联系电话, '') ") + like +
                     QStringLiteral(" :电话") + SqlDialect::likeEscape(),
                 {{QStringLiteral("姓名"), likeContains(ComboBox1->currentText())},
                  {QStringLiteral("电话"), likeContains(ComboBox2->currentText())}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Tkehu_list::Button2Click() {
    // The new row is opened here, before the window appears, and kehu_add is pointed at this same
    // dataset. The money fields get a zero up front so that they are not left null.
    ADOQuery1.Append();
    ADOQuery1.FieldByName(QStringLiteral("支付金额")) = QVariant::fromValue(Currency());
    ADOQuery1.FieldByName(QStringLiteral("储值金额")) = QVariant::fromValue(Currency());
    kehu_add->Customers = &ADOQuery1;
    kehu_add->Edit9->setText(QStringLiteral("0"));
    kehu_add->DateTimePicker1Change();  // 出生日期 from the picker
    kehu_add->EditExisting = 0;
    kehu_add->ShowModal();
    // ShowModal returns once the window is closed. If the row is still being inserted by then, it
    // was not saved, and Cancel discards it; otherwise the list would be stuck in insert state.
    if (ADOQuery1.state() != TADOQuery::State::Browse) ADOQuery1.Cancel();
    DBGridEh1->refresh();
    showCount();
}

void Tkehu_list::Button3Click() {
    if (ADOQuery1.IsEmpty()) {
        Dialogs::information(QStringLiteral("没有找到任何数据！！"));
        return;
    }
    // Puts the dataset on the row selected in the grid; Edit would otherwise open whichever row
    // the cursor was last on.
    DBGridEh1->syncCursor();
    ADOQuery1.Edit();
    kehu_add->Customers = &ADOQuery1;
    kehu_add->EditExisting = 1;
    kehu_add->ShowModal();
    if (ADOQuery1.state() != TADOQuery::State::Browse) ADOQuery1.Cancel();
    DBGridEh1->refresh();
}

void Tkehu_list::Button4Click() {
    if (!Dialogs::confirm(QStringLiteral("确实要删除吗？"))) return;
    if (ADOQuery1.IsEmpty()) {
        Dialogs::information(QStringLiteral("没有找到任何数据！！"));
        return;
    }
    DBGridEh1->syncCursor();
    TADOConnection& db = DM->ADOConnection1;
    try {
        const QVariantHash id{{QStringLiteral("id"), ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt()}};
        // The log entry and the deletion share one transaction, so neither is kept without the
        // other.
        db.BeginTrans();
        // The balance as stored now, not as listed: a top-up elsewhere may have changed it.
        const Currency balance =
            Currency::fromVariant(db.Scalar(QStringLiteral("select 储值金额 from 会员卡表 where id = :id"), id));
        // Copies number and name from the customer's row, so it has to run before that row is
        // deleted.
        db.Execute(QStringLiteral("insert into 会员卡删除记录 (卡号, 姓名, 储值金额, 删除时间) "
                                  "select 卡号, 姓名, :余额, :时间 from 会员卡表 where id = :id"),
                   {{QStringLiteral("余额"), balance.toString()},
                    {QStringLiteral("时间"), Clock::nowText()},
                    {QStringLiteral("id"), id.value(QStringLiteral("id"))}});
        ADOQuery1.Delete();
        db.CommitTrans();
    } catch (const DbError& e) {
        db.RollbackTrans();
        Dialogs::error(e.message());
        // The dataset may have dropped the row already while the rollback kept it in the table;
        // reading again brings the two back into line.
        ADOQuery1.Requery();
    }
    DBGridEh1->refresh();
    showCount();
}

// Exports the dataset as it stands, so after a search only the matching customers are written.
void Tkehu_list::Button5Click() { Xlsx::exportDataset(ADOQuery1, QStringLiteral("会员卡表")); }

void Tkehu_list::Button6Click() { Close(); }

void Tkehu_list::DBGridEh1DblClick() {
    const QStringList columns = PickColumns(PickMode);
    if (columns.isEmpty() || ADOQuery1.IsEmpty()) return;
    DBGridEh1->syncCursor();
    // Starts from an empty pick so that nothing from an earlier mode is left over. For "手工预定" only
    // Name, Phone and CustomerId are then filled, and Points, for example, stays empty.
    Picked = CustomerPick();
    Picked.Mode = PickMode;
    for (const PickField& f : kPickFields) {
        const QString column = QString::fromUtf16(f.column);
        if (columns.contains(column)) Picked.*(f.field) = ADOQuery1.FieldByName(column).AsString();
    }
    // Cleared before the callback runs, so a mode that the opener sets inside OnPicked is not
    // wiped afterwards. The other modes stay in force for the next double-click.
    if (PickMode == kSale || PickMode == kSale2) PickMode.clear();
    // The callback gets a local copy, which stays intact even if the opener changes Picked or
    // starts another pick. Its Mode also still holds the value that PickMode may just have lost.
    const CustomerPick pick = Picked;
    if (OnPicked) OnPicked(pick);
    if ((pick.Mode == kSale2 || pick.Mode == kPoints) && PickCaller) {
        PickCaller->raise();
        PickCaller->activateWindow();
    }
    Close();
}

void Tkehu_list::DBGridEh1TitleClick(int column) { DM->SortByTitle(DBGridEh1, column); }
