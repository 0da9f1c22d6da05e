/*
 * Replaces the logged-in operator's password after the old one has been proved. The fields are
 * emptied at each showing; 确定 compares the two new entries, checks the old password through the
 * database connection, stores the new one and ends with mrOk. 取消 closes without a database call.
 */
#include "Uxiugai_mima.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Rights.h"
#include "Udm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormRef<Txiugai_mima> xiugai_mima;

Txiugai_mima::Txiugai_mima(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Txiugai_mima::build() {
    setObjectName(QStringLiteral("xiugai_mima"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* grid = new QGridLayout;
    using FormParts::labeledEdit;
    labeledEdit(this, grid, "Label1", QStringLiteral("原密码"), "Edit1", true, Label1, Edit1);
    labeledEdit(this, grid, "Label2", QStringLiteral("新密码"), "Edit2", true, Label2, Edit2);
    labeledEdit(this, grid, "Label3", QStringLiteral("确认新密码"), "Edit3", true, Label3, Edit3);
    FormParts::fieldsOverOkCancel(this, grid, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &Txiugai_mima::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Txiugai_mima::Button2Click);
}

void Txiugai_mima::FormShow() {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

// The checks on the typed text come first, so an empty or mismatched new password costs no
// database call. Each refusal returns before setModalResult, leaving the entries in place for
// another try.
void Txiugai_mima::Button1Click() {
    if (Edit2->text().isEmpty()) {
        Dialogs::information(QStringLiteral("新密码不能为空！！"));
        return;
    }
    if (Edit2->text() != Edit3->text()) {
        Dialogs::information(QStringLiteral("两次输入的密码不相同！！"));
        return;
    }
    // Check and store share one handler: a DbError from either shows its message and skips the
    // success notice.
    try {
        if (!VerifyOperatorPassword(DM->ADOConnection1, OperatorName, Edit1->text())) {
            Dialogs::information(QStringLiteral("原密码错误！！"));
            return;
        }
        StoreOperatorPassword(DM->ADOConnection1, OperatorName, Edit2->text());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("密码修改成功！！"));
    setModalResult(mrOk);
}

void Txiugai_mima::Button2Click() { Close(); }
