/*
 * Adds an operator to the table 登陆, or changes the login name and personal name of an existing
 * one. EditUser chooses between the two and must be set before the window shows: empty adds, a
 * name is loaded into the fields and later renamed. The OK button runs the checks and the write; a
 * refused check or a database error leaves the window open with the input kept. Closing refreshes
 * the parent's operator list and deletes the window, so each use needs a new instance made with
 * new.
 */
#include "Ucaozuoyuan_add.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Password.h"
#include "Rights.h"
#include "Udm.h"
#include "Uyonghu_shezhi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tcaozuoyuan_add::Tcaozuoyuan_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tcaozuoyuan_add::build() {
    setObjectName(QStringLiteral("caozuoyuan_add"));
    setWindowTitle(QStringLiteral("操作员添加"));
    auto* grid = new QGridLayout;
    using FormParts::labeledEdit;
    labeledEdit(this, grid, "Label1", QStringLiteral("用    户"), "Edit1", false, Label1, Edit1);
    labeledEdit(this, grid, "Label2", QStringLiteral("密    码"), "Edit2", true, Label2, Edit2);
    labeledEdit(this, grid, "Label3", QStringLiteral("重复密码"), "Edit3", true, Label3, Edit3);
    labeledEdit(this, grid, "Label4", QStringLiteral("姓    名"), "Edit4", false, Label4, Edit4);
    FormParts::fieldsOverOkCancel(this, grid, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &Tcaozuoyuan_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tcaozuoyuan_add::Button2Click);
}

// Hides or shows both password rows with their captions. Renaming neither reads nor writes the
// password, so the rows have no effect there.
void Tcaozuoyuan_add::setPasswordFieldsVisible(bool visible) {
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Edit3)})
        w->setVisible(visible);
}

void Tcaozuoyuan_add::FormShow() {
    if (EditUser.isEmpty()) return;
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral("select * from 登陆 where 用户=:用户"));
    q.ParamByName(QStringLiteral("用户")) = EditUser;
    q.Open();
    Edit1->setText(q.FieldByName(QStringLiteral("用户")).AsString());
    Edit4->setText(q.FieldByName(QStringLiteral("姓名")).AsString());
}

void Tcaozuoyuan_add::FormClose() {
    if (auto* users = qobject_cast<Tyonghu_shezhi*>(parentWidget())) {
        // A failed refresh of the list is dropped, so that closing still goes on to delete the
        // window.
        try {
            users->ReopenOperators();
        } catch (const DbError&) {}
    }
    // Deferred deletion, because Close() may have been called from a button handler of this window
    // that is still running.
    deleteLater();
}

void Tcaozuoyuan_add::Button2Click() { Close(); }

void Tcaozuoyuan_add::Button1Click() {
    try {
        // Both methods return false after telling the operator what is wrong, and the window then
        // stays open.
        if (EditUser.isEmpty() ? !addOperator() : !renameOperator()) return;
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    ModalResult = mrOk;
    Close();
}

namespace {
bool userExists(const QString& user) {
    return DM->ADOConnection1
               .Scalar(QStringLiteral("select count(*) from 登陆 where 用户=:用户"), {{QStringLiteral("用户"), user}})
               .toInt() > 0;
}
}  // namespace

bool Tcaozuoyuan_add::addOperator() {
    const QString user = Edit1->text();
    if (user.isEmpty()) {
        Dialogs::information(QStringLiteral("请输入用户名"));
        return false;
    }
    if (Edit2->text().isEmpty()) {
        Dialogs::information(QStringLiteral("请输入密码"));
        return false;
    }
    if (Edit2->text() != Edit3->text()) {
        Dialogs::information(QStringLiteral("两次密码输入的不一致！！"));
        return false;
    }
    if (userExists(user)) {
        Dialogs::information(QStringLiteral("此用户名已经存在！！"));
        return false;
    }
    QVariantHash p{{QStringLiteral("用户"), user},
                   {QStringLiteral("密码"), Password::hash(Edit2->text())},
                   {QStringLiteral("姓名"), Edit4->text()}};
    // Gives every rights column its starting value. The insert below names right1 to right9, so
    // groups() has to supply each of these columns.
    for (const auto& g : OperatorRights::groups()) p.insert(g.column(), OperatorRights::newOperator());
    DM->ADOConnection1.Execute(
        QStringLiteral(
            "insert into 登陆 (用户,密码,姓名,right1,right2,right3,right4,right5,right6,right7,right8,right9) values "
            "(:用户,:密码,:姓名,:right1,:right2,:right3,:right4,:right5,:right6,:right7,:right8,:right9)"),
        p);
    return true;
}

bool Tcaozuoyuan_add::renameOperator() {
    const QString user = Edit1->text();
    // A user name stays unique and non-empty, also when renamed.
    if (user.isEmpty()) {
        Dialogs::information(QStringLiteral("请输入用户名"));
        return false;
    }
    // An unchanged name skips the lookup, which would otherwise find the operator's own row and
    // refuse a change of 姓名 alone.
    if (user != EditUser && userExists(user)) {
        Dialogs::information(QStringLiteral("此用户名已经存在！！"));
        return false;
    }
    // The old and new names need separate parameters: 用户2 finds the row, 用户1 replaces its name.
    // Password and rights keep their values.
    DM->ADOConnection1.Execute(QStringLiteral("update 登陆 set 用户=:用户1,姓名=:姓名 where 用户=:用户2"),
                               {{QStringLiteral("用户1"), user},
                                {QStringLiteral("姓名"), Edit4->text()},
                                {QStringLiteral("用户2"), EditUser}});
    // The logged-in operator keeps being found under the new name.
    if (OperatorName == EditUser) OperatorName = user;
    Dialogs::information(QStringLiteral("修改完毕"));
    return true;
}
