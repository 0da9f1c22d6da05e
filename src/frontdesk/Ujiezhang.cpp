/*
 * Takes payment for the open bill of a group of tags and hands it over to be recorded. The amounts
 * live in calc_: handlers change it first and then redraw the fields from it, and readAmounts
 * parses the fields back into it before a settlement or a printout. FormShow loads the group,
 * deposits and lines, and settle sends them on as they were shown, together with the columns built
 * from calc_. Code that writes to a field with a change handler goes through setQuiet, because
 * those handlers would treat the text as typed input.
 */
#include "Ujiezhang.h"

#include "BillNumbers.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "LineGridLocks.h"
#include "MemberCards.h"
#include "Openers.h"
#include "Rights.h"
#include "RoomFee.h"
#include "Stock.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Uxiaofei.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

// The checkout being shown; openCheckout sets it for the length of the modal run and then puts the
// former value back.
FormRef<Tjiezhang> jiezhang;
std::function<bool(const GuestBillRequest&)> Tjiezhang::PrintBill = PrintGuestBill;
// Empty until assigned elsewhere; Button2Click tests for that before calling it.
std::function<bool(Tjiezhang&)> Tjiezhang::OpenCombinedCheckout;

namespace {

const QString kNoRight = QStringLiteral("该操作员没有该权限");

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

QString money(Currency c) { return c.toString(); }

// Sets a field's text without running its change handler.
void setQuiet(QLineEdit* edit, const QString& text) {
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

// The technician column offers every staff member.
class TechnicianDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList names;
    // The leading empty entry lets the operator take the technician off a line again.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItem(QString());
        box->addItems(names);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    // The technician is saved to the open line at once, under its bill's tag lock.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString name = static_cast<QComboBox*>(editor)->currentText();
        if (lines)
            WriteLineEdit(
                *lines, index.row(), [&] { model->setData(index, name, Qt::EditRole); }, closed);
    }
    // Borrowed from the window. While it is null, setModelData drops the edit.
    TADOQuery* lines = nullptr;
    // Passed on to WriteLineEdit. The checkout sets it to reload the lines and redraw the amounts
    // and the floor.
    std::function<void()> closed;
};

// Grows a shown window's height by `by` pixels (shrinks it for a negative `by`), within its
// screen: moved up as far as its bottom would leave the screen.
void growHeight(QWidget* w, int by) {
    // A maximized or full-screen window takes its size from the screen, so it is left alone.
    if (by == 0 || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    // The minimum size is applied first and the screen limit after it, so on a small screen the
    // screen limit wins.
    int height = std::max(inner.height() + by, w->minimumSizeHint().height());
    int top = frame.top();
    if (const QScreen* screen = w->screen()) {
        const QRect available = screen->availableGeometry();
        // Title bar and borders: resize takes the inner size, while move and the screen limits
        // concern the whole frame.
        const int frameHeight = frame.height() - inner.height();
        height = std::min(height, available.height() - frameHeight);
        // QRect::bottom is the last row inside, hence the 1. On a screen with rows 0 to 999, a
        // frame part of 30 and a height of 700, a top at 400 moves up to 270; the outer max keeps
        // the title bar from leaving the screen at the top.
        top = std::max(available.top(), std::min(top, available.bottom() + 1 - frameHeight - height));
    }
    w->resize(inner.width(), height);
    if (top != frame.top()) w->move(frame.left(), top);
}

}  // namespace

