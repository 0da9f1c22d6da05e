#pragma once
// Pieces the item, staff and taste editors share: a list whose current row is edited beside
// its grid, and the editable sold-out count cell.
#include "DBControls.h"
#include "DBGridEh.h"

#include <QObject>
#include <QStyledItemDelegate>

#include <functional>

// Follows a grid for the data-aware edits of its current row. Moving to another row first
// posts a pending change through `save`, which runs the same checks as the 保存 button; when it
// refuses, the grid stays on the row being edited.
class CurrentRowEditor : public QObject {
    Q_OBJECT
public:
    CurrentRowEditor(TDBGridEh* grid, TDataSource* source, QObject* parent);
    // Checks and posts the pending change; false keeps it (the reason was shown).
    std::function<bool()> save;
    // After the grid has moved to another row (or its rows were read again).
    std::function<void()> rowChanged;
    // Drops a pending change (closing the window).
    void cancelPending();

private:
    void currentRowChanged(int row);
    TDBGridEh* grid_;
    TDataSource* source_;
    bool busy_ = false;
};

// A money cell typed in a grid: the text must be a number ("<what>请输入数字" otherwise, and
// nothing is written). With `onlyOutsideStock`, only rows whose 参与库存计算 is not "是" edit.
class MoneyCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    MoneyCellDelegate(TDBGridEh* grid, const QString& what, bool onlyOutsideStock, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TDBGridEh* grid_;
    QString what_;
    bool onlyOutsideStock_;
};
