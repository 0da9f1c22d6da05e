/*
 * Fills lookup combos, checks numbers typed into grid cells and builds day ranges. SupplierPicker
 * holds the supplier rows in a model of its own: reload() replaces them, and key() reads the
 * number back from the hidden first column, so the order of the select must match
 * kSupplierColumns.
 */
#include "PurchasingParts.h"

#include "Currency.h"
#include "Dialogs.h"
#include "Udm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char16_t* const kSupplierColumns[] = {u"编号",   u"单位编号", u"单位全称", u"联系地址",
                                            u"联系人", u"联系电话", u"备注"};
// Counted from 0, so 2 is 单位全称.
constexpr int kShownColumn = 2;
}  // namespace

SupplierPicker::SupplierPicker(QWidget* parent) : QComboBox(parent), model_(new QStandardItemModel(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(16);
    QStringList titles;
    for (const char16_t* c : kSupplierColumns) titles << QString::fromUtf16(c);
    model_->setHorizontalHeaderLabels(titles);
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    setModel(model_);
    setView(view);
    // The view has columns only once setView() has given it the combo's model, so hiding comes
    // after that.
    view->hideColumn(0);
    view->setMinimumWidth(600);
    setModelColumn(kShownColumn);
}

void SupplierPicker::reload(TADOConnection& db) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral(
        "select 编号, 单位编号, 单位全称, 联系地址, 联系人, 联系电话, 备注 from 供货商信息 order by 编号"));
    q.Open();
    model_->removeRows(0, model_->rowCount());
    for (int r = 0; r < q.RecordCount(); ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < q.FieldCount(); ++c) row << new QStandardItem(q.valueAt(r, c).toString());
        model_->appendRow(row);
    }
    // Appending to an empty combo makes the first row current; this undoes it, so no supplier is
    // chosen by default.
    setCurrentIndex(-1);
    setEditText(QString());
}

QVariant SupplierPicker::key() const {
    const int row = currentIndex();
    // Typing over a choice can leave currentIndex() on the old row. Comparing the texts catches
    // that: choose row 3, change a letter, and the key is invalid.
    if (row < 0 || model_->item(row, kShownColumn)->text() != currentText()) return {};
    return model_->item(row, 0)->text().toLongLong();
}

void FillHandlers(QComboBox* box, TADOConnection& db) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 用户 from 登陆 order by id"));
    q.Open();
    box->clear();
    for (int r = 0; r < q.RecordCount(); ++r) box->addItem(q.valueAt(r, 0).toString());
    box->setEditable(true);
    box->setEditText(OperatorName);
}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // An editor that is not a QLineEdit skips the check.
    if (edit && !Currency::parse(edit->text())) {
        Dialogs::error(QStringLiteral("'") + edit->text() + QStringLiteral("'不是有效的数值"));
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

QVariantHash DayRange(const QDate& first, const QDate& last) {
    // With first and last both 5 March this binds 5 and 6 March, so the whole day counts.
    return {{QStringLiteral("从"), first}, {QStringLiteral("到"), last.addDays(1)}};
}

void FieldsOverButtons(QWidget* owner, QLayout* fields, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    auto* layout = new QVBoxLayout(owner);
    layout->addLayout(fields);
    layout->addLayout(row);
}