// The order matters: the fields exist before they are laid out, showMemberFields needs the
// finished layout to measure, and the handlers are connected last so that the initial texts do not
// run them.
Tjiezhang::Tjiezhang(QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("jiezhang"));
    setWindowTitle(QStringLiteral("宾客结帐"));

    Label1 = named(new QLabel(QStringLiteral("结帐餐台："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("进店时间："), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    for (int r = 10; r >= 1; --r) ComboBox1->addItem(QString::number(r));
    Button3 = NewButton(this, QStringLiteral("确定"), "Button3");
    CheckBox1 = named(new QCheckBox(QStringLiteral("会员消费"), this), "CheckBox1");
    Label5 =
        named(new QLabel(QStringLiteral("会员信息确定后，信息会被缩定，如果要改变，请取消会员消费后重新选择"), this),
              "Label5");
    Label5->setWordWrap(true);
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit1));
    Edit2 = readOnlyEdit(this, "Edit2");
    Edit3 = readOnlyEdit(this, "Edit3");
    Edit4 = readOnlyEdit(this, "Edit4");
    Edit5 = readOnlyEdit(this, "Edit5");
    Edit16 = named(new QLineEdit(this), "Edit16");
    // Kept out of the layout as well as hidden, yet settle writes its text to 客户单位.
    Edit16->setVisible(false);
    Edit6 = readOnlyEdit(this, "Edit6");
    Edit7 = readOnlyEdit(this, "Edit7");
    Edit8 = named(new QLineEdit(QStringLiteral("0"), this), "Edit8");
    Edit9 = readOnlyEdit(this, "Edit9");
    Edit10 = readOnlyEdit(this, "Edit10");
    Label11 = named(new QLabel(QStringLiteral("现金支付"), this), "Label11");
    Edit11 = named(new QLineEdit(this), "Edit11");
    Label12 = named(new QLabel(QStringLiteral("0"), this), "Label12");
    Edit13 = named(new QLineEdit(QStringLiteral("0"), this), "Edit13");
    Edit14 = named(new QLineEdit(this), "Edit14");
    Label15 = named(new QLabel(QStringLiteral("押    金"), this), "Label15");
    Edit15 = readOnlyEdit(this, "Edit15");
    CheckBox2 = named(new QCheckBox(QStringLiteral("挂单"), this), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("免单"), this), "CheckBox3");
    CheckBox4 = named(new QCheckBox(QStringLiteral("打印"), this), "CheckBox4");
    CheckBox4->setChecked(true);
    Button1 = NewButton(this, QStringLiteral("立即结帐F5"), "Button1");
    Button2 = NewButton(this, QStringLiteral("联合结帐"), "Button2");
    Button5 = NewButton(this, QStringLiteral("打印"), "Button5");

    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{
        GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("单价")),
        GridColumn(QStringLiteral("消费数量")), GridColumn(QStringLiteral("金额")),
        GridColumn(QStringLiteral("参与打折")), GridColumn(QStringLiteral("技师"), QString(), false),
        GridColumn(QStringLiteral("提成")),     GridColumn(QStringLiteral("退菜"))};
    columns[2].FooterSum = columns[3].FooterSum = true;
    DBGridEh1->setColumns(columns);
    // The view does not take ownership of a delegate, so the grid is made its parent to have it
    // freed.
    auto* technicians = new TechnicianDelegate(DBGridEh1);
    technicians->lines = &ADOQuery1;
    // loadLines sums the lines into calc_ again, so amounts and payment are redrawn after it. They
    // are redrawn after a failed load too, once the error has been shown.
    technicians->closed = [this] {
        try {
            loadLines();
        } catch (const DbError& e) {
            Dialogs::error(e.message());
        }
        showAmounts();
        showPayment();
        RefreshFloor();
    };
    // Column 5 is 技师 in the list above. FormShow fetches the delegate by the same number and casts
    // it, so the list and both numbers must change together.
    DBGridEh1->setItemDelegateForColumn(5, technicians);

    auto* grid = new QGridLayout;
    int row = 0;
    // Places a caption and its field side by side in the current row. It does not advance row; the
    // callers do so once the row is full. The label is returned for those callers that hide it or
    // keep it as a member.
    auto add = [&](const QString& caption, QWidget* field, int col = 0) {
        auto* l = new QLabel(caption, this);
        grid->addWidget(l, row, col);
        grid->addWidget(field, row, col + 1);
        return l;
    };
    grid->addWidget(Label1, row, 0);
    grid->addWidget(Label2, row, 1);
    grid->addWidget(Label3, row, 2);
    grid->addWidget(Label4, row++, 3);
    add(QStringLiteral("整体打折"), ComboBox1);
    grid->addWidget(Button3, row, 2);
    grid->addWidget(CheckBox1, row++, 3);
    memberCaptions_ << add(QStringLiteral("会员编号"), Edit1) << add(QStringLiteral("会员姓名"), Edit2, 2);
    ++row;
    memberCaptions_ << add(QStringLiteral("会员级别"), Edit3) << add(QStringLiteral("打折比率"), Edit4, 2);
    ++row;
    memberCaptions_ << add(QStringLiteral("卡余额"), Edit5);
    grid->addWidget(Label5, row++, 2, 1, 2);
    add(QStringLiteral("消费金额"), Edit6);
    add(QStringLiteral("会员优惠"), Edit7, 2);
    ++row;
    add(QStringLiteral("抹    零"), Edit8);
    add(QStringLiteral("应收金额"), Edit9, 2);
    ++row;
    add(QStringLiteral("实收金额"), Edit10);
    grid->addWidget(Label11, row, 2);
    grid->addWidget(Edit11, row++, 3);
    add(QStringLiteral("找    零"), Label12);
    add(QStringLiteral("发票金额"), Edit13, 2);
    ++row;
    Label14 = named(add(QStringLiteral("非会员姓名"), Edit14), "Label14");
    grid->addWidget(Label15, row, 2);
    grid->addWidget(Edit15, row++, 3);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(CheckBox2);
    boxes->addWidget(CheckBox3);
    boxes->addWidget(CheckBox4);
    boxes->addStretch();
    boxes->addWidget(Button1);
    boxes->addWidget(Button2);
    boxes->addWidget(Button5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    layout->addWidget(new QLabel(QStringLiteral("消费项目"), this));
    layout->addWidget(DBGridEh1, 1);
    showMemberFields(false);

    connect(Button3, &QPushButton::clicked, this, &Tjiezhang::Button3Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &Tjiezhang::CheckBox1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tjiezhang::cxhy);
    // The filter catches the loss of focus, which is how numbers of up to three digits get looked
    // up without Enter.
    Edit1->installEventFilter(this);
    // From the fourth character on, each change starts a lookup, until cxhy finds a card and locks
    // the field.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() > 3) cxhy();
    });
    connect(Edit8, &QLineEdit::textChanged, this, &Tjiezhang::Edit8Change);
    connect(Edit13, &QLineEdit::textChanged, this, &Tjiezhang::Edit8Change);
    connect(Edit11, &QLineEdit::textChanged, this, &Tjiezhang::Edit11Change);
    connect(Edit11, &QLineEdit::returnPressed, this, &Tjiezhang::Button1Click);
    // Unlike toggled, clicked is not emitted by setChecked, so the handlers can correct the boxes
    // themselves without being entered again.
    connect(CheckBox2, &QCheckBox::clicked, this, &Tjiezhang::CheckBox2Click);
    // The print box shares this handler so that clearing it on a suspended bill ticks it again.
    connect(CheckBox4, &QCheckBox::clicked, this, &Tjiezhang::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &Tjiezhang::CheckBox3Click);
    connect(Button1, &QPushButton::clicked, this, &Tjiezhang::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tjiezhang::Button2Click);
    connect(Button5, &QPushButton::clicked, this, &Tjiezhang::Button5Click);
}

