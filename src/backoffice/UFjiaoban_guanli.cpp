/*
 * Runs the hand-over of a shift: it shows the takings since the last one, lets the operator enter
 * what is handed up and what is passed down, and confirms the result. Each showing takes a
 * snapshot of the shift, kept with its time in shown_ and shownAt_; the labels, the live 交接金额 and
 * the confirmation all work from it. If the data has changed by the time of confirming, a new
 * snapshot is shown and the operator must confirm again. Further pages list the open bills, their
 * lines and past hand-overs, and up to three slips can be sent to print preview.
 */
#include "UFjiaoban_guanli.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Openers.h"
#include "PrintSpooler.h"
#include "QueryParts.h"
#include "SalesQueries.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

FormRef<TFjiaoban_guanli> Fjiaoban_guanli;

namespace {

using Report::BandKind;
using Report::HAlign;

// The captions of the hand-over slip, in print order; each value is named by its caption
// without the colon.
const char* const kSlipCaptions[] = {"前班结余：",   "现金收入：",   "挂帐金额：",   "储值卡收入：",
                                     "代金卷收入：", "信用卡收入：", "营业款总额：", "上交营业款：",
                                     "下放营业款：", "交接金额：",   "交接员工：",   "当班时间："};

// Drops the last character, so each caption must end in its colon: "前班结余：" gives "前班结余".
// HandOverSlip uses the result as placeholder and HandOverSlipData as key, so both sides must
// derive it the same way.
QString valueName(const char* caption) {
    QString s = QString::fromUtf8(caption);
    s.chop(1);
    return s;
}

// A grid column with a footer sum; the grids using it also switch FooterRow on.
TColumnEh summed(const char* field, const char* title = nullptr) {
    TColumnEh c = GridColumn(QString::fromUtf8(field), title ? QString::fromUtf8(title) : QString());
    c.FooterSum = true;
    return c;
}

// Gives nullopt for text that is not a number. The sign is left to the caller: Button1Click
// refuses negative amounts, EditChange does not test for them.
std::optional<Currency> typedAmount(const QLineEdit* edit) { return Currency::parse(edit->text().trimmed()); }

// An A4 list: a title with the handler and the period, column heads, one line per row and
// optionally a sums line. `columns`: field, head, width in mm, summed.
struct ListColumn {
    const char* field;
    const char* head;
    double widthMm;
    bool summed;
};

// Builds only the layout; the values come from listData through the bracketed names. The page is
// 210 mm wide with margins of 10, which leaves 190 mm, so the column widths passed in should add
// up to no more than that.
Report::Document listSlip(const QString& title, const std::vector<ListColumn>& columns) {
    Report::Document doc;
    doc.title = title;
    doc.font.sizePt = 8;
    Report::Page& p = doc.page;
    p.widthMm = 210;
    p.lengthMm = 297;
    p.leftMm = p.topMm = p.rightMm = p.bottomMm = 10;
    p.unitMm = Report::Millimetre;
    doc.band(BandKind::Title).height = 20;
    Report::Item& heading = doc.addText(BandKind::Title, 0, 0, 190, 8, title, HAlign::Center);
    heading.font.sizePt = 14;
    heading.font.bold = true;
    doc.addText(BandKind::Title, 0, 10, 60, 6, QStringLiteral("交班人：[交班人]"));
    doc.addText(BandKind::Title, 60, 10, 130, 6, QStringLiteral("当班时间：[当班时间]"));
    doc.band(BandKind::ColumnHeader).height = 6;
    doc.band(BandKind::Detail).height = 5;
    bool anySum = false;
    double x = 0;
    for (const ListColumn& c : columns) {
        const QString field = QString::fromUtf8(c.field);
        doc.addText(BandKind::ColumnHeader, x, 0, c.widthMm, 6, QString::fromUtf8(c.head), HAlign::Left,
                    Report::Border::Bottom);
        // The placeholder is the field name in brackets and must match a column name of the query,
        // since listData keys each row by those names.
        doc.addText(BandKind::Detail, x, 0, c.widthMm, 5, u'[' + field + u']');
        if (c.summed) {
            // The summary band gets its height with the first summed column; a list without sums
            // never sets one up.
            if (!anySum) doc.band(BandKind::Summary).height = 6;
            anySum = true;
            doc.addText(BandKind::Summary, x, 0, c.widthMm, 6, QStringLiteral("[sum:") + field + u']', HAlign::Left,
                        Report::Border::Top);
        }
        // Columns are laid side by side, each starting where the previous one ends: widths 20, 16
        // and 16 start at 0, 20 and 36.
        x += c.widthMm;
    }
    // The caption sits in the first column, so that column should not be a summed one or the two
    // texts would overlap. front() is valid here because anySum implies at least one column.
    if (anySum) doc.addText(BandKind::Summary, 0, 0, columns.front().widthMm, 6, QStringLiteral("合计："));
    return doc;
}

}  // namespace

