/*
 * Lists the rows of 供货商信息 in a read-only grid with a name search, and sends additions and changes
 * through a separate modal editor. All actions work on the one dataset ADOQuery1: Button4Click
 * opens it, the grid shows it, and showEditor lends it to the editor. Append or Edit must come
 * before showEditor, which afterwards cancels a row still pending and redraws the grid.
 */
#include "Ugonghuoshang_xinxi.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"
#include "Ugonghuoshang_add.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFgonghuoshang_xinxi> Fgonghuoshang_xinxi;

// DM may be null at construction; the query then starts without a connection and FormShow supplies
// it.
TFgonghuoshang_xinxi::TFgonghuoshang_xinxi(QWidget* parent)
    : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFgonghuoshang_xinxi::build() {
    setObjectName(QStringLiteral("Fgonghuoshang_xinxi"));
    setWindowTitle(QStringLiteral("供货商信息"));
    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    Button1 = NewButton(GroupBox1, QStringLiteral("添加"), "Button1");
    Button2 = NewButton(GroupBox1, QStringLiteral("修改"), "Button2");
    Button3 = NewButton(GroupBox1, QStringLiteral("删除"), "Button3");
    Label1 = named(new QLabel(QStringLiteral("供货商名称"), GroupBox1), "Label1");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Button4 = NewButton(GroupBox1, QStringLiteral("查询"), "Button4");
    auto* row = new QHBoxLayout(GroupBox1);
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, Button3, Label1, Edit1, Button4})
        row->addWidget(w);
    row->addStretch();
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setColumns({GridColumn(QStringLiteral("单位编号")), GridColumn(QStringLiteral("单位全称")),
                           GridColumn(QStringLiteral("联系人")), GridColumn(QStringLiteral("联系电话")),
                           GridColumn(QStringLiteral("联系地址"))});
    DBGridEh1->setDataSet(&ADOQuery1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGridEh1, 1);
    resize(760, 480);
    connect(Button1, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button4Click);
}

void TFgonghuoshang_xinxi::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    Edit1->clear();
    // The box was cleared just before, so this search has no filter and the form opens on the
    // whole list.
    Button4Click();
}

void TFgonghuoshang_xinxi::Button4Click() {
    const QString t = Edit1->text();
    try {
        // An empty box gives select * from 供货商信息 order by 编号; otherwise a where clause goes
        // between the two parts. The typed text is passed as the parameter 名称, never joined into
        // the statement.
        ADOQuery1.setSQL(QStringLiteral("select * from 供货商信息") +
                         (t.isEmpty()
                              ? QString()
                              : QStringLiteral(" where 单位全称 ") + DM->ADOConnection1.dialect().likeOperator() +
                                    QStringLiteral(" :名称") + SqlDialect::likeEscape()) +
                         QStringLiteral(" order by 编号"));
        // Bound only when the where clause is present, since the unfiltered statement has no such
        // parameter.
        if (!t.isEmpty()) ADOQuery1.ParamByName(QStringLiteral("名称")) = likeContains(t);
        ADOQuery1.setEditTable(QStringLiteral("供货商信息"), QStringLiteral("编号"));
        ADOQuery1.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFgonghuoshang_xinxi::showEditor() {
    // Must be set before ShowModal, because the editor reads the row through this pointer when it
    // shows.
    Fgonghuoshang_add->Suppliers = &ADOQuery1;
    Fgonghuoshang_add->ShowModal();
    // Backs up the editor's own cancel, so the list is not left with a half-entered row once the
    // modal call returns.
    if (ADOQuery1.state() != TADOQuery::State::Browse) ADOQuery1.Cancel();
    DBGridEh1->refresh();
}

void TFgonghuoshang_xinxi::Button1Click() {
    // Append needs an open result but no row in it, so an empty list passes here, unlike in
    // Button2Click and Button3Click.
    if (!ADOQuery1.Active()) return;
    ADOQuery1.Append();
    showEditor();
}

void TFgonghuoshang_xinxi::Button2Click() {
    if (ADOQuery1.IsEmpty()) return;
    // Edit acts on the dataset's current row, so the cursor is synced with the grid first.
    DBGridEh1->syncCursor();
    ADOQuery1.Edit();
    showEditor();
}

void TFgonghuoshang_xinxi::Button3Click() {
    if (ADOQuery1.IsEmpty()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要删除该供货商吗？"))) return;
    // Delete also takes the current row; without this sync it could remove a different row from
    // the one selected in the grid.
    DBGridEh1->syncCursor();
    try {
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