// Compares the height the layout wants before and after the switch: 500 and then 590 makes the
// window 90 taller, and hiding the rows takes the 90 off again. In the constructor the window is
// not visible yet, so only the fields change.
void Tjiezhang::showMemberFields(bool on) {
    // The height the layout asks for, its nested rows measured afresh.
    const auto asked = [this] {
        layout()->invalidate();
        layout()->activate();
        return layout()->sizeHint().height();
    };
    const int before = asked();
    // The casts give the braced list a single element type; with mixed pointer types it would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Label5)})
        w->setVisible(on);
    for (QLabel* l : memberCaptions_) l->setVisible(on);
    // The window grows (and shrinks back) by the member rows, so the lines grid keeps its height.
    if (isVisible()) growHeight(this, asked() - before);
}

// Loads the bill in steps that build on each other: TagNo gives the main tag, the main tag gives
// the group with its deposits and the lines. Only then are the amounts and the suggested payment
// shown, as both come out of calc_.
void Tjiezhang::FormShow() {
    const bool bath = VenueType == QStringLiteral("洗浴");
    Label15->setVisible(bath);
    Edit15->setVisible(bath);
    if (bath) Label1->setText(QStringLiteral("结账手牌"));
    Label2->setText(TagNo);
    DBGridEh1->setColumnHidden(DBGridEh1->columnOf(QStringLiteral("技师")), TechnicianHidden());
    calc_ = Settlement();
    calc_.roundingMode = RoundingMode;
    setQuiet(Edit8, QStringLiteral("0"));
    Edit7->setText(QStringLiteral("0"));
    // Stays false when a query below throws, and billRead then refuses to settle.
    read_ = false;
    // A bill that cannot be read is not shown: the failure is told and the window does not open.
    {
        TADOConnection& db = DM->ADOConnection1;
        TADOQuery q(&db);
        q.setSQL(QStringLiteral("select 主牌, 进店时间 from 手牌表 where 手牌号 = :手牌号"));
        q.ParamByName(QStringLiteral("手牌号")) = TagNo;
        q.Open();
        // Replaces the main tag the caller passed in with the one stored for TagNo; without a row
        // for the tag it becomes empty.
        MainTag = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("主牌")).AsString();
        arrival_ = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("进店时间")).AsString();
        Label4->setText(arrival_);
        // The group as shown: the settle refuses when it changed meanwhile.
        group_.clear();
        q.setSQL(QStringLiteral("select 手牌号, 押金 from 手牌表 where 主牌 = :主牌 order by 手牌号"));
        q.ParamByName(QStringLiteral("主牌")) = MainTag;
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            group_.push_back({q.Fields(0).AsString(), q.Fields(1).AsCurrency()});
            // The deposits of the whole group are added up, so tags with 50 and 30 give 80.
            calc_.deposit += group_.back().deposit;
        }
        Edit15->setText(money(calc_.deposit));
        // Has to precede loadLines, or the lines and sums would be read as they were before the
        // room fees were updated.
        UpdateRoomFeesForBill(db, MainTag);
        loadLines();
        q.setSQL(QStringLiteral("select 姓名 from 服务员列表 order by id"));
        q.Open();
        // The cast relies on the constructor having installed a TechnicianDelegate on this column.
        auto* technicians = static_cast<TechnicianDelegate*>(DBGridEh1->itemDelegateForColumn(5));
        technicians->names.clear();
        for (q.First(); !q.Eof(); q.Next()) technicians->names << q.FieldByName(QStringLiteral("姓名")).AsString();
        read_ = true;
    }
    showAmounts();
    showPayment();
    Edit11->setFocus();
    Edit11->setSelection(0, 10);
    // Only ever clears the tick; the constructor is what sets it at first.
    if (PrintOutputMode == QStringLiteral("不打印") || BillPrintedAfterOrdering()) CheckBox4->setChecked(false);
}

