#pragma once
// Pieces the purchasing and stock windows share: the supplier picker, the handler combo, a
// grid cell editor that refuses what is not a number, and the inclusive date range.
#include "Dataset.h"

#include <QComboBox>
#include <QDate>
#include <QStyledItemDelegate>

#include <initializer_list>

class QStandardItemModel;

// The lookup combo over 供货商信息: key 编号, shown 单位全称, drop-down columns 单位编号,
// 单位全称, 联系地址, 联系人, 联系电话, 备注. Typed text is accepted as it is.
class SupplierPicker : public QComboBox {
    Q_OBJECT
public:
    explicit SupplierPicker(QWidget* parent = nullptr);
    // Reopens the list from the database; the text is emptied. Throws DbError.
    void reload(TADOConnection& db);
    // The shown text: the chosen supplier's 单位全称, or what was typed.
    QString text() const { return currentText(); }
    // 编号 of the chosen supplier; invalid when the text was typed.
    QVariant key() const;

private:
    QStandardItemModel* model_;
};

// Fills a handler combo with every 登陆.用户 and presets the logged-in operator. Throws DbError.
void FillHandlers(QComboBox* box, TADOConnection& db);

// A grid cell editor for numbers: text that is not a number is refused with a message and the
// cell keeps its value.
class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class QLayout;
class QPushButton;
// Lays out `fields` over a right-aligned row of `buttons` in `owner`.
void FieldsOverButtons(QWidget* owner, QLayout* fields, std::initializer_list<QPushButton*> buttons);

// Both days included: binds :从 = first and :到 = the day after last to a statement that tests
// "col >= :从 and col < :到".
QVariantHash DayRange(const QDate& first, const QDate& last);
