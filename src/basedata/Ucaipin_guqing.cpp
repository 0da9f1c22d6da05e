/*
 * Shows an item's stored count and lets the user overwrite it. AskCount puts the item name in
 * Label2, which serves as the key for both the lookup in FormShow and the update in Button1Click.
 * After the dialog closes, the count is read from the database again, so the caller gets what is
 * stored, not what was typed.
 */
#include "Ucaipin_guqing.h"

#include "Currency.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "ItemRules.h"
#include "Udm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormRef<TFcaipin_guqing> Fcaipin_guqing;

namespace {
// No value from the query gives nullopt, which callers can tell apart from a count of zero.
std::optional<Currency> storedCount(const QString& name) {
    const QVariant v = DM->ADOConnection1.Scalar(QStringLiteral("select 当前库存 from 服务项目 where 项目名称 = :名称"),
                                                 {{QStringLiteral("名称"), name}});
    if (!v.isValid()) return std::nullopt;
    return Currency::fromVariant(v);
}
}  // namespace

TFcaipin_guqing::TFcaipin_guqing(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFcaipin_guqing::build() {
    setObjectName(QStringLiteral("Fcaipin_guqing"));
    setWindowTitle(QStringLiteral("菜品估清"));
    Label1 = named(new QLabel(QStringLiteral("菜品名称："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("当前数量："), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    Label5 = named(new QLabel(QStringLiteral("估清数量："), this), "Label5");
    Edit1 = named(new QLineEdit(this), "Edit1");
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Label4, 1, 1);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    FormParts::fieldsOverOkCancel(this, grid, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &TFcaipin_guqing::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFcaipin_guqing::Button2Click);
}

void TFcaipin_guqing::FormShow() {
    // A missing count is shown as a default Currency rather than stopping the dialog.
    const Currency count = storedCount(Label2->text()).value_or(Currency());
    Label4->setText(count.toString());
    Edit1->setText(count.toString());
    Edit1->setFocus();
    Edit1->selectAll();
}

void TFcaipin_guqing::Button1Click() {
    const std::optional<Currency> count = ItemRules::typedMoney(Edit1->text(), QStringLiteral("估清数量"));
    // Text that typedMoney turns down leaves the dialog open and the stored count untouched.
    if (!count) return;
    try {
        // The typed number replaces the count and is not subtracted: with 10 stored, typing 3
        // leaves 3.
        DM->ADOConnection1.Execute(
            QStringLiteral("update 服务项目 set 当前库存 = :数量 where 项目名称 = :名称"),
            {{QStringLiteral("数量"), QVariant::fromValue(*count)}, {QStringLiteral("名称"), Label2->text()}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    setModalResult(mrOk);
    Close();
}

void TFcaipin_guqing::Button2Click() { Close(); }

std::optional<QString> TFcaipin_guqing::AskCount(const QString& itemName) {
    // Must come before ShowModal, since FormShow looks the count up by this label.
    Label2->setText(itemName);
    ShowModal();
    try {
        // Runs after 取消 too: with 8 stored, typing 3 and cancelling returns 8. Nullopt means that
        // no count was found or the read failed.
        const std::optional<Currency> count = storedCount(itemName);
        if (!count) return std::nullopt;
        return count->toString();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return std::nullopt;
    }
}
