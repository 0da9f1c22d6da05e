/*
 * Edits one stored-goods row in place, through five edits bound to the data source that the caller
 * hands over with setSource before showing the form. The customer fields are filled by a callback
 * from the customer chooser, the item name by a pinyin lookup that falls back to the item chooser
 * when the code fits several items. Both write through setField, which acts only while the row is
 * in append or edit. 确定 posts the row and closes with mrOk; closing in another way cancels what is
 * pending.
 */
#include "Ucuncha_add.h"

#include "CareParts.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"
#include "Ukehu_list.h"
#include "Ushangpin_xuanze.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFcuncha_add> Fcuncha_add;

namespace {
const QString kMode = QStringLiteral("存茶添加");

// The names of the items found by one statement on the pinyin code.
QStringList itemNames(TADOConnection& db, const QString& where, const QString& value) {
    // The condition is joined into the statement as text, so it must be fixed SQL that uses the
    // parameter :拼音; the typed value is only ever bound.
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 项目名称 from 服务项目 where ") + where + QStringLiteral(" order by 项目名称"));
    q.ParamByName(QStringLiteral("拼音")) = value;
    q.Open();
    QStringList names;
    for (q.First(); !q.Eof(); q.Next()) names << q.Fields(0).AsString();
    return names;
}
}  // namespace

TFcuncha_add::TFcuncha_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFcuncha_add::build() {
    setObjectName(QStringLiteral("Fcuncha_add"));
    setWindowTitle(QStringLiteral("存茶数据修改"));
    DBEdit1 = named(new TDBEdit(this), "DBEdit1");
    DBEdit2 = named(new TDBEdit(this), "DBEdit2");
    DBEdit3 = named(new TDBEdit(this), "DBEdit3");
    DBEdit4 = named(new TDBEdit(this), "DBEdit4");
    DBEdit5 = named(new TDBEdit(this), "DBEdit5");
    Button1 = NewButton(this, QStringLiteral("选择客户"), "Button1");
    Button2 = NewButton(this, QStringLiteral("确定"), "Button2");
    Button3 = NewButton(this, QStringLiteral("退出"), "Button3");
    auto* customer = new QHBoxLayout;
    customer->addWidget(DBEdit1);
    customer->addWidget(Button1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客户编号"), customer);
    form->addRow(QStringLiteral("客户姓名"), DBEdit2);
    form->addRow(QStringLiteral("联系电话"), DBEdit3);
    form->addRow(QStringLiteral("存放编号"), DBEdit4);
    form->addRow(QStringLiteral("商品名称"), DBEdit5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFcuncha_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFcuncha_add::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFcuncha_add::Button3Click);
    connect(DBEdit5, &QLineEdit::returnPressed, this, &TFcuncha_add::DBEdit5KeyPress);
}

void TFcuncha_add::setSource(TDataSource* source) {
    source_ = source;
    DBEdit1->setDataSource(source, QStringLiteral("客户编号"));
    DBEdit2->setDataSource(source, QStringLiteral("客户姓名"));
    DBEdit3->setDataSource(source, QStringLiteral("联系电话"));
    DBEdit4->setDataSource(source, QStringLiteral("存放编号"));
    DBEdit5->setDataSource(source, QStringLiteral("商品名称"));
}

void TFcuncha_add::FormShow() {
    if (source_) source_->DataChange();
    DBEdit4->setFocus();
}

void TFcuncha_add::setField(const QString& field, const QString& value) {
    // A row that is neither appended nor in edit is left alone, so a late pick cannot start a
    // change of its own.
    if (!source_ || !source_->Editing()) return;
    source_->DataSet()->FieldByName(field) = value;
    source_->DataChange();
}

void TFcuncha_add::Button1Click() {
    if (!kehu_list || !source_ || !source_->Editing()) return;
    kehu_list->PickMode = kMode;
    kehu_list->PickCaller = nullptr;
    // The callback captures this form and the chooser is shared, so it is cleared again once the
    // modal call returns; otherwise a later pick made for another window would write into this
    // row.
    kehu_list->OnPicked = [this](const CustomerPick& pick) {
        setField(QStringLiteral("客户编号"), pick.CustomerId);
        setField(QStringLiteral("客户姓名"), pick.Name);
        setField(QStringLiteral("联系电话"), pick.Phone);
    };
    // Modally: a window shown beside this modal dialog would take no input.
    kehu_list->ShowModal();
    kehu_list->OnPicked = nullptr;
}

void TFcuncha_add::DBEdit5KeyPress() {
    const QString typed = DBEdit5->text().trimmed();
    if (typed.isEmpty() || !source_ || !source_->Editing()) return;
    TADOConnection& db = DM->ADOConnection1;
    try {
        QStringList names = itemNames(db, QStringLiteral("lower(项目拼音) = lower(:拼音)"), typed);
        // An exact code wins when it names one item. With none or several exact matches the search
        // widens to codes containing the text, so two items sharing a code still reach the chooser
        // below.
        if (names.size() != 1) names = itemNames(db, PinyinContains(db.dialect()), likeContains(typed));
        // No match leaves the typed text in the field as it stands.
        if (names.isEmpty()) return;
        if (names.size() == 1) {
            setField(QStringLiteral("商品名称"), names.first());
            return;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    if (!Fshangpin_xuanze) return;
    Fshangpin_xuanze->Mode = kMode;
    Fshangpin_xuanze->SearchText = typed;
    if (Fshangpin_xuanze->ShowModal() == mrOk && !Fshangpin_xuanze->Chosen.isEmpty())
        setField(QStringLiteral("商品名称"), Fshangpin_xuanze->Chosen);
}

void TFcuncha_add::Button2Click() {
    if (!source_) return;
    if (source_->Editing()) {
        try {
            // The post comes before Close because FormClose cancels a row still in edit. When it
            // fails, the return keeps the form open with the input, so the user can correct it and
            // try again.
            source_->Post();
        } catch (const DbError& e) {
            Dialogs::error(e.message());
            return;
        }
    }
    setModalResult(mrOk);
    Close();
}

void TFcuncha_add::Button3Click() { Close(); }

void TFcuncha_add::FormClose() {
    // Closed without 确定: the pending change of the row is dropped.
    if (source_ && source_->Editing()) source_->Cancel();
}
