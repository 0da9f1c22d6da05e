/*
 * Shows what is still owed on one purchase document and adds a payment to it. The caller sets
 * DocType and DocNo first; FormShow then reads the head row, fills the labels and keeps the paid
 * figure in shownPaid_ and the row's presence in found_. Button1Click relies on both, so FormShow
 * must have run for the same document before a payment is taken.
 */
#include "Udanjv_fukuan.h"

#include "Clock.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "PurchasingParts.h"
#include "StockDocuments.h"
#include "Udm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFdanjv_fukuan> Fdanjv_fukuan;

namespace {
// Picks the payable side of the row; any other DocType is handled with the receivable columns and
// wording.
const QString kReceipt = QStringLiteral("进货");
const QString kChanged = QStringLiteral("该单据已被修改或删除，请重新查询！！");
}  // namespace

TFdanjv_fukuan::TFdanjv_fukuan(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFdanjv_fukuan::build() {
    setObjectName(QStringLiteral("Fdanjv_fukuan"));
    setWindowTitle(QStringLiteral("单据付款"));
    Label1 = named(new QLabel(QStringLiteral("供货商名称："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("单据编号："), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    Label5 = named(new QLabel(this), "Label5");
    Label6 = named(new QLabel(this), "Label6");
    Label7 = named(new QLabel(this), "Label7");
    Edit1 = named(new QLineEdit(this), "Edit1");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    DateTimePicker1 = named(new QDateEdit(this), "DateTimePicker1");
    DateTimePicker1->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Button1 = NewButton(this, QStringLiteral("付款"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    auto* form = new QFormLayout;
    form->addRow(Label1, Label2);
    form->addRow(Label3, Label4);
    form->addRow(Label5, Label6);
    form->addRow(Label7, Edit1);
    form->addRow(QStringLiteral("经  手  人："), ComboBox1);
    form->addRow(QStringLiteral("付款日期："), DateTimePicker1);
    form->addRow(QStringLiteral("附 加 说明："), Memo1);
    FieldsOverButtons(this, form, {Button1, Button2});
    connect(Button1, &QPushButton::clicked, this, &TFdanjv_fukuan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFdanjv_fukuan::Button2Click);
}

// Outstanding is the due amount less what is already paid: 500.00 due with 200.00 paid shows
// 300.00. When no row matches DocNo, the supplier is blanked and outstanding keeps its default
// value.
void TFdanjv_fukuan::FormShow() {
    const bool receipt = DocType == kReceipt;
    Label5->setText(receipt ? QStringLiteral("应付金额") : QStringLiteral("应 收 金额："));
    Label7->setText(receipt ? QStringLiteral("实付金额") : QStringLiteral("实收金额："));
    Label4->setText(DocNo);
    DateTimePicker1->setDate(Clock::today());
    Memo1->clear();
    // Cleared before the read, so that if the query throws or finds nothing, a result from an
    // earlier showing cannot let a payment through.
    found_ = false;
    shownPaid_ = Currency();
    Currency outstanding;
    FillHandlers(ComboBox1, DM->ADOConnection1);
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral(
        "select 供货商, 应付货款, 实付货款, 应收帐款, 实收帐款 from 采购进货主表 where 货单编号 = :编号"));
    q.ParamByName(QStringLiteral("编号")) = DocNo;
    q.Open();
    if (!q.IsEmpty()) {
        found_ = true;
        Label2->setText(q.FieldByName(QStringLiteral("供货商")).AsString());
        const Currency due =
            q.FieldByName(receipt ? QStringLiteral("应付货款") : QStringLiteral("应收帐款")).AsCurrency();
        shownPaid_ = q.FieldByName(receipt ? QStringLiteral("实付货款") : QStringLiteral("实收帐款")).AsCurrency();
        outstanding = due - shownPaid_;
    } else {
        Label2->clear();
    }
    Label6->setText(outstanding.toString());
    // Prefilled with the full outstanding amount, so accepting it unchanged settles the document;
    // a part payment is typed over it.
    Edit1->setText(outstanding.toString());
}

// Unreadable input and database errors leave the form open for another try; success and a changed
// document both close it.
void TFdanjv_fukuan::Button1Click() {
    const auto payment = Currency::parse(Edit1->text());
    if (!payment) {
        Dialogs::information(QStringLiteral("金额请输入数字"));
        return;
    }
    try {
        // found_ is tested first, so a document that was not there at show never reaches the
        // database call. The paid amount goes along as it was shown, not read afresh, and a false
        // result is reported as the document having changed since.
        if (!found_ || !PayPurchaseDocument(DM->ADOConnection1, DocNo, DocType, shownPaid_, *payment)) {
            Dialogs::information(kChanged);
            // The figures on screen are out of date by now; showing the form again makes FormShow
            // read them anew.
            Close();
            return;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Close();
}

void TFdanjv_fukuan::Button2Click() { Close(); }
