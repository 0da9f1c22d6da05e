/*
 * Takes a manual income or expense entry from the form fields to the ledger. EntryId picks the
 * path: when it is empty Button1Click() adds a row and keeps the dialog open for the next one,
 * otherwise FormShow() loads the row of that id and Button1Click() changes it and closes. The
 * subcategory list depends on the category, since fillSubcategories() queries with the text in
 * ComboBox1, so the category has to be set first. loadedRow_ carries over from one show to the
 * next, telling a new entry whether a changed row's leftovers must be cleared.
 */
#include "LedgerEntry.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"
#include "Ushouru_lb.h"
#include "Uzhichu_lb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Items already in the box are kept, so a caller wanting a fresh list clears it first. Exceptions
// are not caught here; the button and combo handlers catch DbError themselves.
void AddQueryItems(QComboBox* box, TADOConnection& db, const QString& sql, const QVariantHash& params) {
    TADOQuery q(&db);
    q.setSQL(sql);
    // The keys are parameter names without the colon: 类别 fills :类别.
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()) = it.value();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) box->addItem(q.Fields(0).AsString());
}

TLedgerEntry::TLedgerEntry(Ledger::Kind kind, QWidget* parent) : TForm(parent), kind_(kind) {}

void TLedgerEntry::build() {
    const Ledger::Kind kind = kind_;
    const bool income = kind == Ledger::Kind::Income;
    // Both names serve as table and as column in the selects below, so they must be set before
    // either fill method runs.
    categoryTable_ = income ? QStringLiteral("收入类别") : QStringLiteral("支出类别");
    subcategoryTable_ = income ? QStringLiteral("收入小类") : QStringLiteral("支出小类");
    setWindowTitle(income ? QStringLiteral("其他收入登记") : QStringLiteral("其他支出登记"));

    Label1 = named(new QLabel(QStringLiteral("资金类型"), this), "Label1");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    Label2 = named(new QLabel(QStringLiteral("金额"), this), "Label2");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label3 = named(new QLabel(QStringLiteral("经手人"), this), "Label3");
    ComboBox2 = named(new QComboBox(this), "ComboBox2");
    Label4 = named(new QLabel(QStringLiteral("时间"), this), "Label4");
    DateTimePicker1 = named(new QDateEdit(this), "DateTimePicker1");
    DateTimePicker1->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    DateTimePicker1->setCalendarPopup(true);
    Label5 = named(new QLabel(income ? QStringLiteral("收入小类") : QStringLiteral("资金小类"), this), "Label5");
    ComboBox3 = named(new QComboBox(this), "ComboBox3");
    Label6 = named(new QLabel(QStringLiteral("备注"), this), "Label6");
    Edit2 = named(new QLineEdit(this), "Edit2");
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3}) {
        // Editable boxes accept typed text that is not in the list, and NoInsert keeps Enter from
        // adding that text as a new item.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(12);
    }
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    Button3 = NewButton(this, QStringLiteral("自定义"), "Button3");

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {{Label1, ComboBox1},       {Label2, Edit1},     {Label3, ComboBox2},
                                                 {Label4, DateTimePicker1}, {Label5, ComboBox3}, {Label6, Edit2}};
    int r = 0;
    for (const auto& [label, field] : rows) {
        fields->addWidget(label, r, 0);
        fields->addWidget(field, r++, 1);
    }
    // Third column of row 0, right beside the category box whose list this button lets the user
    // edit.
    fields->addWidget(Button3, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // activated fires for a choice by the user, not for text set from code, which is why
    // FormShow() calls fillSubcategories() itself after loading a row.
    connect(ComboBox1, &QComboBox::activated, this, &TLedgerEntry::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TLedgerEntry::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TLedgerEntry::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TLedgerEntry::Button3Click);
}

// An expense starts with the minus sign already in the field, so typing 50 after it gives -50.
QString TLedgerEntry::startAmount() const { return kind_ == Ledger::Kind::Expense ? QStringLiteral("-") : QString(); }

// Clearing wipes the shown text, and the first item added to an empty combo box becomes current.
// The text is therefore saved before and put back after, which also keeps a typed category that is
// not in the table.
void TLedgerEntry::fillCategories() {
    const QString text = ComboBox1->currentText();
    ComboBox1->clear();
    AddQueryItems(ComboBox1, DM->ADOConnection1,
                  QStringLiteral("select ") + categoryTable_ + QStringLiteral(" from ") + categoryTable_ +
                      QStringLiteral(" order by id"));
    ComboBox1->setCurrentText(text);
}

