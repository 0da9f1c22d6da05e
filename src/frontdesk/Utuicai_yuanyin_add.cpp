/*
 * Edits the rows of 退菜原因 in a grid bound straight to ADOQuery1, with no model or cache of its own.
 * FormShow opens the query anew for each showing, and the buttons then act on that open dataset. A
 * cell still being edited is handed to PostGridEdit before a row is added or deleted, so typed
 * text is not lost to the next operation.
 */
#include "Utuicai_yuanyin_add.h"

#include "DBGridEh.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"
#include "Uxiaofei.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

FormRef<TFtuicai_yuanyin_add> Ftuicai_yuanyin_add;

namespace {
// 退菜编号 is a whole number: its editor takes digits only, so a typed text never reaches the table.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Takes over the editor for the column it is installed on; validation happens while typing, so
    // 1000000 cannot be entered but 999999 can.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setValidator(new QIntValidator(0, 999999, e));
        return e;
    }
};
}  // namespace

TFtuicai_yuanyin_add::TFtuicai_yuanyin_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFtuicai_yuanyin_add::build() {
    setObjectName(QStringLiteral("Ftuicai_yuanyin_add"));
    setWindowTitle(QStringLiteral("退菜原因编辑"));
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(
        {GridColumn(QStringLiteral("退菜编号"), {}, false), GridColumn(QStringLiteral("退菜原因"), {}, false)});
    // A view does not take ownership of an item delegate, so the grid is made its parent and frees
    // it.
    DBGridEh1->setItemDelegateForColumn(0, new NumberDelegate(DBGridEh1));
    auto button = [this](const QString& text, const char* name) { return NewButton(this, text, name); };
    Button1 = button(QStringLiteral("新增"), "Button1");
    Button2 = button(QStringLiteral("保存"), "Button2");
    Button3 = button(QStringLiteral("删除"), "Button3");
    Button4 = button(QStringLiteral("退出"), "Button4");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(Button1, &QPushButton::clicked, this, &TFtuicai_yuanyin_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFtuicai_yuanyin_add::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFtuicai_yuanyin_add::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFtuicai_yuanyin_add::Button4Click);
}

void TFtuicai_yuanyin_add::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(QStringLiteral("select * from 退菜原因 order by id"));
    // Names the table for the query's edits; set before Open together with the SQL.
    ADOQuery1.setEditTable(QStringLiteral("退菜原因"));
    ADOQuery1.Open();
    DBGridEh1->setDataSet(&ADOQuery1);
}

void TFtuicai_yuanyin_add::Button1Click() {
    // The new row is stored at once; the user then types its number and reason into the grid.
    Button2Click();
    try {
        ADOQuery1.Append();
        // The reason starts as an empty string and the number is left unset.
        ADOQuery1.FieldByName(QStringLiteral("退菜原因")).setValue(QString());
        ADOQuery1.Post();
    } catch (const DbError& e) {
        // Drops the half-added row, so the dataset is not left in insert state after a failed
        // Post.
        ADOQuery1.Cancel();
        Dialogs::error(e.message());
        return;
    }
    // RecNo counts from 1 and model rows from 0: record 5 is row 4. Column 0 is 退菜编号, which opens
    // for typing at once.
    const QModelIndex cell = DBGridEh1->model()->index(ADOQuery1.RecNo() - 1, 0);
    DBGridEh1->setCurrentIndex(cell);
    DBGridEh1->edit(cell);
}

void TFtuicai_yuanyin_add::Button2Click() { PostGridEdit(DBGridEh1); }

void TFtuicai_yuanyin_add::Button3Click() {
    PostGridEdit(DBGridEh1);
    // Puts the dataset on the grid's current row, since Delete removes the dataset's record.
    DBGridEh1->syncCursor();
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要删除该退菜原因吗？"))) return;
    try {
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFtuicai_yuanyin_add::Button4Click() { Close(); }
