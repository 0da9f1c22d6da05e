/*
 * Asks how much of an ordered line is returned and for what reason. The caller sets Returnable
 * before ShowModal, because FormShow displays it, and afterwards reads ReturnQty, where zero means
 * cancelled. FormShow clears the previous answer and Button1Click alone stores a new one, so
 * leaving the dialog any other way reads as a cancel. The reasons come from 退菜原因 and can be edited
 * from here without losing what was typed.
 */
#include "Utuidan_yuanyin.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"
#include "Utuicai_yuanyin_add.h"
#include "Uxiaofei.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

FormRef<TFtuidan_yuanyin> Ftuidan_yuanyin;

TFtuidan_yuanyin::TFtuidan_yuanyin(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFtuidan_yuanyin::build() {
    setObjectName(QStringLiteral("Ftuidan_yuanyin"));
    setWindowTitle(QStringLiteral("退单原因"));
    auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    Label1 = label(QStringLiteral("可退数量："), "Label1");
    Label2 = label(QString(), "Label2");
    Label3 = label(QStringLiteral("退单数量："), "Label3");
    Label4 = label(QStringLiteral("不能为负数"), "Label4");
    Label5 = label(QStringLiteral("退单原因："), "Label5");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Digits and the decimal point only.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit1));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    auto button = [this](const QString& text, const char* name) { return NewButton(this, text, name); };
    Button1 = button(QStringLiteral("确定"), "Button1");
    Button2 = button(QStringLiteral("取消"), "Button2");
    Button3 = button(QStringLiteral("编辑原因"), "Button3");

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Label4, 1, 2);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(ComboBox1, 2, 1);
    grid->addWidget(Button3, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Enter in the quantity field confirms just like 确定.
    connect(Edit1, &QLineEdit::returnPressed, this, &TFtuidan_yuanyin::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TFtuidan_yuanyin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFtuidan_yuanyin::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFtuidan_yuanyin::Button3Click);
}

// Rebuilds the list around the text in the box. Adding the first item to an empty combo box also
// selects it, so without restoring the saved text the first reason would appear as if the user had
// chosen it.
void TFtuidan_yuanyin::LoadReasons() {
    const QString typed = ComboBox1->currentText();
    ComboBox1->clear();
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral("select 退菜原因 from 退菜原因 order by id"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ComboBox1->addItem(q.FieldByName(QStringLiteral("退菜原因")).AsString());
    ComboBox1->setEditText(typed);
}

void TFtuidan_yuanyin::FormShow() {
    Edit1->setText(QStringLiteral("1"));
    // Blanked before LoadReasons, which puts back whatever text it finds; otherwise the reason of
    // the last return would reappear.
    ComboBox1->setEditText(QString());
    // Zero is the cancelled answer and must be in place before the user can close the window.
    ReturnQty = Currency();
    ReturnReason.clear();
    LoadReasons();
    Label2->setText(Returnable.toString());
    Edit1->setFocus();
    Edit1->selectAll();
}

void TFtuidan_yuanyin::Button1Click() {
    // The validator still admits an empty field or "1..2", so the text is parsed and its range
    // checked here. With Returnable at 2, "0" and "2.5" are refused and "2" is accepted.
    const auto qty = Currency::parse(Edit1->text());
    if (!qty || *qty <= Currency()) {
        Dialogs::information(QStringLiteral("退单数量必须是大于0的数字"));
        return;
    }
    if (*qty > Returnable) {
        Dialogs::information(QStringLiteral("退单数量大于可退数量"));
        return;
    }
    ReturnQty = *qty;
    // The reason may be empty; nothing here requires one.
    ReturnReason = ComboBox1->currentText();
    setModalResult(mrOk);
}

void TFtuidan_yuanyin::Button2Click() {
    ReturnQty = Currency();
    Close();
}

void TFtuidan_yuanyin::Button3Click() {
    // The editor is modal, so the reload after it picks up reasons added or deleted there.
    Ftuicai_yuanyin_add->ShowModal();
    LoadReasons();
}
