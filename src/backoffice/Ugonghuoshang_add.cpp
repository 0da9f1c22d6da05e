/*
 * Copies the current row of the list's dataset into text boxes and, on confirmation, writes them
 * back and posts. The caller must set Suppliers and put the dataset in an append or edit state
 * before the form shows. FormShow then fills the boxes, Button1Click writes and posts, and
 * FormClose cancels a row that is still pending.
 */
#include "Ugonghuoshang_add.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "PurchasingParts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFgonghuoshang_add> Fgonghuoshang_add;

namespace {
// The order must match the edits arrays in FormShow and Button1Click, which pair by index:
// kFields[2], 联系人, goes with Edit3. 备注 is handled apart because its box is multi-line.
const char16_t* const kFields[] = {u"单位编号", u"单位全称", u"联系人", u"联系电话", u"联系地址"};
}

TFgonghuoshang_add::TFgonghuoshang_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFgonghuoshang_add::build() {
    setObjectName(QStringLiteral("Fgonghuoshang_add"));
    setWindowTitle(QStringLiteral("供货商编辑"));
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit4 = named(new QLineEdit(this), "Edit4");
    Edit5 = named(new QLineEdit(this), "Edit5");
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单位编号："), Edit1);
    form->addRow(QStringLiteral("单位全称："), Edit2);
    form->addRow(QStringLiteral("联系人："), Edit3);
    form->addRow(QStringLiteral("联系电话："), Edit4);
    form->addRow(QStringLiteral("联系地址："), Edit5);
    form->addRow(QStringLiteral("备注信息："), Memo1);
    FieldsOverButtons(this, form, {Button1, Button2});
    connect(Button1, &QPushButton::clicked, this, &TFgonghuoshang_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFgonghuoshang_add::Button2Click);
}

void TFgonghuoshang_add::FormShow() {
    if (!Suppliers) return;
    QLineEdit* edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5};
    for (int i = 0; i < 5; ++i) edits[i]->setText(Suppliers->FieldByName(QString::fromUtf16(kFields[i])).AsString());
    Memo1->setPlainText(Suppliers->FieldByName(QStringLiteral("备注")).AsString());
}

void TFgonghuoshang_add::FormClose() {
    // Browse means no row is pending, so Cancel is kept for an append or edit that was not posted.
    if (Suppliers && Suppliers->state() != TADOQuery::State::Browse) Suppliers->Cancel();
}

void TFgonghuoshang_add::Button1Click() {
    // With no dataset or no pending row there is nothing to write, so the button only closes the
    // form.
    if (!Suppliers || Suppliers->state() == TADOQuery::State::Browse) {
        Close();
        return;
    }
    QLineEdit* edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5};
    // Assignments and Post share one try: a DbError from either keeps the form open with the typed
    // text intact.
    try {
        for (int i = 0; i < 5; ++i) Suppliers->FieldByName(QString::fromUtf16(kFields[i])) = edits[i]->text();
        Suppliers->FieldByName(QStringLiteral("备注")) = Memo1->toPlainText();
        Suppliers->Post();
    } catch (const DbError& e) {
        Dialogs::error(e.message());  // the row stays pending: the user may correct it
        return;
    }
    Close();
}

void TFgonghuoshang_add::Button2Click() { Close(); }
