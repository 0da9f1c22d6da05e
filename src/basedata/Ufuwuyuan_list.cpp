/*
 * Shows the staff table in a grid, with a name search and a detail panel bound to the current row.
 * Button2 and Button3 each have two roles, add or save and edit or cancel, and captions_ holds
 * which role applies. Saving goes through SaveRow, whether it is asked for by the save button, by
 * the status button or by rows_, which gets it as its save hook. build only wires the controls to
 * a closed query; FormShow loads the rows through openList. The status dialog writes to the
 * database itself, so the list is read again after it closes.
 */
#include "Ufuwuyuan_list.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "ListParts.h"
#include "Udm.h"
#include "Ufuwuyuan_zhuangtai.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Tfuwuyuan_list> fuwuyuan_list;

// DM can be null when the form is constructed, and the queries then start without a connection.
// FormShow and openList set the connection again before they open anything.
Tfuwuyuan_list::Tfuwuyuan_list(QWidget* parent)
    : TForm(parent),
      ADOQuery1(DM ? &DM->ADOConnection1 : nullptr),
      ADOQuery2(DM ? &DM->ADOConnection1 : nullptr),
      DataSource1(&ADOQuery1) {
    buildUnlessDeferred();
}

void Tfuwuyuan_list::build() {
    setObjectName(QStringLiteral("fuwuyuan_list"));
    setWindowTitle(QStringLiteral("员工列表"));
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QVector<TColumnEh> columns;
    for (const char16_t* f : {u"姓名", u"性别", u"职务", u"职称", u"生日", u"状态"})
        columns << GridColumn(QString::fromUtf16(f));
    DBGridEh1->setColumns(columns);
    DBGridEh1->setDataSet(&ADOQuery1);

    GroupBox1 = named(new QGroupBox(QStringLiteral("查询条件"), this), "GroupBox1");
    Label1 = named(new QLabel(QStringLiteral("姓名"), GroupBox1), "Label1");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Button1 = NewButton(GroupBox1, QStringLiteral("查询"), "Button1");
    auto* search = new QHBoxLayout(GroupBox1);
    search->addWidget(Label1);
    search->addWidget(Edit1);
    search->addWidget(Button1);

    GroupBox2 = named(new QGroupBox(QStringLiteral("详细信息"), this), "GroupBox2");
    // Makes an edit in GroupBox2 and binds it to one field of the current row, so the caller only
    // names the control and the column.
    const auto edit = [this](const char* name, const char16_t* field) {
        auto* e = named(new TDBEdit(GroupBox2), name);
        e->setDataSource(&DataSource1, QString::fromUtf16(field));
        return e;
    };
    DBEdit1 = edit("DBEdit1", u"姓名");
    DBComboBox1 = named(new TDBComboBox(GroupBox2), "DBComboBox1");
    DBComboBox1->addItems({QStringLiteral("女"), QStringLiteral("男")});
    DBComboBox1->setDataSource(&DataSource1, QStringLiteral("性别"));
    DBEdit2 = edit("DBEdit2", u"职务");
    DBComboBox2 = named(new TDBComboBox(GroupBox2), "DBComboBox2");
    // No items are added here: the grades come from a table, and FormShow fills them in.
    DBComboBox2->setDataSource(&DataSource1, QStringLiteral("职称"));
    DBEdit3 = edit("DBEdit3", u"生日");
    auto* details = new QFormLayout(GroupBox2);
    details->addRow(QStringLiteral("姓名"), DBEdit1);
    details->addRow(QStringLiteral("性别"), DBComboBox1);
    details->addRow(QStringLiteral("职务"), DBEdit2);
    details->addRow(QStringLiteral("职称"), DBComboBox2);
    details->addRow(QStringLiteral("生日"), DBEdit3);

    Button2 = NewButton(this, TListEditorCaptions::kAdd, "Button2");
    Button3 = NewButton(this, TListEditorCaptions::kEdit, "Button3");
    Button4 = NewButton(this, QStringLiteral("删除"), "Button4");
    Button5 = NewButton(this, QStringLiteral("更改状态"), "Button5");
    Button6 = NewButton(this, QStringLiteral("退出"), "Button6");
    captions_ = std::make_unique<TListEditorCaptions>(Button2, Button3, Button4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button2, Button3, Button4, Button5, Button6}) buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox1);
    right->addWidget(GroupBox2);
    right->addLayout(buttons);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(right);
    resize(860, 480);

    rows_ = new CurrentRowEditor(DBGridEh1, &DataSource1, this);
    rows_->save = [this] { return SaveRow(); };
    // The captions go back only when no edit is open. Otherwise Button2 would read as add while a
    // change still waits to be saved.
    rows_->rowChanged = [this] {
        if (!DataSource1.Editing()) captions_->restore();
    };
    // Whatever starts the edit, the buttons switch to save and cancel, so the captions don't
    // depend on Button3 having been clicked.
    DataSource1.onEditStarted = [this] { captions_->setEditing(); };
    connect(Button1, &QPushButton::clicked, this, &Tfuwuyuan_list::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfuwuyuan_list::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfuwuyuan_list::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tfuwuyuan_list::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tfuwuyuan_list::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Tfuwuyuan_list::Button6Click);
}

