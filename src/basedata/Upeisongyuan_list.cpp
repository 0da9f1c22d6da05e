/*
 * Shows the delivery staff in a read-only grid and edits one row at a time in a second window that
 * works on the list's own dataset. The list puts its query into insert or edit state, hands the
 * editor a pointer to it and a close callback, then shows the editor, whose fields write to that
 * row through DataSource1. 确定 posts the row and then closes; 取消 only closes. Either way the
 * callback reads the list again, which also drops a row that was not posted.
 */
#include "Upeisongyuan_list.h"

#include "Dialogs.h"
#include "EnterKeys.h"
#include "FormParts.h"
#include "Udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Tpeisongyuan_list> peisongyuan_list;
FormRef<Tpeisongyuan_add> peisongyuan_add;

// The query starts without a connection when DM does not exist yet; Reload sets the connection
// before it opens anything.
Tpeisongyuan_list::Tpeisongyuan_list(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void Tpeisongyuan_list::build() {
    setObjectName(QStringLiteral("peisongyuan_list"));
    setWindowTitle(QStringLiteral("配送员列表"));
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setColumns({GridColumn(QStringLiteral("姓名")), GridColumn(QStringLiteral("电话"))});
    DBGridEh1->setDataSet(&ADOQuery1);
    Button1 = NewButton(this, QStringLiteral("新建"), "Button1");
    Button2 = NewButton(this, QStringLiteral("修改"), "Button2");
    Button3 = NewButton(this, QStringLiteral("删除"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tpeisongyuan_list::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tpeisongyuan_list::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tpeisongyuan_list::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm::Close);
}

// Serves both the first show and the return from the editor, so it sets connection, SQL and edit
// table anew each time.
void Tpeisongyuan_list::Reload() {
    try {
        ADOQuery1.Connection = &DM->ADOConnection1;
        ADOQuery1.setSQL(QStringLiteral("select * from 送餐员列表 order by id"));
        ADOQuery1.setEditTable(QStringLiteral("送餐员列表"));
        ADOQuery1.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Tpeisongyuan_list::FormShow() { Reload(); }

void Tpeisongyuan_list::Button1Click() {
    try {
        // The new row must exist before the editor binds to it; if Append fails, the editor is not
        // shown.
        ADOQuery1.Append();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Staff and OnClosed have to be set before Show, since the editor's FormShow binds Staff and
    // its FormClose calls OnClosed.
    peisongyuan_add->Staff = &ADOQuery1;
    peisongyuan_add->OnClosed = [this] { Reload(); };
    peisongyuan_add->Show();
}

void Tpeisongyuan_list::Button2Click() {
    if (ADOQuery1.IsEmpty()) return;
    // Edit works on the query's current row, so the grid's selection is brought over to the query
    // first.
    DBGridEh1->syncCursor();
    try {
        ADOQuery1.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    peisongyuan_add->Staff = &ADOQuery1;
    peisongyuan_add->OnClosed = [this] { Reload(); };
    peisongyuan_add->Show();
}

void Tpeisongyuan_list::Button3Click() {
    // With an empty list there is nothing to delete, so the question is not asked either.
    if (ADOQuery1.IsEmpty()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要删除吗？"))) return;
    DBGridEh1->syncCursor();
    try {
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

Tpeisongyuan_add::Tpeisongyuan_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tpeisongyuan_add::build() {
    setObjectName(QStringLiteral("peisongyuan_add"));
    setWindowTitle(QStringLiteral("配送员管理"));
    // Shown without blocking the program, but the list waits for it.
    setWindowModality(Qt::WindowModal);
    Label1 = named(new QLabel(QStringLiteral("员工姓名"), this), "Label1");
    DBEdit1 = named(new TDBEdit(this), "DBEdit1");
    DBEdit1->setDataSource(&DataSource1, QStringLiteral("姓名"));
    Label2 = named(new QLabel(QStringLiteral("联系电话"), this), "Label2");
    DBEdit2 = named(new TDBEdit(this), "DBEdit2");
    DBEdit2->setDataSource(&DataSource1, QStringLiteral("电话"));
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DBEdit2, 1, 1);
    FormParts::fieldsOverOkCancel(this, grid, Button1, Button2);
    EnterKeys::order({DBEdit1, DBEdit2, Button1});
    connect(Button1, &QPushButton::clicked, this, &Tpeisongyuan_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tpeisongyuan_add::Button2Click);
}

void Tpeisongyuan_add::FormShow() {
    // Staff is still null when build runs, so the fields get their dataset here, on each show.
    DataSource1.setDataSet(Staff);
    DBEdit1->setFocus();
}

void Tpeisongyuan_add::FormClose() {
    // Calling an empty std::function would throw, so an editor shown without a callback just
    // closes.
    if (OnClosed) OnClosed();
}

void Tpeisongyuan_add::Button1Click() {
    try {
        DataSource1.Post();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        // A failed post leaves the window open with the row still pending, so the entry can be
        // corrected and tried again.
        return;
    }
    Close();
}

void Tpeisongyuan_add::Button2Click() { Close(); }
