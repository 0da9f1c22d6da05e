/*
 * Lists the items that take no part in stock counting and lets their 当前库存 be changed cell by cell
 * or set to one typed value. The window's show, each change of the search text and the unify
 * button all end in openList, which rebuilds and reopens the one query behind the grid. The export
 * is given that same query, so a search in effect narrows the exported rows too.
 */
#include "Uquanpin_guqing.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "ItemRules.h"
#include "ListParts.h"
#include "Udm.h"
#include "XlsxWriter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFquanpin_guqing> Fquanpin_guqing;

TFquanpin_guqing::TFquanpin_guqing(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFquanpin_guqing::build() {
    setObjectName(QStringLiteral("Fquanpin_guqing"));
    setWindowTitle(QStringLiteral("全部不参与库存计算的商品估清修改----您可以手工修改表格中的当前库存"));
    Label1 = named(new QLabel(QStringLiteral("根据商品编码和拼音查询"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label2 = named(new QLabel(QStringLiteral("统一估清值："), this), "Label2");
    Edit2 = named(new QLineEdit(QStringLiteral("9999999999999"), this), "Edit2");
    Button1 = NewButton(this, QStringLiteral("统一估清"), "Button1");
    Button2 = NewButton(this, QStringLiteral("导出到EXCEL"), "Button2");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    QVector<TColumnEh> columns;
    for (const char16_t* f : {u"项目编号", u"项目名称", u"项目类别", u"项目价格", u"参与库存计算", u"项目拼音"})
        columns << GridColumn(QString::fromUtf16(f));
    columns << GridColumn(QStringLiteral("当前库存"), QString(), false);
    DBGridEh1->setColumns(columns);
    // The delegate is attached by position: six descriptive columns come first, so size() - 1 is
    // 6, the 当前库存 column. That column has to stay last for this to hold.
    DBGridEh1->setItemDelegateForColumn(columns.size() - 1,
                                        new MoneyCellDelegate(DBGridEh1, QStringLiteral("当前库存"), false, this));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1);
    top->addWidget(Label2);
    top->addWidget(Edit2);
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    resize(820, 560);

    connect(Edit1, &QLineEdit::textChanged, this, &TFquanpin_guqing::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TFquanpin_guqing::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFquanpin_guqing::Button2Click);
}

// A flag that is null, empty or 否 all means "not counted", and the room fee item is left out. A
// search matches the pinyin or the code, with lower() on both sides so that case does not matter,
// and coalesce lets a null column be compared as empty text.
void TFquanpin_guqing::openList(const QString& search) {
    TADOConnection& db = DM->ADOConnection1;
    ADOQuery1.Connection = &db;
    QString sql = QStringLiteral(
        "select * from 服务项目 where (参与库存计算 is null or 参与库存计算 = '' or 参与库存计算 = '否') and "
        "项目名称 <> :房间费");
    const QString like = db.dialect().likeOperator();
    if (!search.isEmpty())
        sql += QStringLiteral(" and (lower(coalesce(项目拼音, '')) ") + like + QStringLiteral(" lower(:查询)") +
               SqlDialect::likeEscape() + QStringLiteral(" or lower(coalesce(项目编号, '')) ") + like +
               QStringLiteral(" lower(:查询)") + SqlDialect::likeEscape() + u')';
    sql += QStringLiteral(" order by 项目名称");
    ADOQuery1.setSQL(sql);
    ADOQuery1.ParamByName(QStringLiteral("房间费")) = ItemRules::roomFee();
    // The SQL names 查询 only when there is search text, so the parameter is set under the same
    // condition.
    if (!search.isEmpty()) ADOQuery1.ParamByName(QStringLiteral("查询")) = likeContains(search);
    ADOQuery1.setEditTable(QStringLiteral("服务项目"));
    ADOQuery1.Open();
    DBGridEh1->setDataSet(&ADOQuery1);
}

void TFquanpin_guqing::FormShow() {
    // Clearing the box would otherwise fire Edit1Change and open the list once more before the
    // call below.
    Edit1->blockSignals(true);
    Edit1->clear();
    Edit1->blockSignals(false);
    openList(QString());
}

// A count typed into a cell but not yet posted is saved when the window closes.
void TFquanpin_guqing::FormClose() { PostGridEdit(DBGridEh1); }

void TFquanpin_guqing::Edit1Change() {
    try {
        openList(Edit1->text());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFquanpin_guqing::Button1Click() {
    const std::optional<Currency> value = ItemRules::typedMoney(Edit2->text(), QStringLiteral("统一估清值"));
    // Without a usable amount nothing is written.
    if (!value) return;
    try {
        // The search text is not passed on, so the value is not limited to the rows found.
        // Reopening with that text afterwards shows the new counts and keeps the search.
        ItemRules::UnifySoldOut(DM->ADOConnection1, *value);
        openList(Edit1->text());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFquanpin_guqing::Button2Click() { Xlsx::exportDataset(ADOQuery1, QStringLiteral("菜品估清表")); }