// Reads the lines of the whole group by its main tag and sums them anew. It also serves as a
// reload in the middle of a checkout, after a technician edit.
void Tjiezhang::loadLines() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(QStringLiteral("select * from 店内消费记录 where 主牌 = :主牌 order by id"));
    ADOQuery1.ParamByName(QStringLiteral("主牌")) = MainTag;
    ADOQuery1.Open();
    ADOQuery1.setEditTable(QStringLiteral("店内消费记录"));
    DBGridEh1->setDataSet(&ADOQuery1);
    // Only the two line sums are reset. Rate, write-off, tender and deposit stay, so a reload does
    // not undo what the operator has chosen.
    calc_.discountable = calc_.nonDiscountable = Currency();
    for (const QVariantMap& line : lines())
        calc_.addLine(Currency::fromVariant(line.value(QStringLiteral("金额"))),
                      line.value(QStringLiteral("参与打折")).toString());
}

// Copies each row into a map keyed by column name, in the order of the query. A query that is not
// open gives an empty list, which the callers treat as a bill without lines.
QList<QVariantMap> Tjiezhang::lines() const {
    QList<QVariantMap> out;
    if (!ADOQuery1.Active()) return out;
    const QStringList fields = ADOQuery1.FieldNames();
    out.reserve(ADOQuery1.RecordCount());
    for (int r = 0; r < ADOQuery1.RecordCount(); ++r) {
        QVariantMap line;
        for (int c = 0; c < fields.size(); ++c) line.insert(fields[c], ADOQuery1.valueAt(r, c));
        out << line;
    }
    return out;
}

// The short form of the lines, used both for the stock check and for the settlement, so both work
// on what the window shows and not on a new query.
QList<ShownLine> Tjiezhang::settleLines() const {
    QList<ShownLine> out;
    if (!ADOQuery1.Active()) return out;
    const int id = ADOQuery1.FieldIndex(QStringLiteral("id"));
    const int item = ADOQuery1.FieldIndex(QStringLiteral("消费项目"));
    const int quantity = ADOQuery1.FieldIndex(QStringLiteral("消费数量"));
    out.reserve(ADOQuery1.RecordCount());
    for (int r = 0; r < ADOQuery1.RecordCount(); ++r)
        out.push_back({ADOQuery1.valueAt(r, id).toLongLong(), ADOQuery1.valueAt(r, item).toString(),
                       Currency::fromVariant(ADOQuery1.valueAt(r, quantity))});
    return out;
}

void Tjiezhang::showAmounts() {
    Edit6->setText(money(calc_.total()));
    Edit7->setText(money(calc_.discount()));
    Edit9->setText(money(calc_.due()));
    Edit10->setText(money(calc_.toCollect()));
}

// Replaces the payment field with the suggested amount, so cash already typed is lost. Callers
// that must keep it use showChange alone.
void Tjiezhang::showPayment() {
    const Currency pay = calc_.tender == Settlement::Tender::Card ? calc_.cardPayment() : calc_.suggestedCash();
    // setQuiet keeps Edit11Change from running, so the cash amount has to be stored here to match
    // the field.
    if (calc_.tender == Settlement::Tender::Cash) calc_.cash = pay;
    setQuiet(Edit11, money(pay));
    showChange();
}

void Tjiezhang::showChange() { Label12->setText(money(calc_.change())); }

void Tjiezhang::setPaymentFieldsEnabled(bool on) {
    Edit11->setEnabled(on);
    Edit8->setEnabled(on);
}

// Brings the typed amounts into calc_; an empty field counts as zero. At the first text that is
// not a number it tells the operator, focuses that field and returns false. Cash is held back
// until all fields have parsed, whereas a write-off that parsed is already stored by then.
bool Tjiezhang::readAmounts() {
    struct Field {
        QLineEdit* edit;
        const char* name;
        // Null means that the text is checked but not stored, as for the payment field while a
        // card pays.
        Currency* into;
    };
    // Only checked here; settle reads the invoice amount again through invoiceAmount.
    Currency invoice;
    Currency cash = calc_.cash;
    const QList<Field> fields{{Edit8, "抹零", &calc_.writeOff},
                              {Edit11, "现金支付", calc_.tender == Settlement::Tender::Cash ? &cash : nullptr},
                              {Edit13, "发票金额", &invoice}};
    for (const Field& f : fields) {
        const QString text = f.edit->text().trimmed();
        const auto v = text.isEmpty() ? std::optional<Currency>(Currency()) : Currency::parse(text);
        if (!v) {
            Dialogs::information(QString::fromUtf8(f.name) + QStringLiteral("请输入数字"));
            f.edit->setFocus();
            return false;
        }
        if (f.into) *f.into = *v;
    }
    // On a suspended or free bill the payment field is disabled, and its text is not taken as
    // cash.
    if (calc_.tender == Settlement::Tender::Cash && !calc_.suspended && !calc_.free) calc_.cash = cash;
    return true;
}

