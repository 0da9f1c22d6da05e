#pragma once
// Small pieces the operator windows build their layouts from.
#include "DBGridEh.h"

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class QAbstractItemView;
class QListWidget;

namespace FormParts {

// A captioned edit in the next row of `grid`; `masked` hides what is typed.
void labeledEdit(QWidget* owner, QGridLayout* grid, const char* labelName, const QString& caption, const char* editName,
                 bool masked, QLabel*& label, QLineEdit*& edit);

// Lays out `fields` over a right-aligned row of "确定" (Button1) and "取消" (Button2) in `owner`.
void fieldsOverOkCancel(QWidget* owner, QGridLayout* fields, QPushButton*& ok, QPushButton*& cancel);

}  // namespace FormParts

// Hands an open cell editor's text to the grid (which posts it) and closes the editor.
void PostGridEdit(QAbstractItemView* grid);
// A grid column on `field` titled `title` (the field's name when empty).
TColumnEh GridColumn(const QString& field, const QString& title = QString(), bool readOnly = true);
// A button of a window built in code, named as its member; Enter in the window never presses it.
QPushButton* NewButton(QWidget* parent, const QString& caption, const char* name);
// Moves the selected entry of `from` to the end of `to` (the item itself, which `to` then
// owns); false without a selection.
bool MoveSelectedItem(QListWidget* from, QListWidget* to);

// Cell editors of a grid whose column `pickColumn` picks its value from `pickList` (an editable
// combo box, so other text can be typed too). Subclasses decide where an edited value goes.
class PickListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList pickList;
    int pickColumn = -1;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};
