/*
 * Lets the operator type one quantity and returns it through Quantity. The confirm button and
 * Enter in the edit run the same handler, which parses the text and keeps the dialog open with the
 * focus in the edit when that fails.
 */
#include "Uxiugai_shuliang.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "SettledBill.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormRef<TFxiugai_shuliang> Fxiugai_shuliang;

TFxiugai_shuliang::TFxiugai_shuliang(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFxiugai_shuliang::build() {
    setObjectName(QStringLiteral("Fxiugai_shuliang"));
    setWindowTitle(QStringLiteral("修改数量"));
    auto* fields = new QGridLayout;
    FormParts::labeledEdit(this, fields, "Label1", QStringLiteral("数量"), "Edit1", false, Label1, Edit1);
    Edit1->setText(QStringLiteral("1"));
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFxiugai_shuliang::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TFxiugai_shuliang::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFxiugai_shuliang::Button2Click);
}

void TFxiugai_shuliang::Button1Click() {
    const auto quantity = SettledBillEdit::parseQuantity(Edit1->text());
    if (!quantity) {
        Dialogs::information(QStringLiteral("数量必须是大于0的数字"));
        Edit1->setFocus();
        return;
    }
    // Assigned only after parsing succeeded, so rejected text never reaches the caller.
    Quantity = *quantity;
    setModalResult(mrOk);
    // The modal result ends a modal showing; shown any other way, the form has to be closed here.
    if (!isModalShowing()) Close();
}

void TFxiugai_shuliang::Button2Click() { Close(); }