// Ticking only clears and opens the member fields; rate and tender change when cxhy has searched.
// Unticking takes the member's effect back: rate 10, no write-off, no balance and cash as tender.
void Tjiezhang::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        showMemberFields(true);
        // Releases the lock of an earlier hit, without which cxhy would return at once and no
        // other card could be chosen.
        cardLocked_ = false;
        Edit1->setEnabled(true);
        setQuiet(Edit1, QString());
        Edit2->clear();
        Edit3->clear();
        Edit4->clear();
        Edit5->setText(QStringLiteral("0"));
        calc_.balance = Currency();
        Edit1->setFocus();
        showChange();
        return;
    }
    ComboBox1->setCurrentText(QStringLiteral("10"));
    showMemberFields(false);
    calc_.storedDue.reset();
    Edit4->setText(QStringLiteral("10"));
    Edit5->setText(QStringLiteral("0"));
    setQuiet(Edit8, QStringLiteral("0"));
    calc_.rate = 10;
    calc_.balance = Currency();
    calc_.writeOff = Currency();
    calc_.tender = Settlement::Tender::Cash;
    Label11->setText(QStringLiteral("现金支付"));
    Edit11->setReadOnly(false);
    Edit11->setEnabled(!calc_.suspended && !calc_.free);
    // The amount standing in the field, perhaps the card's payment until now, is taken over as the
    // cash handed over. It is not replaced by a new suggestion.
    if (const auto cash = Currency::parse(Edit11->text()); cash && !calc_.suspended && !calc_.free) calc_.cash = *cash;
    showAmounts();
    showChange();
}

// The event is passed on in every case, so the field's own focus handling still runs.
bool Tjiezhang::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::FocusOut && Edit1->isEnabled() && CheckBox1->isChecked()) cxhy();
    return TForm::eventFilter(watched, event);
}

