/*
 * Edits the commission rows of one item, with fields to add a row beside a grid of the stored
 * ones. The opener must write the item's name into Label2 before showing the window, because that
 * text is both the filter of the query and the 项目名称 of each new row. FormShow loads the grades and
 * opens the query; the arrow buttons then append to and delete from the same dataset that the grid
 * displays.
 */
#include "Uticheng_shezhi.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "ItemRules.h"
#include "Udm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFticheng_shezhi> Fticheng_shezhi;

// DM may be null when the form is constructed; the query then starts without a connection, and
// openRows supplies it.
TFticheng_shezhi::TFticheng_shezhi(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFticheng_shezhi::build() {
    setObjectName(QStringLiteral("Fticheng_shezhi"));
    setWindowTitle(QStringLiteral("提成设置"));
    Label1 = named(new QLabel(QStringLiteral("项目名称："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("单价金额："), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    Label5 = named(new QLabel(QStringLiteral("技师类型："), this), "Label5");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    Label6 = named(new QLabel(QStringLiteral("轮单提成："), this), "Label6");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label7 = named(new QLabel(QStringLiteral("点单提成："), this), "Label7");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Button1 = NewButton(this, QStringLiteral(">"), "Button1");
    Button2 = NewButton(this, QStringLiteral("<"), "Button2");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The field 提成 holds the 轮单提成 amount, hence the separate title for that column. Button1Click
    // stores the amount under the field name, not the title.
    DBGridEh1->setColumns({GridColumn(QStringLiteral("技师类型")),
                           GridColumn(QStringLiteral("提成"), QStringLiteral("轮单提成")),
                           GridColumn(QStringLiteral("点单提成"))});
    DBGridEh1->setDataSet(&ADOQuery1);

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {
        {Label1, Label2}, {Label3, Label4}, {Label5, ComboBox1}, {Label6, Edit1}, {Label7, Edit2}};
    int r = 0;
    for (const auto& [l, w] : rows) {
        fields->addWidget(l, r, 0);
        fields->addWidget(w, r, 1);
        ++r;
    }
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(Button1);
    arrows->addWidget(Button2);
    arrows->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(arrows);
    layout->addWidget(DBGridEh1, 1);
    // The grid shows its three columns without scrolling.
    DBGridEh1->setMinimumWidth(360);

    connect(Button1, &QPushButton::clicked, this, &TFticheng_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFticheng_shezhi::Button2Click);
}

// Runs at each showing, so the grid follows the item the opener has just written into Label2.
void TFticheng_shezhi::openRows() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(QStringLiteral("select * from 服务项目提成 where 项目名称 = :名称 order by id"));
    ADOQuery1.ParamByName(QStringLiteral("名称")) = Label2->text();
    // The query is a select, so the table that takes the appended and deleted rows is named
    // separately.
    ADOQuery1.setEditTable(QStringLiteral("服务项目提成"));
    ADOQuery1.Open();
}

void TFticheng_shezhi::FormShow() {
    ComboBox1->clear();
    Edit1->setText(QStringLiteral("1"));
    Edit2->setText(QStringLiteral("2"));
    TADOQuery grades(&DM->ADOConnection1);
    grades.setSQL(QStringLiteral("select 技师称号 from 技师提成设置 order by id"));
    grades.Open();
    for (int i = 0; i < grades.RecordCount(); ++i) ComboBox1->addItem(grades.valueAt(i, 0).toString());
    openRows();
    // QComboBox selects the first item added to an empty list; -1 undoes that, so a grade must be
    // chosen before Button1Click accepts the row.
    ComboBox1->setCurrentIndex(-1);
}

void TFticheng_shezhi::Button1Click() {
    const QString grade = ComboBox1->currentText();
    if (grade.isEmpty()) {
        Dialogs::information(QStringLiteral("请选择即使类型"));
        return;
    }
    // Both amounts are parsed before Append, so an unusable one returns without leaving a
    // half-filled row in the dataset.
    const std::optional<Currency> turn = ItemRules::typedMoney(Edit1->text(), QStringLiteral("轮单提成"));
    if (!turn) return;
    const std::optional<Currency> picked = ItemRules::typedMoney(Edit2->text(), QStringLiteral("点单提成"));
    if (!picked) return;
    try {
        ADOQuery1.Append();
        // Must equal the filter value used in openRows, or the row would be missing when the item
        // is opened again.
        ADOQuery1.FieldByName(QStringLiteral("项目名称")) = Label2->text();
        ADOQuery1.FieldByName(QStringLiteral("技师类型")) = grade;
        ADOQuery1.FieldByName(QStringLiteral("提成")) = QVariant::fromValue(*turn);
        ADOQuery1.FieldByName(QStringLiteral("点单提成")) = QVariant::fromValue(*picked);
        ADOQuery1.Post();
    } catch (const DbError& e) {
        // Drops the pending row, so the next click starts a new append and not in the middle of
        // the failed one.
        ADOQuery1.Cancel();
        Dialogs::error(e.message());
    }
}

void TFticheng_shezhi::Button2Click() {
    if (ADOQuery1.IsEmpty()) return;
    // Delete removes the dataset's current row, so the cursor is first brought into step with the
    // grid. Without this a row other than the one the user marked could go.
    DBGridEh1->syncCursor();
    try {
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