TFjiaoban_guanli::TFjiaoban_guanli(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFjiaoban_guanli::build() {
    setObjectName(QStringLiteral("Fjiaoban_guanli"));
    setWindowTitle(QStringLiteral("交班管理"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");

    TabSheet1 = named(new QWidget(PageControl1), "TabSheet1");
    Label2 = named(new QLabel(TabSheet1), "Label2");
    GroupBox1 = named(new QGroupBox(QStringLiteral("当班营业款"), TabSheet1), "GroupBox1");
    auto* grid = new QGridLayout(GroupBox1);
    // Adds a caption and its value label as a new row at the bottom of the grid. The row number is
    // read before either is added, because adding the first one makes rowCount() grow. The order
    // of the calls is therefore the order on screen.
    auto value = [&](const char* name, const char* caption) {
        auto* l = named(new QLabel(GroupBox1), name);
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromUtf8(caption), GroupBox1), row, 0);
        grid->addWidget(l, row, 1);
        return l;
    };
    Label4 = value("Label4", "前班结余：");
    Label6 = value("Label6", "现金收入：");
    Label8 = value("Label8", "挂帐金额：");
    Label10 = value("Label10", "储值卡收入：");
    Label12 = value("Label12", "代金卷收入：");
    Label14 = value("Label14", "信用卡收入：");
    Label16 = value("Label16", "营业款总额：");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    // These rows are added between 营业款总额 and 交接金额, so the two inputs stand right above the amount
    // they change.
    for (auto [edit, caption] : {std::pair{Edit1, "上交营业款："}, std::pair{Edit2, "下放营业款："}}) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromUtf8(caption), GroupBox1), row, 0);
        grid->addWidget(edit, row, 1);
    }
    Label20 = value("Label20", "交接金额：");
    Label22 = value("Label22", "交接员工：");
    Label23 = named(new QLabel(QStringLiteral("注：挂帐金额、储值卡收入不包含在营业款总额内。"), TabSheet1), "Label23");
    CheckBox1 = named(new QCheckBox(QStringLiteral("交班记录"), TabSheet1), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("帐单记录"), TabSheet1), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("菜品记录"), TabSheet1), "CheckBox3");
    // Ticked once, at build; FormShow leaves the boxes alone, so the operator's choice lasts from
    // one showing to the next.
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3}) c->setChecked(true);
    Button1 = NewButton(TabSheet1, QStringLiteral("确定交班"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("打印"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("查看帐单"), "Button3");
    Button4 = NewButton(TabSheet1, QStringLiteral("查看菜品"), "Button4");
    Button5 = NewButton(TabSheet1, QStringLiteral("取消交班"), "Button5");
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("当班时间："), TabSheet1));
    period->addWidget(Label2, 1);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3}) checks->addWidget(c);
    checks->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) buttons->addWidget(b);
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addLayout(period);
    page1->addWidget(GroupBox1);
    page1->addWidget(Label23);
    page1->addLayout(checks);
    page1->addLayout(buttons);
    PageControl1->addTab(TabSheet1, QStringLiteral("当次交班信息"));

    TabSheet2 = named(new QWidget(PageControl1), "TabSheet2");
    DBGridEh1 = named(new TDBGridEh(TabSheet2), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    // The first name is the query's field, the second the title where the two differ: 流水号 is shown
    // as 当日流水号.
    DBGridEh1->setColumns(
        {GridColumn(QStringLiteral("类型"), QStringLiteral("消费类型")), GridColumn(QStringLiteral("总流水号")),
         GridColumn(QStringLiteral("流水号"), QStringLiteral("当日流水号")),
         GridColumn(QStringLiteral("会员姓名"), QStringLiteral("姓名")), summed("消费金额"), summed("优惠", "优惠金额"),
         summed("抹零", "抹零金额"), GridColumn(QStringLiteral("找零")), summed("应收"),
         GridColumn(QStringLiteral("时间")), GridColumn(QStringLiteral("打折比率")), summed("现金收取"),
         summed("代金卷收取"), GridColumn(QStringLiteral("信用卡号")), summed("信用卡收取"), summed("会员卡收取"),
         GridColumn(QStringLiteral("会员卡号")), GridColumn(QStringLiteral("会员级别"))});
    (new QVBoxLayout(TabSheet2))->addWidget(DBGridEh1);
    PageControl1->addTab(TabSheet2, QStringLiteral("未交班帐单明细"));

    TabSheet3 = named(new QWidget(PageControl1), "TabSheet3");
    DBGridEh2 = named(new TDBGridEh(TabSheet3), "DBGridEh2");
    DBGridEh2->FooterRow = true;
    DBGridEh2->setColumns({GridColumn(QStringLiteral("总流水号")),
                           GridColumn(QStringLiteral("流水号"), QStringLiteral("当日流水号")),
                           GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("单价")),
                           GridColumn(QStringLiteral("消费数量")), summed("金额")});
    (new QVBoxLayout(TabSheet3))->addWidget(DBGridEh2);
    PageControl1->addTab(TabSheet3, QStringLiteral("未交班菜品明细"));

    TabSheet4 = named(new QWidget(PageControl1), "TabSheet4");
    ComboBox1 = named(new QComboBox(TabSheet4), "ComboBox1");
    // Editable so that a name outside the list can be searched too; FormShow's setEditText also
    // works only on an editable box.
    ComboBox1->setEditable(true);
    DateTimePicker1 = QueryParts::datePicker(TabSheet4, "DateTimePicker1");
    Button6 = NewButton(TabSheet4, QStringLiteral("查询"), "Button6");
    DBGridEh3 = named(new TDBGridEh(TabSheet4), "DBGridEh3");
    QVector<TColumnEh> history;
    for (const char* f :
         {"交班时间", "交接员工", "接班人", "交接金额", "前班结余", "现金收入", "挂帐金额", "储值卡收入", "代金卷收入",
          "信用卡收入", "营业款总额", "上交营业款", "下放营业款", "当班时间"})
        history << GridColumn(QString::fromUtf8(f));
    DBGridEh3->setColumns(history);
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("交班员工："), TabSheet4));
    find->addWidget(ComboBox1);
    find->addWidget(new QLabel(QStringLiteral("交班日期："), TabSheet4));
    find->addWidget(DateTimePicker1);
    find->addWidget(Button6);
    find->addStretch();
    auto* page4 = new QVBoxLayout(TabSheet4);
    page4->addLayout(find);
    page4->addWidget(DBGridEh3, 1);
    PageControl1->addTab(TabSheet4, QStringLiteral("历史交班信息"));

    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(820, 560);

    // textChanged also fires when code sets the text, which is why FormShow blocks signals while
    // it resets both inputs.
    connect(Edit1, &QLineEdit::textChanged, this, &TFjiaoban_guanli::EditChange);
    connect(Edit2, &QLineEdit::textChanged, this, &TFjiaoban_guanli::EditChange);
    connect(Button1, &QPushButton::clicked, this, &TFjiaoban_guanli::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFjiaoban_guanli::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFjiaoban_guanli::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFjiaoban_guanli::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFjiaoban_guanli::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TFjiaoban_guanli::Button6Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFjiaoban_guanli::PageControl1Change);
}