// Looks up the typed card number and sets tender, balance and rate from the result. Enter, loss of
// focus and typing all lead here, so one number may be searched more than once.
void Tjiezhang::cxhy() {
    // After a hit further calls end here; otherwise a later event would set the write-off back to
    // zero.
    if (cardLocked_) return;
    calc_.storedDue.reset();
    setQuiet(Edit8, QStringLiteral("0"));
    calc_.writeOff = Currency();
    std::optional<MemberCards::Card> card;
    try {
        card = MemberCards::findCard(DM->ADOConnection1, Edit1->text().trimmed());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // No card found means cash at rate 10 with a zero balance; the number stays editable for
    // another search.
    if (!card) {
        Edit2->clear();
        Edit3->clear();
        Edit4->clear();
        Edit5->setText(QStringLiteral("0"));
        Label11->setText(QStringLiteral("顾客支付"));
        Edit11->setReadOnly(false);
        calc_.tender = Settlement::Tender::Cash;
        calc_.balance = Currency();
        calc_.rate = 10;
    } else {
        // Set before the field is disabled, so a focus change caused by that finds the lookup
        // already locked.
        cardLocked_ = true;
        Edit1->setEnabled(false);
        Edit2->setText(card->name);
        Edit3->setText(card->cardType);
        const QString rate =
            card->discountRate.trimmed().isEmpty() ? QStringLiteral("10") : card->discountRate.trimmed();
        Edit4->setText(rate);
        Edit5->setText(money(card->balance));
        Label11->setText(QStringLiteral("储值支付"));
        Edit11->setReadOnly(true);
        calc_.tender = Settlement::Tender::Card;
        calc_.balance = card->balance;
        // A rate on the card that does not parse is calculated as 10, like a blank one.
        calc_.rate = ParseDiscountRate(rate).value_or(Currency(10));
    }
    showAmounts();
    // Called last because it is virtual and its versions work out the payment from the calc_ set
    // above.
    showLookupPayment(card.has_value());
}

// The point where a subclass can show another payment after a lookup. Here hit and miss are
// treated alike, since showPayment already goes by the tender.
void Tjiezhang::showLookupPayment(bool) { showPayment(); }

QString Tjiezhang::cardNumber() const { return Edit1->text().trimmed(); }

QString Tjiezhang::memberName() const { return Edit2->text(); }

void Tjiezhang::Button3Click() {
    Dialogs::information(discountNotice_);
    const auto rate = ParseDiscountRate(ComboBox1->currentText());
    if (!rate) {
        Dialogs::information(QStringLiteral("打折比率请输入数字"));
        return;
    }
    calc_.storedDue.reset();
    // rateText takes the recorded rate from Edit4, so the text goes there and the parsed number
    // into calc_. A blank combo is written as 10.
    Edit4->setText(ComboBox1->currentText().trimmed().isEmpty() ? QStringLiteral("10")
                                                                : ComboBox1->currentText().trimmed());
    calc_.rate = *rate;
    showAmounts();
    showPayment();
}

// Applies the write-off while it is being typed. An empty field changes nothing here, so the last
// number stays in calc_ until readAmounts turns the empty text into zero.
void Tjiezhang::Edit8Change() {
    const QString text = Edit8->text().trimmed();
    if (text.isEmpty()) return;
    const auto writeOff = Currency::parse(text);
    if (!writeOff) return;  // not a number yet: the amounts stay as they were
    calc_.writeOff = *writeOff;
    // The due has to follow the new write-off instead of staying at the recorded figure.
    calc_.storedDue.reset();
    showAmounts();
    if (!calc_.suspended && !calc_.free) showPayment();
}

// Follows the cash as it is typed and redraws only the change. Empty text, a lone minus and other
// unfinished input leave the last valid amount in calc_.
void Tjiezhang::Edit11Change() {
    const QString text = Edit11->text().trimmed();
    if (text.isEmpty() || text == QStringLiteral("-") || calc_.tender != Settlement::Tender::Cash) return;
    const auto cash = Currency::parse(text);
    if (!cash) return;
    calc_.cash = *cash;
    showChange();
}

void Tjiezhang::CheckBox2Click() {
    if (!CheckBox2->isChecked()) {
        // A click on the print box also ends up here. Payment is reset only if a suspension really
        // ended, or that click would overwrite the cash already typed.
        const bool wasSuspended = calc_.suspended;
        calc_.suspended = false;
        if (!calc_.free) setPaymentFieldsEnabled(true);
        showAmounts();
        if (wasSuspended) showPayment();
        return;
    }
    // The right is asked for only on the way into suspension, so a click on the print box of a
    // suspended bill does not ask for the password again.
    if (!calc_.suspended && !RightOrManagerPassword(2, 8)) {
        CheckBox2->setChecked(false);
        return;
    }
    CheckBox4->setChecked(true);  // a suspended bill is always printed
    takeNoPayment(true);
    // With both a card balance and a deposit the suspension is taken back. For a due of 100 and a
    // deposit of 30, a balance of 50 is below the remaining 70 and gives the first message, a
    // balance of 70 the second.
    if (calc_.balance != Currency() && calc_.deposit != Currency()) {
        Dialogs::information(calc_.balance < calc_.due() - calc_.deposit
                                 ? QStringLiteral("会员卡余额还有，不能挂单，您可以进行会员充值！！")
                                 : QStringLiteral("会员卡余额完全可以支付，不能挂单！！"));
        CheckBox2->setChecked(false);
        // setChecked emits no clicked signal, so the unticked branch is run by a direct call to
        // enable the fields and restore the payment.
        CheckBox2Click();
    }
}

void Tjiezhang::CheckBox3Click() {
    if (!CheckBox3->isChecked()) {
        calc_.free = false;
        // Needs no test for suspension: takeNoPayment sets the two states as opposites, so a bill
        // that was free is not suspended.
        setPaymentFieldsEnabled(true);
        showAmounts();
        showPayment();
        return;
    }
    if (!RightOrManagerPassword(2, 9)) {
        CheckBox3->setChecked(false);
        return;
    }
    takeNoPayment(false);
}

// Puts the bill into one of the two states without payment and ends the other, so suspended and
// free are not both set. The write-off is dropped, and the amounts are redrawn before the payment
// fields are locked.
void Tjiezhang::takeNoPayment(bool suspend) {
    CheckBox2->setChecked(suspend);
    CheckBox3->setChecked(!suspend);
    calc_.suspended = suspend;
    calc_.free = !suspend;
    calc_.writeOff = Currency();
    setQuiet(Edit8, QStringLiteral("0"));
    showAmounts();
    showPayment();
    setPaymentFieldsEnabled(false);
}

void Tjiezhang::Button2Click() {
    if (!HasRight(2, 3)) {
        Dialogs::information(kNoRight);
        return;
    }
    if (calc_.suspended || calc_.free) {
        Dialogs::information(QStringLiteral("挂单或免单时不能联合结帐！！"));
        return;
    }
    // The combined checkout works from this window, so the typed amounts have to be in calc_
    // before it opens.
    if (!readAmounts()) return;
    if (OpenCombinedCheckout && OpenCombinedCheckout(*this)) {
        setModalResult(mrOk);
        Close();
    }
}

// Fills the guest bill from the Settlement passed in, so that settle can print the copy it
// recorded. Lines, tag, invoice and card number still come from the window, which therefore has to
// exist when this runs.
GuestBillRequest Tjiezhang::billRequest(const Settlement& c, const QString& serial, qint64 running) const {
    GuestBillRequest r;
    r.lines = lines();
    r.texts = StandardGuestBillSlots();
    const bool card = c.tender == Settlement::Tender::Card;
    // The payment goes to one side only: a card payment of 80 prints as cash 0 and card 80.
    const QString cash = money(card ? Currency() : c.payment());
    const QString cardPay = money(card ? c.payment() : Currency());
    GuestBillSlots& s = r.texts;
    s.tag = TagNo;
    s.barStaff = QString();
    s.runningNumber = QString::number(running);
    s.total = money(c.total());
    s.discount = money(c.discount());
    s.writeOff = money(c.writeOff);
    s.due = money(c.due());
    s.cash = cash;
    s.change = money(c.change());
    s.invoice = Edit13->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit13->text().trimmed();
    s.cardPayment = cardPay;
    s.cardNumber = Edit1->text().trimmed();
    // Derived from the texts as they are now; a caller that changes a text afterwards has to build
    // the variables again.
    r.variables = GuestBillVariables(s, serial);
    r.output = GuestBillOutput::AsSet;
    return r;
}

bool Tjiezhang::billRead() const {
    if (!read_)
        Dialogs::information(QStringLiteral("结帐窗口打开时没有读出该帐单，不能结帐，请关闭结帐窗口后重新打开！！"));
    return read_;
}

// Gives two answers. The return value says whether settling takes the goods out of stock, and ok
// says whether settling may go on; the return value counts only when ok is true. On each way out
// with ok false the operator has already been told why.
bool Tjiezhang::deductsAtCheckout(bool& ok) const {
    ok = false;
    if (!billRead()) return false;
    try {
        TADOConnection& db = DM->ADOConnection1;
        const bool atCheckout = ReadStockRule(db).deductsAtCheckout();
        // Coverage is tested only under the rule that deducts at checkout; otherwise the
        // settlement does not touch stock.
        if (atCheckout && !StockCoversLines(db, settleLines())) {
            Dialogs::information(QStringLiteral("库存数量过低，不能结帐"));
            return atCheckout;
        }
        ok = true;
        return atCheckout;
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
}

// Turns an exception from printing into a message and false, so that it does not escape into the
// settlement that calls this as its callback. An unset PrintBill also gives false. Callers set
// PrintOrigin beforehand.
bool Tjiezhang::printBill(const GuestBillRequest& request) {
    try {
        return PrintBill && PrintBill(request);
    } catch (const std::exception& e) {
        Dialogs::error(QString::fromStdString(e.what()));
        return false;
    }
}

void Tjiezhang::Button5Click() {
    if (!readAmounts()) return;
    PrintOrigin = QStringLiteral("立即结账");
    // Nothing is recorded at this point, so the bill has no numbers yet and is printed with an
    // empty serial and 0.
    printBill(billRequest(calc_, QString(), 0));
}

// Goes through right, amounts, stock and payment in turn and stops at the first that fails, before
// anything is written. The amounts come before the payment test because refusal judges calc_, not
// the fields.
void Tjiezhang::Button1Click() {
    if (!HasRight(2, 3)) {
        Dialogs::information(kNoRight);
        return;
    }
    if (!readAmounts()) return;
    bool ok = false;
    const bool atCheckout = deductsAtCheckout(ok);
    if (!ok) return;
    if (calc_.refusal() == Settlement::Refusal::CardShort) {
        Dialogs::information(QStringLiteral("卡内余额不足，请使用联合结帐方式！！"));
        return;
    }
    // A suspended bill takes no money, so it skips the cash test and needs a confirmation and the
    // print tick instead.
    if (calc_.suspended) {
        if (!Dialogs::confirm(QStringLiteral("确实要挂帐吗？"))) return;
        if (!CheckBox4->isChecked()) {
            Dialogs::information(QStringLiteral("挂单必须选择打印！！"));
            return;
        }
    } else if (calc_.refusal() == Settlement::Refusal::CashShort) {
        Dialogs::information(QStringLiteral("请输入宾客支付金额或者挂单处理！！"));
        return;
    }
    settle(atCheckout);
}

void Tjiezhang::settle(bool deductStock) {
    // A copy, so the columns and the later printout show the same amounts even if calc_ changes in
    // between.
    const Settlement c = calc_;
    const QString cardNo = Edit1->text().trimmed();
    const QDate today = Clock::today();
    const Settlement::Row row = c.row();
    // An absent amount is passed as null and so stays distinct from a payment of zero.
    auto orNull = [](const std::optional<Currency>& v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    OpenBillSettle s;
    s.tagNo = TagNo;
    s.mainTag = MainTag;
    s.arrival = arrival_;
    s.group = group_;
    s.lines = settleLines();
    s.deductStock = deductStock;
    // A suspended bill fills 挂单年份 and 挂单月份 and leaves 年份 and 月份 null until it is settled.
    // Suspended in May and paid in June, it ends up with 挂单月份 5 and 月份 6. Its card number is left
    // blank as well.
    s.columns = {{QStringLiteral("类型"), row.kind},
                 {QStringLiteral("会员姓名"), CheckBox1->isChecked() ? Edit2->text() : Edit14->text()},
                 {QStringLiteral("会员级别"), Edit3->text()},
                 {QStringLiteral("会员卡号"), c.suspended ? QString() : cardNo},
                 {QStringLiteral("打折比率"), rateText()},
                 {QStringLiteral("消费金额"), QVariant::fromValue(c.total())},
                 {QStringLiteral("优惠"), QVariant::fromValue(c.discount())},
                 {QStringLiteral("抹零"), QVariant::fromValue(c.writeOff)},
                 {QStringLiteral("应收"), QVariant::fromValue(c.due())},
                 {QStringLiteral("实收"), QVariant::fromValue(row.received)},
                 {QStringLiteral("现金收取"), orNull(row.cashTakings)},
                 {QStringLiteral("收现金"), orNull(row.cashHanded)},
                 {QStringLiteral("会员卡收取"), orNull(row.cardTakings)},
                 {QStringLiteral("客户单位"), c.suspended ? QVariant() : QVariant(Edit16->text())},
                 {QStringLiteral("找零"), QVariant::fromValue(c.change())},
                 {QStringLiteral("发票金额"), QVariant::fromValue(invoiceAmount())},
                 {QStringLiteral("年份"), c.suspended ? QVariant() : QVariant(today.year())},
                 {QStringLiteral("月份"), c.suspended ? QVariant() : QVariant(today.month())},
                 {QStringLiteral("挂单年份"), c.suspended ? QVariant(today.year()) : QVariant()},
                 {QStringLiteral("挂单月份"), c.suspended ? QVariant(today.month()) : QVariant()},
                 {QStringLiteral("手牌号"), TagNo},
                 {QStringLiteral("进店时间"), arrival_.isEmpty() ? QVariant() : QVariant(arrival_)},
                 {QStringLiteral("交款完毕"), true}};
    s.card = cardCharge();
    // The callback receives the bill numbers as arguments, as they are not known while the request
    // is being put together.
    if (CheckBox4->isChecked() && !s.lines.isEmpty())
        s.print = [this, c](const BillNumbers& n) {
            PrintOrigin = QStringLiteral("立即结账");
            return printBill(billRequest(c, n.serial, n.running));
        };
    // On failure the window stays open with its state unchanged, so the operator can try again or
    // close it.
    if (!SettleOpenBill(s)) return;
    setModalResult(mrOk);
    Close();
}

// Decides what the settlement does to the member card. A paying card is charged and earns points
// for the same amount; a card number on a cash bill earns points for the due, so 120 due gives 120
// points. A free bill or a zero payment on the card leaves the kind at its default.
CardCharge Tjiezhang::cardCharge() const {
    const Settlement& c = calc_;
    CardCharge card;
    card.cardNo = cardNumber();
    if (c.tender == Settlement::Tender::Card) {
        if (!c.free && c.cardPayment() != Currency()) {
            card.kind = CardCharge::Kind::Pay;
            card.amount = card.points = c.cardPayment();
        }
    } else if (!card.cardNo.isEmpty()) {
        card.kind = CardCharge::Kind::Points;
        card.points = c.due();
    }
    return card;
}

// Returns the rate as shown, not as calculated, with 10 for a blank field.
QString Tjiezhang::rateText() const {
    return Edit4->text().trimmed().isEmpty() ? QStringLiteral("10") : Edit4->text().trimmed();
}

// Expects a text that readAmounts has already accepted; Button1Click calls that before settle.
Currency Tjiezhang::invoiceAmount() const {
    return Currency::fromString(Edit13->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit13->text().trimmed());
}

void Tjiezhang::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Button1Click();
        // F5 is used up here and does not reach the base class.
        return;
    }
    TForm::keyPressEvent(event);
}

namespace {
// Runs one checkout modally and frees it on return. The former value of jiezhang is put back
// before the window is destroyed, so the global does not point to a freed window and nested
// checkouts unwind in order.
void openCheckout(const QString& tag, const QString& mainTag, const QString& cashCaption) {
    std::unique_ptr<Tjiezhang> w(TForm::Create<Tjiezhang>());
    w->TagNo = tag;
    w->MainTag = mainTag;
    // Holds only until a lookup or the unticking of 会员消费 writes its own caption.
    if (!cashCaption.isEmpty()) w->Label11->setText(cashCaption);
    Tjiezhang* previous = jiezhang;
    jiezhang = w.get();
    w->ShowModal();
    jiezhang = previous;
}
}  // namespace

void OpenCheckoutWindow(const QString& tag, const QString& mainTag) { openCheckout(tag, mainTag, QString()); }

void OpenCheckoutFromOrdering(const QString& tag, const QString& mainTag) {
    openCheckout(tag, mainTag, QStringLiteral("顾客支付"));
}
