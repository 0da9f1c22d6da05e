/*
 * Keeps a grid and the controls bound to its current row in step, and lets money cells be typed in
 * place. Model resets and row moves both end in a DataChange and the owner's rowChanged callback.
 * A move away from a row under edit must first get through the owner's save callback, and busy_
 * silences the signals this raises.
 */
#include "ListParts.h"

#include "Currency.h"
#include "Dialogs.h"

#include <QItemSelectionModel>
#include <QLineEdit>

CurrentRowEditor::CurrentRowEditor(TDBGridEh* grid, TDataSource* source, QObject* parent)
    : QObject(parent), grid_(grid), source_(source) {
    // A reset during a save is skipped: currentRowChanged is still running and does the refresh
    // itself once the row is settled.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this]() {
        if (busy_) return;
        source_->DataChange();
        if (rowChanged) rowChanged();
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentRowChanged(current.row()); });
}

void CurrentRowEditor::currentRowChanged(int row) {
    if (busy_) return;
    TADOQuery* q = source_->DataSet();
    if (!q) return;
    if (source_->Editing()) {
        // The grid showing the row being changed (a new row as it is begun) is no move.
        const int edited = grid_->editedRow();
        if (row == edited) return;
        busy_ = true;
        // With no save callback set, the move counts as refused, so a pending change is not lost
        // silently.
        const bool saved = save ? save() : false;
        // Posting reads the rows again; put the grid where the user wanted it (or back).
        if (!saved) {
            if (edited >= 0) grid_->selectRow(edited);
            busy_ = false;
            return;
        }
        // The target is checked against the count after the save: with 5 records, row 4 is
        // selected but row 5 is not.
        if (row >= 0 && row < q->RecordCount()) grid_->selectRow(row);
        busy_ = false;
    }
    grid_->syncCursor();
    source_->DataChange();
    if (rowChanged) rowChanged();
}

void CurrentRowEditor::cancelPending() {
    if (source_->Editing()) source_->Cancel();
}

MoneyCellDelegate::MoneyCellDelegate(TDBGridEh* grid, const QString& what, bool onlyOutsideStock, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid), what_(what), onlyOutsideStock_(onlyOutsideStock) {}

QWidget* MoneyCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    Q_UNUSED(option);
    TADOQuery* q = grid_->DataSet();
    if (!q) return nullptr;
    // A dataset without this column gives a negative index, and then each row may be edited.
    const int counted = q->FieldIndex(QStringLiteral("参与库存计算"));
    if (onlyOutsideStock_ && counted >= 0 && q->valueAt(index.row(), counted).toString() == QStringLiteral("是"))
        return nullptr;
    // The null returned above opens no editor in Qt; a plain line edit keeps the typed text
    // unparsed until setModelData.
    return new QLineEdit(parent);
}

void MoneyCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(index.data(Qt::DisplayRole).toString());
}

void MoneyCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    const std::optional<Currency> v = Currency::parse(edit->text());
    if (!v) {
        Dialogs::information(what_ + QStringLiteral("请输入数字"));
        return;
    }
    model->setData(index, QVariant::fromValue(*v), Qt::EditRole);
}
