/*
 * Builds the repeated pieces of windows laid out in code and handles their cell editors and list
 * entries. A window calls labeledEdit once per field on one grid, then fieldsOverOkCancel, which
 * puts that grid into the owner's main layout. The grid helpers below work on any view or list
 * passed in and keep no state.
 */
#include "FormParts.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace FormParts {

void labeledEdit(QWidget* owner, QGridLayout* grid, const char* labelName, const QString& caption, const char* editName,
                 bool masked, QLabel*& label, QLineEdit*& edit) {
    label = new QLabel(caption, owner);
    label->setObjectName(QString::fromLatin1(labelName));
    edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(editName));
    if (masked) edit->setEchoMode(QLineEdit::Password);
    // An empty QGridLayout already reports one row, so rowCount alone would leave row 0 blank. The
    // first call finds nothing at (0, 0) and takes row 0; the second sees rowCount 1 with that
    // cell filled and takes row 1.
    const int row = grid->rowCount() == 1 && !grid->itemAtPosition(0, 0) ? 0 : grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
}

void fieldsOverOkCancel(QWidget* owner, QGridLayout* fields, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(QStringLiteral("确定"), owner);
    ok->setObjectName(QStringLiteral("Button1"));
    cancel = new QPushButton(QStringLiteral("取消"), owner);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Constructing the layout on `owner` installs it there, so `owner` must not have a layout yet.
    auto* all = new QVBoxLayout(owner);
    all->addLayout(fields);
    all->addLayout(buttons);
}

}  // namespace FormParts

TColumnEh GridColumn(const QString& field, const QString& title, bool readOnly) {
    TColumnEh c;
    c.FieldName = field;
    c.Title = title.isEmpty() ? field : title;
    c.ReadOnly = readOnly;
    return c;
}

QPushButton* NewButton(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

void PostGridEdit(QAbstractItemView* grid) {
    QPointer<QWidget> editor = grid->indexWidget(grid->currentIndex());
    if (!editor) return;
    // commitData and closeEditor are protected slots of the view, so they are called by name.
    QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
    // Posting may have reloaded the grid, which drops its editors itself.
    if (editor && grid->indexWidget(grid->currentIndex()) == editor)
        QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

bool MoveSelectedItem(QListWidget* from, QListWidget* to) {
    QListWidgetItem* item = from->currentItem();
    if (!item || !item->isSelected()) return false;
    to->addItem(from->takeItem(from->row(item)));
    // Taking an item out can make its neighbour current; clearing that keeps a second call from
    // moving an entry nobody picked.
    from->setCurrentItem(nullptr);
    return true;
}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    // With the default pickColumn of -1 no column matches, and each cell gets the standard editor.
    if (index.column() != pickColumn) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(pickList);
    return box;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Set as free text, so a value that is not in pickList still shows when the editor opens.
        box->setEditText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}