void TFjiaoban_guanli::FormShow() {
    // The operators and the shift are read first: a window that cannot read them does not
    // open (the failure is told by the showing), rather than showing an empty shift.
    TADOQuery users;
    SalesQueries::open(users, DM->ADOConnection1, {QStringLiteral("select 用户 from 登陆 order by id"), {}});
    // The clock is read before the snapshot, so the time shown as the end of the shift does not
    // lie after the reading of its data.
    const QDateTime at = Clock::now();
    ShiftHandOver::Snapshot shift = ShiftHandOver::Take(DM->ADOConnection1);
    {
        // Going back to the first page would otherwise fire PageControl1Change in the middle of
        // the reset.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    DateTimePicker1->setDate(Clock::today());
    // More than display: the confirmation, the slip and the lists read the operator's name back
    // from this label.
    Label22->setText(OperatorName);
    ComboBox1->clear();
    for (users.First(); !users.Eof(); users.Next()) ComboBox1->addItem(users.Fields(0).AsString());
    // Set after the items, because adding the first item to an empty box selects it and replaces
    // the text.
    ComboBox1->setEditText(OperatorName);
    {
        // Without the blockers each setText would run EditChange against the snapshot of the
        // previous showing. showShift calls it once at the end, when the new one is in place.
        const QSignalBlocker b1(Edit1), b2(Edit2);
        Edit1->setText(QStringLiteral("0"));
        Edit2->setText(QStringLiteral("0"));
    }
    showShift(std::move(shift), at);
}

// Takes a new snapshot but, unlike FormShow, keeps the amounts typed in; showShift then applies
// them to the new sums.
void TFjiaoban_guanli::recompute() {
    // Read before anything shown changes: a failure leaves the shift on show as it was.
    const QDateTime at = Clock::now();
    showShift(ShiftHandOver::Take(DM->ADOConnection1), at);
}

// Stores the snapshot before filling the labels, since the labels and the closing EditChange read
// it from shown_. FormShow and recompute both end here, so labels and snapshot change together.
void TFjiaoban_guanli::showShift(ShiftHandOver::Snapshot shift, const QDateTime& at) {
    shown_ = std::move(shift);
    shownAt_ = at;
    const ShiftHandOver::Sums& s = shown_.sums;
    Label2->setText(shown_.period(shownAt_));
    Label4->setText(shown_.carried.toString());
    Label6->setText(s.cash.toString());
    Label8->setText(s.onAccount.toString());
    Label10->setText(s.card.toString());
    Label12->setText(s.voucher.toString());
    Label14->setText(s.credit.toString());
    Label16->setText(s.takings().toString());
    // The starting value, carried over plus takings: 200 and 1000 show 1200. EditChange replaces
    // it at once if both inputs hold numbers; otherwise it stays.
    Label20->setText((shown_.carried + s.takings()).toString());
    EditChange();
}

// Runs on each keystroke and so says nothing about bad input. While either box is blank, as when
// it is being retyped, the last amount stays on show.
void TFjiaoban_guanli::EditChange() {
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) return;
    const std::optional<Currency> up = typedAmount(Edit1);
    const std::optional<Currency> down = typedAmount(Edit2);
    if (!up || !down) return;  // not a number (yet): 交接金额 keeps its value
    Label20->setText(ShiftHandOver::HandedOn(shown_.carried, shown_.sums.takings(), *up, *down).toString());
}

