/*
 * Guards actions behind an operator right, with the venue's manager password as the fallback.
 * RightOrManagerPassword tests the right first and opens the modal dialog only when it is missing.
 * The dialog's confirm button has VerifyManagerPassword compare the typed text with the database
 * and records a match in Passed, which AskManagerPassword reads after the dialog closes. One
 * shared dialog instance serves each request, so its state must be reset at every showing.
 */
#include "Uguadan_mima.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Password.h"
#include "Rights.h"
#include "Udm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Tguadan_mima> guadan_mima;

Tguadan_mima::Tguadan_mima(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tguadan_mima::build() {
    setObjectName(QStringLiteral("guadan_mima"));
    setWindowTitle(QStringLiteral("您没有该权限，请输入管理密码"));
    Label1 = new QLabel(QStringLiteral("密码"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setFixedSize(328, 136);

    setDefaultButton(Button1);
    connect(Button1, &QPushButton::clicked, this, &Tguadan_mima::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tguadan_mima::Button2Click);
}

void Tguadan_mima::FormShow() {
    // Without this reset, cancelling after an earlier successful showing would still leave 1 here,
    // and AskManagerPassword would grant the action.
    Passed = 0;
    Edit2->clear();
    Edit2->setFocus();
}

bool VerifyManagerPassword(TADOConnection& db, const QString& typed) {
    TADOQuery q(&db);
    // Ordering by id before the limit makes the choice fixed: with rows 3 and 7, only row 3's
    // password counts.
    q.setSQL(QStringLiteral("select id, 高级管理密码 from 酒店设置 order by id") + db.dialect().limit(1));
    q.Open();
    // A null password (before the login has written the initial one) matches nothing.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("高级管理密码")).IsNull()) return false;
    // Stays false unless verify asks for the stored form to be renewed; the plain text needed for
    // that is at hand only now, after a match.
    bool rehash = false;
    if (!Password::verify(q.FieldByName(QStringLiteral("高级管理密码")).AsString(), typed, &rehash)) return false;
    if (rehash) {
        // A password kept in plain form by an older database is stored hashed from now on.
        db.Execute(QStringLiteral("update 酒店设置 set 高级管理密码 = :密码 where id = :id"),
                   {{QStringLiteral("密码"), Password::hash(typed)},
                    {QStringLiteral("id"), q.FieldByName(QStringLiteral("id")).AsLargeInt()}});
    }
    return true;
}

// A wrong password or a database error returns before Passed is set, so the dialog stays open for
// another try.
void Tguadan_mima::Button1Click() {
    try {
        if (!VerifyManagerPassword(DM->ADOConnection1, Edit2->text())) {
            Dialogs::information(QStringLiteral("密码错误！！"));
            return;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Passed = 1;
    Edit2->clear();
    setModalResult(mrOk);
}

void Tguadan_mima::Button2Click() { Close(); }

bool AskManagerPassword() {
    guadan_mima->ShowModal();
    return guadan_mima->Passed == 1;
}

// A pass is not remembered: the next call without the right asks again.
bool RightOrManagerPassword(int group, int position) {
    if (HasRight(group, position)) return true;
    Dialogs::information(QStringLiteral("该操作员没有该权限"));
    return AskManagerPassword();
}
