#pragma once
// Data-aware edits bound to one field of an editable query, and the captions of the list editors
// (添加/编辑/删除 buttons that turn into 保存/取消 while a row is being added or edited).
#include "Dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <vector>

class TDBGridEh;
class TDBControl;

// The link between a query and the edits bound to its fields. The edits show the current row
// (or the row being added or edited); typing into one starts an edit of the row.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(TADOQuery* dataset = nullptr, QObject* parent = nullptr);
    // The edits still bound let go of it (a window may free its source before its edits).
    ~TDataSource() override;
    void setDataSet(TADOQuery* dataset);
    TADOQuery* DataSet() const { return dataset_; }

    // Shows the current row in every bound edit (call after moving the cursor by code).
    void DataChange();
    // Follows a grid over the same query: a new current row, or rows read again, refresh the edits.
    // While a row is being edited the grid stays on it.
    void followGrid(TDBGridEh* grid);

    // The row operations, each refreshing the edits.
    void Append();
    void Edit();
    void Post();  // throws DbError; the row stays in its edit
    void Cancel();
    bool Editing() const { return dataset_ && dataset_->state() != TADOQuery::State::Browse; }

    // Called when typing into a bound edit has put the row into edit.
    std::function<void()> onEditStarted;

private:
    friend class TDBControl;
    void attach(TDBControl* c);
    void detach(TDBControl* c);
    // Puts the row into edit when it is browsing; false when there is no row to edit.
    bool startEdit();
    TADOQuery* dataset_ = nullptr;
    std::vector<TDBControl*> controls_;
};

// The binding part shared by the three edits.
class TDBControl {
public:
    virtual ~TDBControl();
    void setDataSource(TDataSource* source, const QString& field);
    TDataSource* DataSource() const { return source_; }
    const QString& DataField() const { return field_; }
    // The field's value in the current row as text ("" when there is none).
    QString fieldText() const;
    // Shows the field's value.
    virtual void refresh() = 0;

protected:
    // Writes a value typed by the user into the row, putting it into edit first.
    void userChanged(const QVariant& value);
    bool refreshing_ = false;

private:
    friend class TDataSource;
    TDataSource* source_ = nullptr;
    QString field_;
};

class TDBEdit : public QLineEdit, public TDBControl {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    void refresh() override;
};

// An editable drop-down: picking an item or typing writes the text.
class TDBComboBox : public QComboBox, public TDBControl {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);
    void refresh() override;
};

// A check box writing ValueChecked or ValueUnchecked.
class TDBCheckBox : public QCheckBox, public TDBControl {
    Q_OBJECT
public:
    explicit TDBCheckBox(const QString& text = QString(), QWidget* parent = nullptr);
    QString ValueChecked = QStringLiteral("是");
    QString ValueUnchecked = QStringLiteral("否");
    void refresh() override;
};

// The captions of a list editor's three buttons: 添加 and 编辑 turn into 保存 and 取消 while a
// row is added or edited, and 删除 is disabled meanwhile.
class TListEditorCaptions {
public:
    TListEditorCaptions(QPushButton* add, QPushButton* edit, QPushButton* del);
    // A row is being added or edited: 保存 / 取消, 删除 disabled.
    void setEditing();
    // Back to 添加 / 编辑 / 删除.
    void restore();
    bool editing() const;
    QPushButton* addButton() const { return add_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return del_; }

    static inline const QString kAdd = QStringLiteral("添加");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kCancel = QStringLiteral("取消");

private:
    QPointer<QPushButton> add_, edit_, del_;
};