// Checks both inputs again, because EditChange silently skips what it cannot read; 上交营业款 is
// checked first and only one message appears at a time. The window closes only after a successful
// confirmation.
void TFjiaoban_guanli::Button1Click() {
    const std::optional<Currency> up = typedAmount(Edit1);
    if (!up || *up < Currency(0)) {
        Dialogs::information(QStringLiteral("上交营业款请输入数字"));
        return;
    }
    const std::optional<Currency> down = typedAmount(Edit2);
    if (!down || *down < Currency(0)) {
        Dialogs::information(QStringLiteral("下放营业款请输入数字"));
        return;
    }
    // Passes on the snapshot the operator has seen, not a new reading, so that Confirm can tell
    // whether the shift has changed since. The initializers are positional and must follow the
    // order of the fields.
    ShiftHandOver::Confirmation c{shown_, Label2->text(), shownAt_, Clock::today(), *up, *down, Label22->text()};
    try {
        if (ShiftHandOver::Confirm(DM->ADOConnection1, c) == ShiftHandOver::Outcome::Changed) {
            // The new figures are put on show before the message, so the operator can compare them
            // once it is closed. This call lies inside the try as well: if the reading fails, the
            // error is shown and the old snapshot stays.
            recompute();
            Dialogs::information(QStringLiteral("交班数据已变化，请核对后重新确定交班"));
            return;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Reached only after a confirmed hand-over. The window is hidden first, then the operator is
    // logged off if a handler is set.
    hide();
    if (Open.logOff) Open.logOff();
}

// Queries again at each call, whether it comes from the page, the button or the printing, so
// ADOQuery1 holds the bills as of that moment.
void TFjiaoban_guanli::loadBills() { QueryParts::openGrid(ADOQuery1, DBGridEh1, SalesQueries::shiftBills()); }

void TFjiaoban_guanli::loadLines() { QueryParts::openGrid(ADOQuery2, DBGridEh2, SalesQueries::shiftLines()); }

// The indices follow the order of the addTab calls in build: 1 is the bills, 2 the lines. The
// other pages load nothing here, so moving a page means changing these numbers, Button3Click and
// Button4Click as well.
void TFjiaoban_guanli::PageControl1Change(int index) {
    if (index == 1) loadBills();
    if (index == 2) loadLines();
}

// setCurrentIndex signals only a real change, and PageControl1Change then does the loading. If the
// page is already open no signal comes, so the bills are loaded directly; either way they load
// once.
void TFjiaoban_guanli::Button3Click() {
    if (PageControl1->currentIndex() == 1)
        loadBills();
    else
        PageControl1->setCurrentIndex(1);
}

// Works like Button3Click, for the lines on page index 2.
void TFjiaoban_guanli::Button4Click() {
    if (PageControl1->currentIndex() == 2)
        loadLines();
    else
        PageControl1->setCurrentIndex(2);
}

// Writes nothing; the next showing starts from a new snapshot and zeroed inputs.
void TFjiaoban_guanli::Button5Click() { hide(); }

// The history is queried only on this click, with the name as it stands in the box, whether picked
// or typed.
void TFjiaoban_guanli::Button6Click() {
    QueryParts::openGrid(ADOQuery3, DBGridEh3,
                         SalesQueries::handOvers(ComboBox1->currentText(), DateTimePicker1->date()));
}

// Puts everything in the title band, as the slip has no rows. The 126.3 mm between the margins are
// split into 30 for the caption and 96.3 for the value.
Report::Document TFjiaoban_guanli::HandOverSlip() const {
    Report::Document doc;
    doc.title = QStringLiteral("交班记录");
    doc.font.sizePt = 10;
    Report::Page& p = doc.page;
    p.widthMm = 146.3;
    p.lengthMm = 93.4;
    p.leftMm = p.topMm = p.rightMm = p.bottomMm = 10;
    p.unitMm = Report::Millimetre;
    Report::Item& heading = doc.addText(BandKind::Title, 0, 0, 126.3, 7, QStringLiteral("当班营业款"), HAlign::Center);
    heading.font.bold = true;
    heading.font.sizePt = 12;
    double y = 7;
    for (const char* caption : kSlipCaptions) {
        doc.addText(BandKind::Title, 0, y, 30, 5, QString::fromUtf8(caption));
        doc.addText(BandKind::Title, 30, y, 96.3, 5, u'[' + valueName(caption) + u']').name = valueName(caption);
        y += 5;
    }
    // Set last, when y is known: 7 for the heading plus 12 captions of 5 make 67 mm, which fits
    // the 73.4 mm between the margins.
    doc.band(BandKind::Title).height = y;
    return doc;
}

// The first seven values are matched to kSlipCaptions by position, so the label array must keep
// the order of the captions. The others are set by name, which must equal the caption without its
// colon.
Report::Data TFjiaoban_guanli::HandOverSlipData() const {
    Report::Data d;
    const QLabel* const values[] = {Label4, Label6, Label8, Label10, Label12, Label14, Label16};
    int i = 0;
    for (const QLabel* l : values) d.set(valueName(kSlipCaptions[i++]), l->text());
    d.set(QStringLiteral("上交营业款"), Edit1->text());
    d.set(QStringLiteral("下放营业款"), Edit2->text());
    d.set(QStringLiteral("交接金额"), Label20->text());
    d.set(QStringLiteral("交接员工"), Label22->text());
    d.set(QStringLiteral("当班时间"), Label2->text());
    return d;
}

// The widths add up to exactly 190 mm, the space between the margins, so a wider column has to
// take its space from another. The first column is left unsummed to make room for 合计.
Report::Document TFjiaoban_guanli::BillListSlip() {
    return listSlip(QStringLiteral("交班帐单明细"), {{"类型", "消费类型", 20, false},
                                                     {"总流水号", "总流水号", 16, false},
                                                     {"会员姓名", "姓名", 16, false},
                                                     {"消费金额", "消费金额", 17, true},
                                                     {"优惠", "优惠金额", 17, true},
                                                     {"抹零", "抹零金额", 17, true},
                                                     {"应收", "应收", 17, true},
                                                     {"现金收取", "现金收取", 17, true},
                                                     {"代金卷收取", "代金卷收取", 17, true},
                                                     {"会员卡收取", "储值卡收取", 18, true},
                                                     {"信用卡收取", "信用卡收取", 18, true}});
}

// No column is summed, so this list has no sums line. Its widths also add up to 190 mm.
Report::Document TFjiaoban_guanli::LineListSlip() {
    return listSlip(QStringLiteral("交班菜品明细"), {{"消费项目", "消费项目", 60, false},
                                                     {"总流水号", "总流水号", 35, false},
                                                     {"单价", "单价", 30, false},
                                                     {"消费数量", "消费数量", 30, false},
                                                     {"金额", "金额", 35, false}});
}

// Copies the rows in the order the query holds them, each value under its field name. With the
// query closed, only the operator and the period are set and the list has no rows.
Report::Data TFjiaoban_guanli::listData(TADOQuery& q) const {
    Report::Data d;
    d.set(QStringLiteral("交班人"), Label22->text());
    d.set(QStringLiteral("当班时间"), Label2->text());
    if (!q.Active()) return d;
    for (int row = 0; row < q.RecordCount(); ++row) {
        Report::Row r;
        for (int c = 0; c < q.FieldCount(); ++c) r.insert(q.FieldNames().at(c), q.valueAt(row, c));
        d.rows << r;
    }
    return d;
}

// Sends one preview job per ticked box. The slip takes the figures from the labels on show, while
// both lists are queried again first, so they print even if their pages were never opened. The
// load has to come before listData, which reads whatever the query holds.
void TFjiaoban_guanli::Button2Click() {
    using PrintSpooler::Job;
    using PrintSpooler::Output;
    if (CheckBox1->isChecked()) PrintSpooler::submit(Job(HandOverSlip(), HandOverSlipData(), Output::Preview));
    if (CheckBox2->isChecked()) {
        loadBills();
        PrintSpooler::submit(Job(BillListSlip(), listData(ADOQuery1), Output::Preview));
    }
    if (CheckBox3->isChecked()) {
        loadLines();
        PrintSpooler::submit(Job(LineListSlip(), listData(ADOQuery2), Output::Preview));
    }
}