// Categories are matched by name, not by id. The first match becomes the shown subcategory; a
// category without matches leaves the list empty.
void TLedgerEntry::fillSubcategories() {
    ComboBox3->clear();
    AddQueryItems(ComboBox3, DM->ADOConnection1,
                  QStringLiteral("select ") + subcategoryTable_ + QStringLiteral(" from ") + subcategoryTable_ +
                      QStringLiteral(" where ") + categoryTable_ + QStringLiteral(" = :类别 order by id"),
                  {{QStringLiteral("类别"), ComboBox1->currentText()}});
}

void TLedgerEntry::FormShow() {
    TADOConnection& db = DM->ADOConnection1;
    DateTimePicker1->setDate(Clock::today());
    ComboBox2->clear();
    AddQueryItems(ComboBox2, db, QStringLiteral("select 姓名 from 服务员列表 order by id"));
    // Filling the list made the first name current; blanking the text leaves the handler for the
    // user to pick.
    ComboBox2->setCurrentText(QString());
    ComboBox1->clear();
    // Blanked before fillCategories(), which restores whatever text it finds; otherwise the
    // category of the previous show would come back.
    ComboBox1->setCurrentText(QString());
    fillCategories();
    if (EntryId.isEmpty()) {
        Edit1->setText(startAmount());
        // What a change loaded belongs to that row, not to the next entry.
        if (loadedRow_) {
            ComboBox3->clear();
            ComboBox3->setCurrentText(QString());
            Edit2->clear();
            loadedRow_ = false;
        }
        return;
    }
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 类型, 现金收取, 结帐日期, 类型2, 备注 from 消费主表 where id = :id"));
    q.ParamByName(QStringLiteral("id")) = EntryId.toLongLong();
    q.Open();
    if (q.IsEmpty()) return;
    ComboBox1->setCurrentText(q.FieldByName(QStringLiteral("类型")).AsString());
    Edit1->setText(q.FieldByName(QStringLiteral("现金收取")).AsCurrency().toString());
    // A row without a valid date keeps today's date, set at the top.
    const QDateTime day = q.FieldByName(QStringLiteral("结帐日期")).AsDateTime();
    if (day.isValid()) DateTimePicker1->setDate(day.date());
    ComboBox2->clear();
    // Must stand between the two texts: it reads the category set above, and it would wipe the
    // subcategory if that were set first.
    fillSubcategories();
    ComboBox3->setCurrentText(q.FieldByName(QStringLiteral("类型2")).AsString());
    Edit2->setText(q.FieldByName(QStringLiteral("备注")).AsString());
    loadedRow_ = true;
}

void TLedgerEntry::ComboBox1Change() {
    try {
        fillSubcategories();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TLedgerEntry::Button1Click() {
    // The check yields either a refusal to show or the amount to store, so the row below is built
    // only from accepted input.
    const Ledger::EntryCheck check = Ledger::checkEntry(kind_, ComboBox1->currentText(), Edit1->text());
    if (!check.refusal.isEmpty()) {
        Dialogs::information(check.refusal);
        return;
    }
    const Ledger::ManualRow row{ComboBox1->currentText(), ComboBox3->currentText(), check.amount,
                                DateTimePicker1->date(), Edit2->text()};
    TADOConnection& db = DM->ADOConnection1;
    try {
        if (!EntryId.isEmpty()) {
            // False means the row was gone by the time of saving. The dialog then closes without
            // setting mrOk, so this path does not report a change made.
            if (!Ledger::changeManual(db, EntryId.toLongLong(), row)) {
                Dialogs::information(QStringLiteral("该记录已不存在！！"));
                Close();
                return;
            }
            Dialogs::information(QStringLiteral("费用修改完毕！！"));
            setModalResult(mrOk);
            // Closes only if the window is still showing after the result was set.
            if (isVisible()) Close();
            return;
        }
        Ledger::addManual(db, row);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Reached only when a new row was stored; on an error the handler has returned and the fields
    // keep their input for another try. Category and date stay as they are for the next entry.
    ComboBox3->setCurrentText(QString());
    Edit1->setText(startAmount());
    ComboBox2->clear();
    ComboBox2->setCurrentText(QString());
    Edit2->clear();
    Dialogs::information(QStringLiteral("费用录入完毕！！"));
}

void TLedgerEntry::Button2Click() { Close(); }

void TLedgerEntry::Button3Click() {
    TForm* editor = kind_ == Ledger::Kind::Income ? static_cast<TForm*>(Fshouru_lb) : static_cast<TForm*>(Fzhichu_lb);
    // ShowModal() returns once the editor is closed, so the refill after it picks up the edited
    // categories while keeping the chosen text.
    if (editor) editor->ShowModal();
    try {
        fillCategories();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
