/*
 * Edits a settled bill on a working copy. FormShow reads the stored bill into calc_ and copies its
 * lines to the work table in DM->ADObendi; the line buttons change that copy, and calc_ derives
 * the amounts shown from it. Nothing reaches the stored bill until Button1Click passes the amounts
 * and the work lines to calc_.save. An empty bill_ means that no bill is loaded, and the handlers
 * that change lines, print or save then return at once. CreateBillEditorWindows has to run before
 * OpenSettledBillEditor can show anything.
 */
#include "Uxiugai_zhangdan.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Settlement.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Uxiugai_shuliang.h"
#include "Uzengjia_zhangdan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

FormRef<TFxiugai_zhangdan> Fxiugai_zhangdan;
// Replaceable printing function, preset to PrintGuestBill; Button2Click prints nothing when it is
// empty.
std::function<bool(const GuestBillRequest&)> TFxiugai_zhangdan::PrintBill = PrintGuestBill;

namespace {

// Rights group 2 (日常业务): 8 挂单, 9 免单.
constexpr int kSuspendRight = 8;
constexpr int kFreeRight = 9;

QString money(Currency c) { return c.toString(); }

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

// Holds a value of the bill without showing it. Saving and printing read some of these edits back
// as text, so they are state and not leftovers of the layout.
QLineEdit* hiddenEdit(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setVisible(false);
    return e;
}

// Writes an edit with its signals blocked. For Edit13 this matters: its textChanged signal runs
// Edit13Change, which would recompute the amounts in the middle of an update.
void setQuiet(QLineEdit* edit, const QString& text) {
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

}  // namespace

TFxiugai_zhangdan::TFxiugai_zhangdan(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFxiugai_zhangdan::build() {
    setObjectName(QStringLiteral("Fxiugai_zhangdan"));
    setWindowTitle(QStringLiteral("修改账单"));

    Label1 = named(new QLabel(QStringLiteral("结帐餐台："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label22 = named(new QLabel(QStringLiteral("进店时间："), this), "Label22");
    Label23 = named(new QLabel(this), "Label23");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    // The box is editable and these entries are only suggestions, so Button4Click has to parse
    // free text and cope with failure.
    for (int r = 10; r >= 1; --r) ComboBox1->addItem(QString::number(r));
    Button4 = NewButton(this, QStringLiteral("确定"), "Button4");
    CheckBox1 = named(new QCheckBox(QStringLiteral("会员消费"), this), "CheckBox1");
    // The member fields come from the stored bill; the window offers no member lookup.
    Edit1 = hiddenEdit(this, "Edit1");
    Edit2 = hiddenEdit(this, "Edit2");
    Edit3 = hiddenEdit(this, "Edit3");
    Edit4 = hiddenEdit(this, "Edit4");
    Edit9 = hiddenEdit(this, "Edit9");
    Edit11 = hiddenEdit(this, "Edit11");
    Edit_bt = hiddenEdit(this, "Edit_bt");
    Edit10 = hiddenEdit(this, "Edit10");
    Edit5 = readOnlyEdit(this, "Edit5");
    Edit6 = readOnlyEdit(this, "Edit6");
    Edit13 = named(new QLineEdit(QStringLiteral("0"), this), "Edit13");
    Edit8 = readOnlyEdit(this, "Edit8");
    Edit16 = readOnlyEdit(this, "Edit16");
    Edit15 = named(new QLineEdit(this), "Edit15");
    Edit14 = readOnlyEdit(this, "Edit14");
    Edit20 = readOnlyEdit(this, "Edit20");
    cb1 = named(new QCheckBox(QStringLiteral("挂单"), this), "cb1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("免单"), this), "CheckBox2");
    cb2 = named(new QCheckBox(QStringLiteral("打印"), this), "cb2");
    cb2->setChecked(true);
    Edit7 = named(new QLineEdit(this), "Edit7");
    Edit12 = named(new QLineEdit(this), "Edit12");
    Edit17 = named(new QLineEdit(this), "Edit17");
    Edit18 = named(new QLineEdit(this), "Edit18");
    Edit19 = named(new QLineEdit(this), "Edit19");
    Button1 = NewButton(this, QStringLiteral("立即结帐F5"), "Button1");
    Button2 = NewButton(this, QStringLiteral("打印"), "Button2");
    Button3 = NewButton(this, QStringLiteral("增加"), "Button3");
    Button5 = NewButton(this, QStringLiteral("修改"), "Button5");
    Button6 = NewButton(this, QStringLiteral("删除"), "Button6");

    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{
        GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("单价")),
        GridColumn(QStringLiteral("消费数量")), GridColumn(QStringLiteral("金额")),
        GridColumn(QStringLiteral("参与打折")), GridColumn(QStringLiteral("技师"), QString(), false),
        GridColumn(QStringLiteral("提成"))};
    // The indexes follow the column order above: 2 is 消费数量 and 3 is 金额. A column inserted before
    // them would move the footer sums to the wrong place.
    columns[2].FooterSum = columns[3].FooterSum = true;
    DBGridEh1->setColumns(columns);
    // The lines are selected from this work table over DM->ADObendi, so typing in the grid changes
    // the copy and not the stored bill.
    ADOQuery1.setEditTable(QStringLiteral("临时点单"));

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts the caption in column col and the field in col + 1: with col 2, Edit6 lands in column
    // 3. row is captured by reference, so each ++row between the calls moves the following pair
    // down.
    auto add = [&](const QString& caption, QWidget* field, int col) {
        grid->addWidget(new QLabel(caption, this), row, col);
        grid->addWidget(field, row, col + 1);
    };
    grid->addWidget(Label1, row, 0);
    grid->addWidget(Label2, row, 1);
    grid->addWidget(Label22, row, 2);
    grid->addWidget(Label23, row++, 3);
    add(QStringLiteral("整体打折"), ComboBox1, 0);
    grid->addWidget(Button4, row, 2);
    grid->addWidget(CheckBox1, row++, 3);
    add(QStringLiteral("消费金额"), Edit5, 0);
    add(QStringLiteral("会员优惠"), Edit6, 2);
    ++row;
    add(QStringLiteral("抹    零"), Edit13, 0);
    add(QStringLiteral("应收金额"), Edit8, 2);
    ++row;
    add(QStringLiteral("实收金额"), Edit16, 0);
    add(QStringLiteral("发票金额"), Edit15, 2);
    ++row;
    add(QStringLiteral("押    金"), Edit14, 0);
    add(QStringLiteral("结账类型"), Edit20, 2);
    ++row;
    add(QStringLiteral("现金支付"), Edit7, 0);
    add(QStringLiteral("代 金 卷"), Edit12, 2);
    ++row;
    add(QStringLiteral("储值支付"), Edit17, 0);
    add(QStringLiteral("信 用 卡"), Edit18, 2);
    ++row;
    add(QStringLiteral("找    零"), Edit19, 0);
    auto* boxes = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(cb1), static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(cb2)})
        boxes->addWidget(w);
    boxes->addStretch();
    boxes->addWidget(Button1);
    boxes->addWidget(Button2);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(new QLabel(QStringLiteral("已选菜单"), this));
    lineButtons->addStretch();
    for (QPushButton* b : {Button3, Button5, Button6}) lineButtons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    layout->addLayout(lineButtons);
    layout->addWidget(DBGridEh1, 1);
    resize(760, 640);

    connect(Button4, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button4Click);
    // textChanged also fires for text set by code, which is why Edit13 is filled with its signals
    // blocked elsewhere.
    connect(Edit13, &QLineEdit::textChanged, this, &TFxiugai_zhangdan::Edit13Change);
    // clicked is emitted for user clicks but not by setChecked, so hold and FormShow can set the
    // boxes without asking for the right again.
    connect(cb1, &QCheckBox::clicked, this, &TFxiugai_zhangdan::cb1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFxiugai_zhangdan::CheckBox2Click);
    connect(Button1, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button6Click);
}

// The same form object serves every showing, so the state of the previous bill is cleared before
// the new one is read. The order matters after that: calc_ is loaded before the tenders are shown,
// and the lines are copied before the grid and calc_ read them. A refused bill leaves the window
// empty with bill_ unset.
void TFxiugai_zhangdan::FormShow() {
    setWindowTitle(QStringLiteral("修改账单：") + BillNo);
    Saved = false;
    bill_.reset();
    calc_ = SettledBillEdit();
    // The fresh object above has lost the rounding mode, so it is set again before anything is
    // computed.
    calc_.roundingMode = RoundingMode;
    {
        // The window shows the bill as stored: filling runs no recomputation.
        const QSignalBlocker quiet(Edit13);
        cb1->setChecked(false);
        CheckBox2->setChecked(false);
        cb2->setChecked(true);
        // A hold during the last showing may have left this edit and Edit13 disabled.
        Edit7->setEnabled(true);
        Edit13->setEnabled(true);
        for (QLineEdit* e : {Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit6,  Edit7,  Edit8,  Edit9,  Edit10, Edit11,
                             Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit20, Edit_bt})
            e->clear();
        Label2->clear();
        Label23->clear();
        CheckBox1->setChecked(false);
    }
    try {
        TADOConnection& db = DM->ADOConnection1;
        QString refusal;
        bill_ = SettledBillEdit::readBill(db, BillNo, &refusal);
        if (!bill_) {
            // Without this the grid would go on showing the lines of the bill opened before.
            ADOQuery1.Close();
            DBGridEh1->refresh();
            Dialogs::information(refusal);
            return;
        }
        const SettledBillEdit::Bill& b = *bill_;
        calc_.load(b);
        {
            // bill_ is already set here, so Edit13Change would not return early: it would
            // recompute before calc_ has been given its lines and replace the stored amounts on
            // screen.
            const QSignalBlocker quiet(Edit13);
            Label2->setText(b.tag);
            Label23->setText(b.arrival);
            Edit5->setText(money(b.total));
            Edit6->setText(money(b.discount));
            Edit8->setText(money(b.due));
            Edit13->setText(money(b.writeOff));
            Edit16->setText(money(b.received));
            Edit15->setText(money(b.invoice));
            Edit14->setText(money(b.deposit));
            Edit1->setText(b.cardNo);
            Edit2->setText(b.memberName);
            Edit3->setText(b.memberGrade);
            Edit4->setText(b.discountRate);
            Edit11->setText(b.company);
            Edit20->setText(b.kind);
            // Takes the tenders from calc_, not from b, and so relies on the load above.
            showTenders();
            CheckBox1->setChecked(!b.cardNo.isEmpty());
        }
        // The card and its charge as last stored; Button1Click moves both on after a successful
        // save.
        OldCardNo = b.cardNo;
        OldCardCharge = b.card;
        RunningNo = b.running;

        // Has to come before the query and the workLines call below, since both read the work
        // table for this bill number.
        SettledBillEdit::copyLinesToWork(db, DM->ADObendi, BillNo);
        ADOQuery1.Connection = &DM->ADObendi;
        ADOQuery1.setSQL(QStringLiteral("select * from 临时点单 where 流水号 = :流水号 order by id"));
        ADOQuery1.ParamByName(QStringLiteral("流水号")) = BillNo;
        ADOQuery1.Open();
        if (DBGridEh1->DataSet() != &ADOQuery1) DBGridEh1->setDataSet(&ADOQuery1);
        // No recomputation follows, so the window keeps the stored amounts until the operator
        // changes something.
        calc_.setLines(SettledBillEdit::workLines(DM->ADObendi, BillNo));

        TADOQuery staff(&db);
        staff.setSQL(QStringLiteral("select 姓名 from 服务员列表 order by id"));
        staff.Open();
        QStringList names;
        for (staff.First(); !staff.Eof(); staff.Next()) names << staff.FieldByName(QStringLiteral("姓名")).AsString();
        // Looked up by caption, so the staff names stay with their column if the order of the
        // columns changes.
        DBGridEh1->Columns[DBGridEh1->columnOf(QStringLiteral("技师"))].PickList = names;
    } catch (const DbError&) {
        // The form may be half filled at this point; without a bill, its handlers refuse to save
        // or print it.
        bill_.reset();
        throw;  // the window does not open
    }
}

// Posts a cell still being edited to the work table. Closing does not save the bill.
void TFxiugai_zhangdan::FormClose() { PostGridEdit(DBGridEh1); }

// Shows the computed results only. Edit13 is left out because the operator may be typing in it,
// and the tenders because rewriting them would discard typed payments.
void TFxiugai_zhangdan::showAmounts() {
    Edit5->setText(money(calc_.total));
    Edit6->setText(money(calc_.discount));
    Edit8->setText(money(calc_.due));
    Edit16->setText(money(calc_.received));
}

// Overwrites whatever was typed in the tender edits, so it is called just where calc_ must win:
// after loading a bill and when a hold starts.
void TFxiugai_zhangdan::showTenders() {
    Edit7->setText(money(calc_.cash));
    Edit12->setText(money(calc_.voucher));
    Edit17->setText(money(calc_.card));
    Edit18->setText(money(calc_.credit));
    Edit19->setText(money(calc_.change));
}

// To be called after a change to the work lines. The query is reopened for the grid, the rows are
// read again for calc_, and the amounts follow from them. A database error returns before the
// recomputation, so the amounts on screen keep their last values.
void TFxiugai_zhangdan::reloadLines() {
    try {
        ADOQuery1.Requery();
        DBGridEh1->refresh();
        calc_.setLines(SettledBillEdit::workLines(DM->ADObendi, BillNo));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    calc_.recompute();
    showAmounts();
}

// True when a bill is loaded and the query stands on a row. syncCursor comes first because callers
// read the fields of the query's current record, which has to be the row chosen in the grid.
bool TFxiugai_zhangdan::hasLine() {
    if (!bill_) return false;
    DBGridEh1->syncCursor();
    return ADOQuery1.Active() && !ADOQuery1.IsEmpty() && ADOQuery1.RecNo() > 0;
}

// Reads the write-off and the tenders all or nothing. Empty text counts as 0, and fillEmpty also
// writes that 0 into an empty tender edit. With cash "100", an empty voucher and change "abc", the
// voucher edit becomes "0", the change is reported and focused, and calc_ keeps all its former
// amounts.
bool TFxiugai_zhangdan::readTypedAmounts(bool fillEmpty) {
    struct Field {
        QLineEdit* edit;
        const char* name;
        Currency* into;
        bool tender;
    };
    SettledBillEdit typed = calc_;
    // The pointers lead into the copy named typed, so a field that fails later cannot leave calc_
    // half updated.
    const QList<Field> fields{{Edit13, "抹零", &typed.writeOff, false}, {Edit7, "现金支付", &typed.cash, true},
                              {Edit12, "代金卷", &typed.voucher, true}, {Edit17, "储值支付", &typed.card, true},
                              {Edit18, "信用卡", &typed.credit, true},  {Edit19, "找零", &typed.change, true}};
    for (const Field& f : fields) {
        const QString text = f.edit->text().trimmed();
        if (text.isEmpty() && f.tender && fillEmpty) setQuiet(f.edit, QStringLiteral("0"));
        const auto v = text.isEmpty() ? std::optional<Currency>(Currency()) : Currency::parse(text);
        if (!v) {
            Dialogs::information(QString::fromUtf8(f.name) + QStringLiteral("请输入数字"));
            f.edit->setFocus();
            return false;
        }
        *f.into = *v;
    }
    calc_ = typed;
    return true;
}

// Runs while the operator types. Empty text is passed over here and the amounts stay, whereas
// Button4Click and readTypedAmounts take it as 0.
void TFxiugai_zhangdan::Edit13Change() {
    const QString text = Edit13->text().trimmed();
    if (text.isEmpty() || !bill_) return;
    const auto writeOff = Currency::parse(text);
    if (!writeOff) return;  // not a number yet: the amounts keep their last values
    calc_.writeOff = *writeOff;
    calc_.recompute();
    showAmounts();
}

// Applies one rate to the bill. The rate and the write-off are both parsed before calc_ is
// touched, so bad input in either leaves the amounts unchanged.
void TFxiugai_zhangdan::Button4Click() {
    if (!bill_) return;
    Dialogs::information(QStringLiteral("只有项目类型设置为参与打折的才可以打折"));
    const auto rate = ParseDiscountRate(ComboBox1->currentText());
    if (!rate) {
        Dialogs::information(QStringLiteral("打折比率请输入数字"));
        return;
    }
    const QString writeOffText = Edit13->text().trimmed();
    const auto writeOff = writeOffText.isEmpty() ? std::optional<Currency>(Currency()) : Currency::parse(writeOffText);
    if (!writeOff) {
        Dialogs::information(QStringLiteral("抹零请输入数字"));
        Edit13->setFocus();
        return;
    }
    // Button1Click passes Edit4 on as the discount rate to save. An empty box is recorded as "10"
    // so that the saved rate is not blank.
    Edit4->setText(ComboBox1->currentText().trimmed().isEmpty() ? QStringLiteral("10")
                                                                : ComboBox1->currentText().trimmed());
    calc_.writeOff = *writeOff;
    calc_.applyOverallDiscount(*rate);
    showAmounts();
    // Only cash and change are rewritten; voucher, card and credit keep the typed text, which is
    // read when the bill is saved.
    Edit7->setText(money(calc_.cash));
    Edit19->setText(money(calc_.change));
}

// Common part of 挂单 (suspend true) and 免单 (false). Ticking one box and clearing the other keeps
// them exclusive. calc_.hold settles the amounts, and the tenders are rewritten too because typed
// payments no longer apply.
void TFxiugai_zhangdan::hold(bool suspend) {
    if (suspend) cb2->setChecked(true);
    cb1->setChecked(suspend);
    CheckBox2->setChecked(!suspend);
    calc_.hold(suspend);
    // Quiet, because Edit13Change would otherwise recompute straight after calc_.hold.
    setQuiet(Edit13, QStringLiteral("0"));
    showAmounts();
    showTenders();
    // Cash and write-off stay locked until release or the next FormShow enables them again.
    Edit7->setEnabled(false);
    Edit13->setEnabled(false);
}

// Ends a hold of either kind. hold leaves one box ticked at most, so unticking either one leads
// here.
void TFxiugai_zhangdan::release() {
    calc_.release();
    Edit7->setEnabled(true);
    Edit13->setEnabled(true);
    showAmounts();
}

// The box has already changed when clicked arrives, so isChecked gives the new state. Unticking
// needs no right; ticking needs a loaded bill and the right or a manager's password, otherwise the
// tick is taken back.
void TFxiugai_zhangdan::cb1Click() {
    if (!cb1->isChecked()) {
        release();
        return;
    }
    if (!bill_ || !RightOrManagerPassword(2, kSuspendRight)) {
        cb1->setChecked(false);
        return;
    }
    hold(true);
}

// Works like cb1Click with the right for 免单. If 挂单 was in force and the right is refused, that
// hold stays as it was, because hold(false) is not reached.
void TFxiugai_zhangdan::CheckBox2Click() {
    if (!CheckBox2->isChecked()) {
        release();
        return;
    }
    if (!bill_ || !RightOrManagerPassword(2, kFreeRight)) {
        CheckBox2->setChecked(false);
        return;
    }
    hold(false);
}

// Lets the other window add lines under this bill's tag and number. An open cell is posted first
// so that it is in the table when the lines are reloaded, and the reload runs whatever result the
// window closed with.
void TFxiugai_zhangdan::Button3Click() {
    if (!bill_ || !Fzengjia_zhangdan) return;
    PostGridEdit(DBGridEh1);
    Fzengjia_zhangdan->TagNo = bill_->tag;
    Fzengjia_zhangdan->BillNo = BillNo;
    Fzengjia_zhangdan->ShowModal();
    reloadLines();
}

void TFxiugai_zhangdan::Button5Click() {
    if (!hasLine() || !Fxiugai_shuliang) return;
    // The row is captured before the dialog opens; writeRecount receives it with the new quantity
    // and works from the values the operator saw.
    const QVariantMap line = SettledBillEdit::row(ADOQuery1);
    if (SettledBillEdit::isReturn(line)) {
        Dialogs::information(QStringLiteral("退菜记录不能修改数量"));
        return;
    }
    Fxiugai_shuliang->Quantity = ADOQuery1.FieldByName(QStringLiteral("消费数量")).AsCurrency();
    // Any result but mrOk ends here, with no write and no recomputation.
    if (Fxiugai_shuliang->ShowModal() != mrOk) return;
    try {
        SettledBillEdit::writeRecount(DM->ADObendi, line, Fxiugai_shuliang->Quantity, false);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    reloadLines();
}

// Removes the line from the work table only; the stored bill keeps it until the next save.
void TFxiugai_zhangdan::Button6Click() {
    if (!hasLine()) return;
    // Taken before the question is asked, so the row deleted is the one that was current when the
    // button was pressed.
    const qint64 id = ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt();
    if (!Dialogs::confirm(QStringLiteral("确实要删除吗？"))) return;
    try {
        DM->ADObendi.Execute(QStringLiteral("delete from 临时点单 where id = :id"), {{QStringLiteral("id"), id}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    reloadLines();
}

// Writes the edited bill back. The checks run in order: open cell, typed amounts, then the rules
// of calc_, and the first failure stops before anything is stored. The window stays open
// afterwards, so the bill can be changed and saved again.
void TFxiugai_zhangdan::Button1Click() {
    if (!bill_) return;
    // An edit still open in a cell has to reach the work table before workLines reads it for the
    // save.
    PostGridEdit(DBGridEh1);
    if (!readTypedAmounts(true)) return;
    SettledBillEdit::Target target;
    target.billId = bill_->id;
    target.billNo = BillNo;
    target.storedKind = Edit20->text();
    target.tag = bill_->tag;
    target.cardNo = Edit1->text().trimmed();
    target.discountRate = Edit4->text().trimmed();
    // Needs the amounts taken over by readTypedAmounts and a filled target. An empty text means
    // the save may go on; otherwise it is the reason shown to the operator.
    const QString refusal = calc_.refusal(target);
    if (!refusal.isEmpty()) {
        Dialogs::information(refusal);
        return;
    }
    try {
        // The lines are read afresh from the work table, so cell edits posted above are part of
        // what is saved.
        calc_.save(DM->ADOConnection1, target, SettledBillEdit::workLines(DM->ADObendi, BillNo),
                   IngredientDeductionMode);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    } catch (const std::exception& e) {
        // As with a DbError, Saved and the old card values stay as they were and the typed amounts
        // remain for another try.
        Dialogs::error(QString::fromUtf8(e.what()));
        return;
    }
    Dialogs::information(QStringLiteral("修改完毕"));
    OldCardNo = target.cardNo;
    OldCardCharge = calc_.card;
    // OpenSettledBillEditor returns this after the window closes. A later save that fails does not
    // reset it, since an earlier one did change the bill.
    Saved = true;
}

// Prints what stands in the window, not what is stored: the lines come from the work table and the
// amounts from the edits, so unsaved changes appear on the paper.
void TFxiugai_zhangdan::Button2Click() {
    if (!bill_) return;
    GuestBillRequest r;
    try {
        r.lines = SettledBillEdit::workLines(DM->ADObendi, BillNo);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Slots not assigned below keep the values given here.
    r.texts = StandardGuestBillSlots();
    // A reference, so the assignments below fill the request itself.
    GuestBillSlots& s = r.texts;
    auto text = [](QLineEdit* e) { return e->text().trimmed(); };
    s.tag = Label2->text();
    s.barStaff = text(Edit_bt);
    s.runningNumber = QString::number(RunningNo);
    s.total = text(Edit5);
    s.discount = text(Edit6);
    s.writeOff = text(Edit13);
    s.due = text(Edit8);
    s.cash = text(Edit7);
    s.change = text(Edit19);
    s.invoice = text(Edit15);
    s.cardPayment = text(Edit17);
    s.cardNumber = text(Edit1);
    // Built from the slots, so it has to follow the last assignment to them.
    r.variables = GuestBillVariables(s, BillNo);
    r.output = GuestBillOutput::AsSet;
    try {
        // Calling an empty std::function would throw, hence the test.
        if (PrintBill) PrintBill(r);
    } catch (const std::exception& e) {
        Dialogs::error(QString::fromUtf8(e.what()));
    }
}

// F5 does the same as Button1 and goes no further; other keys are left to TForm.
void TFxiugai_zhangdan::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Button1Click();
        return;
    }
    TForm::keyPressEvent(event);
}

// Creates the editor together with the two windows it opens for changing and adding lines.
// Button5Click and Button3Click do nothing while their window is missing.
void CreateBillEditorWindows() {
    Fxiugai_zhangdan = TForm::Create<TFxiugai_zhangdan>();
    Fxiugai_shuliang = TForm::Create<TFxiugai_shuliang>();
    Fzengjia_zhangdan = TForm::Create<TFzengjia_zhangdan>();
}

// Returns true only if the bill was saved at least once while the window was open. The bill is
// read here just to report a refusal or a database error without opening the window; FormShow
// reads it again for its contents.
bool OpenSettledBillEditor(const QString& billNo) {
    if (!Fxiugai_zhangdan || !DM) return false;
    try {
        QString refusal;
        if (!SettledBillEdit::readBill(DM->ADOConnection1, billNo, &refusal)) {
            Dialogs::information(refusal);
            return false;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    // Set before ShowModal, because FormShow loads the bill by this number.
    Fxiugai_zhangdan->BillNo = billNo;
    Fxiugai_zhangdan->ShowModal();
    return Fxiugai_zhangdan->Saved;
}
