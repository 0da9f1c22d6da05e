/*
 * Shows the items of 服务项目 whose stock is not zero, with a footer total of their value. The radio
 * buttons choose between no condition, a category and an exact item name; Button1Click turns the
 * choice into a condition with parameters, and openList combines it with the check box through
 * ListSql and opens ADOQuery1 for the grid. Typing in the pinyin box does not run the list:
 * Edit1Change looks up one item and puts its name in Edit2, which the item search then uses.
 */
#include "Ukucun_zongbiao.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<TFkucun_zongbiao> Fkucun_zongbiao;

// The connection is optional here because DM can still be null; FormShow assigns it before the
// first query.
TFkucun_zongbiao::TFkucun_zongbiao(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFkucun_zongbiao::build() {
    setObjectName(QStringLiteral("Fkucun_zongbiao"));
    setWindowTitle(QStringLiteral("库存总表"));
    auto* tabs = named(new QTabWidget(this), "PageControl1");
    auto* page = named(new QWidget, "TabSheet1");
    tabs->addTab(page, QStringLiteral("当前库存"));

    RadioButton1 = named(new QRadioButton(QStringLiteral("全   部"), page), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("商品类别"), page), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("具体商品"), page), "RadioButton3");
    // The three buttons share one parent, so Qt keeps them mutually exclusive, and this makes the
    // unfiltered list the default.
    RadioButton1->setChecked(true);
    ComboBox1 = named(new QComboBox(page), "ComboBox1");
    ComboBox1->setMinimumContentsLength(10);
    Edit1 = named(new QLineEdit(page), "Edit1");
    Edit2 = named(new QLineEdit(page), "Edit2");
    CheckBox1 = named(new QCheckBox(QStringLiteral("只显示参与库存计算的商品"), page), "CheckBox1");
    CheckBox1->setChecked(true);
    Button1 = NewButton(page, QStringLiteral("查询"), "Button1");
    DBGridEh1 = named(new TDBGridEh(page), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->FooterRow = true;
    TColumnEh value = GridColumn(QStringLiteral("库存总额"));
    // Only the value column is totalled; 当前库存 can hold rows in different units, which do not add
    // up.
    value.FooterSum = true;
    DBGridEh1->setColumns({GridColumn(QStringLiteral("项目名称")), GridColumn(QStringLiteral("单位成本")),
                           GridColumn(QStringLiteral("当前库存")), GridColumn(QStringLiteral("计量单位")), value});
    DBGridEh1->setDataSet(&ADOQuery1);

    auto* filter = new QGridLayout;
    filter->addWidget(RadioButton1, 0, 0);
    filter->addWidget(RadioButton2, 0, 1);
    filter->addWidget(ComboBox1, 0, 2);
    filter->addWidget(RadioButton3, 1, 0);
    filter->addWidget(new QLabel(QStringLiteral("拼音"), page), 1, 1);
    filter->addWidget(Edit1, 1, 2);
    filter->addWidget(new QLabel(QStringLiteral("名称"), page), 1, 3);
    filter->addWidget(Edit2, 1, 4);
    filter->addWidget(CheckBox1, 0, 3, 1, 2);
    filter->addWidget(Button1, 0, 5, 2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filter);
    layout->addWidget(DBGridEh1, 1);
    (new QVBoxLayout(this))->addWidget(tabs);
    resize(760, 560);

    connect(Button1, &QPushButton::clicked, this, &TFkucun_zongbiao::Button1Click);
    // textEdited fires when the user types but not on setText, so filling the box from code would
    // start no lookup.
    connect(Edit1, &QLineEdit::textEdited, this, &TFkucun_zongbiao::Edit1Change);
}

// The condition is joined on as SQL text, so it must be empty or start with " and ", with its
// values left as named parameters. coalesce turns a null stock into 0, so uncounted items drop out
// together with those at 0, while a negative stock stays listed. With stockKeptOnly set and a
// category chosen, the where part ends in 参与库存计算 = '是' and 项目类别 = :类别.
QString TFkucun_zongbiao::ListSql(bool stockKeptOnly, const QString& condition) {
    return QStringLiteral(
               "select 项目名称, 单位成本, 当前库存, 计量单位, 库存总额 from 服务项目 "
               "where coalesce(当前库存, 0) <> 0 and 项目名称 <> '房间费'") +
           (stockKeptOnly ? QStringLiteral(" and 参与库存计算 = '是'") : QString()) + condition +
           QStringLiteral(" order by id");
}

// The keys of params must be the placeholder names used in condition. A DbError is not caught here
// but passes to the caller.
void TFkucun_zongbiao::openList(const QString& condition, const QVariantHash& params) {
    ADOQuery1.setSQL(ListSql(CheckBox1->isChecked(), condition));
    for (auto it = params.begin(); it != params.end(); ++it) ADOQuery1.ParamByName(it.key()) = it.value();
    ADOQuery1.Open();
}

void TFkucun_zongbiao::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral("select 类别 from 美容类别 order by id"));
    q.Open();
    ComboBox1->clear();
    for (int r = 0; r < q.RecordCount(); ++r) ComboBox1->addItem(q.valueAt(r, 0).toString());
    // Adding to an empty combo box selects its first entry, so the selection is removed again.
    // Button1Click relies on the empty text to tell that no category was chosen.
    ComboBox1->setCurrentIndex(-1);
    // This first list has no condition whichever radio button is set, but the check box still
    // applies through openList.
    openList(QString(), {});
}

void TFkucun_zongbiao::Button1Click() {
    QString condition;
    QVariantHash params;
    // RadioButton1 needs no branch: condition and params stay empty and the list covers all
    // categories.
    if (RadioButton2->isChecked()) {
        if (ComboBox1->currentText().isEmpty()) {
            Dialogs::information(QStringLiteral("请选择详细类别"));
            return;
        }
        condition = QStringLiteral(" and 项目类别 = :类别");
        params.insert(QStringLiteral("类别"), ComboBox1->currentText());
    } else if (RadioButton3->isChecked()) {
        if (Edit2->text().isEmpty()) {
            Dialogs::information(QStringLiteral("请填写商品名称"));
            return;
        }
        // The name must match exactly; a part of it finds nothing. It can be typed or come from
        // Edit1Change.
        condition = QStringLiteral(" and 项目名称 = :名称");
        params.insert(QStringLiteral("名称"), Edit2->text());
    }
    try {
        openList(condition, params);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFkucun_zongbiao::Edit1Change() {
    TADOConnection& db = DM->ADOConnection1;
    try {
        // Several items can match, and the order by id with a limit of 1 picks the one with the
        // lowest id. coalesce keeps items without a category, because null <> '配料' is not true in
        // SQL and would drop them.
        const QVariant name =
            db.Scalar(QStringLiteral("select 项目名称 from 服务项目 where coalesce(项目类别, '') <> '配料' "
                                     "and 项目拼音 ") +
                          db.dialect().likeOperator() + QStringLiteral(" :拼音") + SqlDialect::likeEscape() +
                          QStringLiteral(" order by id") + db.dialect().limit(1),
                      {{QStringLiteral("拼音"), likeContains(Edit1->text())}});
        // A null result becomes an empty string, which clears the earlier name, so the item search
        // then asks for one.
        Edit2->setText(name.toString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