// An empty name lists everyone. For 王 the query gets a where clause on 姓名 and the pattern built by
// likeContains as its parameter, so the typed text never becomes part of the SQL.
void Tfuwuyuan_list::openList(const QString& name) {
    TADOConnection& db = DM->ADOConnection1;
    ADOQuery1.Connection = &db;
    QString sql = QStringLiteral("select * from 服务员列表");
    if (!name.isEmpty())
        sql += QStringLiteral(" where coalesce(姓名, '') ") + db.dialect().likeOperator() + QStringLiteral(" :姓名") +
               SqlDialect::likeEscape();
    ADOQuery1.setSQL(sql + QStringLiteral(" order by id"));
    // The parameter exists only when the where clause was added, so this test must match the one
    // above.
    if (!name.isEmpty()) ADOQuery1.ParamByName(QStringLiteral("姓名")) = likeContains(name);
    ADOQuery1.setEditTable(QStringLiteral("服务员列表"));
    ADOQuery1.Open();
    captions_->restore();
}

void Tfuwuyuan_list::FormShow() {
    TADOConnection& db = DM->ADOConnection1;
    // Runs before openList, so that people without a state already appear as 闲 in the grid.
    db.Execute(QStringLiteral("update 服务员列表 set 状态 = '闲' where 状态 is null or 状态 = ''"));
    openList(QString());
    ADOQuery2.Connection = &db;
    ADOQuery2.setSQL(QStringLiteral("select 技师称号 from 技师提成设置 order by id"));
    ADOQuery2.Open();
    // FormShow runs at each showing; without clearing, the grades would pile up in the drop-down.
    DBComboBox2->clear();
    for (int i = 0; i < ADOQuery2.RecordCount(); ++i) DBComboBox2->addItem(ADOQuery2.valueAt(i, 0).toString());
    // The drop-down was just emptied and refilled, so the bound controls are loaded from the
    // current row again.
    DataSource1.DataChange();
}

void Tfuwuyuan_list::FormClose() {
    rows_->cancelPending();
    ADOQuery2.Close();
}

// True also means that nothing was being edited, so callers can read the result as leave to go on.
// After a refused post the row stays in edit and the captions stay on save and cancel, so the user
// can correct the value or give it up.
bool Tfuwuyuan_list::SaveRow() {
    if (!DataSource1.Editing()) return true;
    try {
        DataSource1.Post();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    captions_->restore();
    return true;
}

void Tfuwuyuan_list::Button1Click() {
    try {
        openList(Edit1->text());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Tfuwuyuan_list::Button2Click() {
    if (captions_->editing()) {
        SaveRow();
        return;
    }
    try {
        DataSource1.Append();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    captions_->setEditing();
    DBEdit1->setFocus();
}

void Tfuwuyuan_list::Button3Click() {
    if (captions_->editing()) {
        DataSource1.Cancel();
        captions_->restore();
        return;
    }
    if (ADOQuery1.IsEmpty()) return;
    try {
        DataSource1.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    captions_->setEditing();
}

void Tfuwuyuan_list::Button4Click() {
    if (ADOQuery1.IsEmpty()) return;
    // The delete acts on the query's current row, which must be the one picked in the grid.
    DBGridEh1->syncCursor();
    if (!Dialogs::question(QStringLiteral("是否删除该服务员?"))) return;
    try {
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Tfuwuyuan_list::Button5Click() {
    if (!SaveRow() || ADOQuery1.IsEmpty()) return;  // a pending change first, as on moving to another row
    DBGridEh1->syncCursor();
    // Both labels are filled before ShowModal, because the dialog's FormShow copies Label4 into
    // its combo box and its update finds the person by Label2.
    Ffuwuyuan_zhuangtai->Label2->setText(ADOQuery1.FieldByName(QStringLiteral("姓名")).AsString());
    Ffuwuyuan_zhuangtai->Label4->setText(ADOQuery1.FieldByName(QStringLiteral("状态")).AsString());
    Ffuwuyuan_zhuangtai->ShowModal();
    try {
        // Reads the whole list again with no name filter, after a cancelled dialog too.
        openList(QString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Tfuwuyuan_list::Button6Click() { Close(); }
