/*
 * Puts a lock around the in-place edits of a grid by wrapping the delegate the grid already has.
 * Drawing and editor handling go straight to the inner delegate, while setModelData sends the
 * write through WriteLineEdit, which looks up the line's tag and main tag and runs the write under
 * their lock. Neither the inner delegate nor the dataset is owned here, so both must live as long
 * as the grid uses the wrapper.
 */
#include "LineGridLocks.h"

#include "DBGridEh.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "WriteLocks.h"

#include <QStyledItemDelegate>

namespace {

// Passes everything to the grid's own delegate; only the write of an edit is wrapped.
class LockedLineDelegate : public QStyledItemDelegate {
public:
    LockedLineDelegate(QAbstractItemDelegate* inner, TADOQuery* lines, std::function<void()> refresh, QObject* parent)
        : QStyledItemDelegate(parent), inner_(inner), lines_(lines), refresh_(std::move(refresh)) {
        // A view listens only to the delegate set on it. Without this forwarding, a commit or
        // close that the inner delegate signals itself would never reach the grid.
        connect(inner_, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
        connect(inner_, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        return inner_->createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        inner_->setEditorData(editor, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        inner_->updateEditorGeometry(editor, option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        inner_->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return inner_->sizeHint(option, index);
    }

    // displayText belongs to QStyledItemDelegate, not to the abstract base, so an inner delegate
    // of another kind falls back to the standard text.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        auto* styled = qobject_cast<QStyledItemDelegate*>(inner_);
        return styled ? styled->displayText(value, locale) : QStyledItemDelegate::displayText(value, locale);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The model's row is used as the dataset's row, so the grid must show the records in
        // dataset order.
        WriteLineEdit(
            *lines_, index.row(), [&] { inner_->setModelData(editor, model, index); }, refresh_);
    }

private:
    QAbstractItemDelegate* inner_;
    TADOQuery* lines_;
    std::function<void()> refresh_;
};

}  // namespace

bool WriteLineEdit(TADOQuery& lines, int row, const std::function<void()>& write,
                   const std::function<void()>& refresh) {
    // Both columns are needed to find the lock; a closed dataset gives -1 here and the write is
    // not attempted.
    const int tagField = lines.Active() ? lines.FieldIndex(QStringLiteral("手牌号")) : -1;
    const int mainField = lines.Active() ? lines.FieldIndex(QStringLiteral("主牌")) : -1;
    if (tagField < 0 || mainField < 0 || row < 0 || row >= lines.RecordCount() || !lines.Connection) return false;
    try {
        WriteLocks::OnOpenTag(*lines.Connection, lines.valueAt(row, tagField).toString(),
                              lines.valueAt(row, mainField).toString(), write);
        return true;
    } catch (const WriteLocks::TagClosed& closed) {
        Dialogs::information(closed.message());
        // Only a closed tag reloads the window, since what it shows is then out of date; after a
        // database error the rows stay as they are.
        if (refresh) refresh();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

void LockLineEdits(TDBGridEh* grid, TADOQuery* lines, std::function<void()> refresh) {
    QAbstractItemDelegate* inner = grid->itemDelegate();
    // Call this once per grid: a second call would wrap the wrapper and ask for the lock again
    // inside the locked write.
    grid->setItemDelegate(new LockedLineDelegate(inner, lines, std::move(refresh), grid));
}
