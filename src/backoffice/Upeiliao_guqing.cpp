/*
 * Lists the 配料 rows of 服务项目 and lets their 当前库存 be changed row by row in the grid or overwritten
 * for all of them by one update. openList builds the query from the filter box and is shared by
 * showing the form, typing in the filter and the bulk update. FormClose posts an edit still open
 * in the grid, and the export works from the same dataset, ADOQuery1, that the grid shows.
 */
#include "Upeiliao_guqing.h"

#include "Currency.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "PurchasingParts.h"
#include "Udm.h"
#include "XlsxWriter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFpeiliao_guqing> Fpeiliao_guqing;

namespace {

// The editable count column stands out in its own colour.
class CountDelegate : public NumberCellDelegate {
public:
    using NumberCellDelegate::NumberCellDelegate;

protected:
    // The base call comes first because it fills the option from the model; a brush set before it
    // could be overwritten.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        NumberCellDelegate::initStyleOption(option, index);
        option->backgroundBrush = QColor(255, 244, 214);
    }
};

}  // namespace

TFpeiliao_guqing::TFpeiliao_guqing(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFpeiliao_guqing::build() {
    setObjectName(QStringLiteral("Fpeiliao_guqing"));
    setWindowTitle(QStringLiteral("配料估清----您可以手工修改表格中当前库存数量"));
    GroupBox1 = named(new QGroupBox(QStringLiteral("操作"), this), "GroupBox1");
    Button1 = NewButton(GroupBox1, QStringLiteral("导出到EXCEL"), "Button1");
    Label1 = named(new QLabel(QStringLiteral("统一估清值："), GroupBox1), "Label1");
    Edit1 = named(new QLineEdit(QStringLiteral("9999999999999"), GroupBox1), "Edit1");
    Button2 = NewButton(GroupBox1, QStringLiteral("统一估清"), "Button2");
    Label2 = named(new QLabel(QStringLiteral("根据商品编码和拼音查询"), GroupBox1), "Label2");
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    auto* ops = new QHBoxLayout(GroupBox1);
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Label1, Edit1, Button2, Label2, Edit2})
        ops->addWidget(w);
    ops->addStretch();

    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    TColumnEh count = GridColumn(QStringLiteral("当前库存"), QString(), false);
    DBGridEh1->setColumns({GridColumn(QStringLiteral("项目编号")), GridColumn(QStringLiteral("项目名称")),
                           GridColumn(QStringLiteral("项目类别")), GridColumn(QStringLiteral("项目价格")),
                           GridColumn(QStringLiteral("参与库存计算")), GridColumn(QStringLiteral("项目拼音")), count});
    // The column is found by field name, so setColumns must run first, and reordering the columns
    // needs no change here. The grid is the delegate's parent because Qt views do not take
    // ownership of delegates.
    DBGridEh1->setItemDelegateForColumn(DBGridEh1->columnOf(QStringLiteral("当前库存")), new CountDelegate(DBGridEh1));
    DBGridEh1->setDataSet(&ADOQuery1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGridEh1, 1);
    resize(820, 560);

    connect(Button1, &QPushButton::clicked, this, &TFpeiliao_guqing::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFpeiliao_guqing::Button2Click);
    // Each change of the text reruns the query, so the list narrows while the user types.
    connect(Edit2, &QLineEdit::textChanged, this, &TFpeiliao_guqing::Edit2Change);
}

void TFpeiliao_guqing::openList() {
    // Trimming makes a box with only spaces count as no filter.
    const QString t = Edit2->text().trimmed();
    QString sql = QStringLiteral("select * from 服务项目 where 项目类别 = '配料'");
    if (!t.isEmpty()) {
        const QString like = DM->ADOConnection1.dialect().likeOperator();
        // The brackets are needed because and binds tighter than or: without them a pinyin match
        // would bring in items outside 配料. Both comparisons use the same parameter, so one value
        // is bound for the two.
        sql += QStringLiteral(" and (项目编号 ") + like + QStringLiteral(" :文本") + SqlDialect::likeEscape() +
               QStringLiteral(" or 项目拼音 ") + like + QStringLiteral(" :文本") + SqlDialect::likeEscape() + u')';
    }
    ADOQuery1.setSQL(sql + QStringLiteral(" order by id"));
    if (!t.isEmpty()) ADOQuery1.ParamByName(QStringLiteral("文本")) = likeContains(t);
    ADOQuery1.setEditTable(QStringLiteral("服务项目"));
    ADOQuery1.Open();
}

void TFpeiliao_guqing::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    // The filter box is not cleared, so showing the same form again applies the text left in it.
    openList();
}

// Without this, a count typed but not yet posted could be lost when the form closes.
void TFpeiliao_guqing::FormClose() { PostGridEdit(DBGridEh1); }

void TFpeiliao_guqing::Button1Click() { Xlsx::exportDataset(ADOQuery1, QStringLiteral("配料估清表")); }

void TFpeiliao_guqing::Button2Click() {
    const auto value = Currency::parse(Edit1->text());
    // This asks whether the text could be parsed, not whether the number is nonzero, so 0 is
    // accepted. Unreadable text stops here before a row is touched.
    if (!value) {
        Dialogs::information(QStringLiteral("统一估清值请输入数字"));
        return;
    }
    try {
        // The filter in Edit2 plays no part: with 3 of 40 ingredients listed, all 40 get the
        // value.
        DM->ADOConnection1.Execute(QStringLiteral("update 服务项目 set 当前库存 = :数量 where 项目类别 = '配料'"),
                                   {{QStringLiteral("数量"), QVariant::fromValue(*value)}});
        // The update went past the dataset, so the list is reopened to show the new counts.
        openList();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFpeiliao_guqing::Edit2Change() {
    // This runs as a slot, and Qt does not support exceptions that leave a slot, so a failed query
    // ends in a message.
    try {
        openList();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
