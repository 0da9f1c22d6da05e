/*
 * Maintains the 口味 table in one window, where a grid and two bound edits work on the same dataset
 * through DataSource1. FormShow opens the rows; Button1Click appends one, Button2Click checks and
 * posts the pending one, and Button3Click deletes. The row editor calls the same Button2Click as
 * its save hook, so both routes apply the same checks. updateButtons derives the button states
 * from whether an edit is open and is run after each change of that state.
 */
#include "Ukouwei_shezhi.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "ListParts.h"
#include "Udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Tfkouwei_shezhi> fkouwei_shezhi;

// DM may still be null when the form is constructed, so the query accepts a null connection here
// and FormShow assigns the real one before opening.
Tfkouwei_shezhi::Tfkouwei_shezhi(QWidget* parent)
    : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr), DataSource1(&ADOQuery1) {
    buildUnlessDeferred();
}

void Tfkouwei_shezhi::build() {
    setObjectName(QStringLiteral("fkouwei_shezhi"));
    setWindowTitle(QStringLiteral("口味设置"));
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    // The grid is for choosing a row; values are typed in the two bound edits.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setColumns({GridColumn(QStringLiteral("口味编号")), GridColumn(QStringLiteral("口味"))});
    DBGridEh1->setDataSet(&ADOQuery1);
    Label1 = named(new QLabel(QStringLiteral("口味"), this), "Label1");
    DBEdit1 = named(new TDBEdit(this), "DBEdit1");
    DBEdit1->setDataSource(&DataSource1, QStringLiteral("口味"));
    Label2 = named(new QLabel(QStringLiteral("编号"), this), "Label2");
    DBEdit2 = named(new TDBEdit(this), "DBEdit2");
    DBEdit2->setDataSource(&DataSource1, QStringLiteral("口味编号"));
    Label3 = named(new QLabel(QStringLiteral("点菜宝上光标在口味栏时，按功能键可列出全部口味"), this), "Label3");
    Label3->setWordWrap(true);
    Button1 = NewButton(this, QStringLiteral("添加"), "Button1");
    Button2 = NewButton(this, QStringLiteral("保存"), "Button2");
    Button3 = NewButton(this, QStringLiteral("删除"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(DBEdit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    right->addWidget(Label3);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(right);

    rows_ = new CurrentRowEditor(DBGridEh1, &DataSource1, this);
    // The hook needs the bool from Button2Click: true means nothing is left pending, false means
    // the entry was refused.
    rows_->save = [this] { return Button2Click(); };
    rows_->rowChanged = [this] { updateButtons(); };
    DataSource1.onEditStarted = [this] { updateButtons(); };
    connect(Button1, &QPushButton::clicked, this, &Tfkouwei_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfkouwei_shezhi::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfkouwei_shezhi::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm::Close);
}

// 添加 and 保存 are never enabled together: an open edit has to be saved or dropped before another row
// can be added. 删除 and 退出 stay available throughout.
void Tfkouwei_shezhi::updateButtons() {
    const bool editing = DataSource1.Editing();
    Button1->setEnabled(!editing);
    Button2->setEnabled(editing);
}

void Tfkouwei_shezhi::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    // Rows with equal numbers fall back to id, which keeps their order stable.
    ADOQuery1.setSQL(QStringLiteral("select * from 口味 order by 口味编号, id"));
    ADOQuery1.setEditTable(QStringLiteral("口味"));
    ADOQuery1.Open();
    DataSource1.DataChange();
    updateButtons();
}

void Tfkouwei_shezhi::FormClose() {
    rows_->cancelPending();
    updateButtons();
}

void Tfkouwei_shezhi::Button1Click() {
    try {
        DataSource1.Append();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    updateButtons();
    DBEdit1->setFocus();
}

bool Tfkouwei_shezhi::Button2Click() {
    // With no edit open there is nothing to save, which counts as success.
    if (!DataSource1.Editing()) return true;
    bool whole = false;
    // Empty text, "abc" and "1.5" all leave whole false and are refused, while " 007 " is trimmed
    // and gives 7.
    const qlonglong number = DBEdit2->text().trimmed().toLongLong(&whole);
    if (!whole) {
        Dialogs::information(QStringLiteral("编号必须是整数"));
        return false;
    }
    TADOConnection& db = DM->ADOConnection1;
    // An edited row is left out of its own duplicate check; a new row has no id yet and uses 0.
    const qint64 id =
        ADOQuery1.state() == TADOQuery::State::Edit ? ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt() : 0;
    try {
        if (db.Scalar(QStringLiteral("select count(*) from 口味 where 口味编号 = :编号 and id <> :id"),
                      {{QStringLiteral("编号"), number}, {QStringLiteral("id"), id}})
                .toInt() > 0) {
            Dialogs::information(QStringLiteral("该编号已经存在"));
            return false;
        }
        // The parsed number replaces the typed text, so the value posted is the one just checked
        // for duplicates.
        ADOQuery1.FieldByName(QStringLiteral("口味编号")) = number;
        DataSource1.Post();
        ADOQuery1.Requery();  // in number order
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    updateButtons();
    return true;
}

void Tfkouwei_shezhi::Button3Click() {
    if (ADOQuery1.IsEmpty()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要进行删除吗？？"))) return;
    try {
        // The order matters: a pending edit is dropped first, then the dataset is moved to the row
        // selected in the grid, so that Delete acts on the row the user sees marked. Declining the
        // question above leaves the edit untouched.
        if (DataSource1.Editing()) DataSource1.Cancel();
        DBGridEh1->syncCursor();
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Runs after a failure as well, since the edit may already have been cancelled by then.
    updateButtons();
}
