/*
 * Carries values both ways between bound controls and the current row of a query. Downwards,
 * DataChange calls refresh on the attached controls, which show fieldText; upwards, a user's input
 * reaches userChanged, which has startEdit open the row and then sets the field. Source and
 * controls hold plain pointers to each other, so attach, detach and both destructors must keep the
 * two sides in step. TListEditorCaptions stands apart and switches the buttons of a list editor.
 */
#include "DBControls.h"

#include "DBGridEh.h"

#include <QItemSelectionModel>

#include <algorithm>

TDataSource::TDataSource(TADOQuery* dataset, QObject* parent) : QObject(parent), dataset_(dataset) {}

void TDataSource::setDataSet(TADOQuery* dataset) {
    dataset_ = dataset;
    DataChange();
}

void TDataSource::DataChange() {
    for (TDBControl* c : controls_) c->refresh();
}

// Connects to the model and selection model the grid has at this moment; ones set on it later are
// not followed.
void TDataSource::followGrid(TDBGridEh* grid) {
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this]() { DataChange(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, grid](const QModelIndex& current) {
                // The row being edited stays current until it is posted or cancelled, so that the
                // post writes the row that was typed into.
                if (dataset_ && dataset_->state() != TADOQuery::State::Browse) {
                    const int row = grid->editedRow();
                    // Moving back triggers this handler again, now with the edited row current, so
                    // it stops there. The column is -1 when no cell is current, hence the max.
                    if (row >= 0 && current.row() != row)
                        grid->setCurrentIndex(grid->model()->index(row, std::max(current.column(), 0)));
                    return;
                }
                // The cursor must move first, because the edits read their text from the query's
                // current row.
                grid->syncCursor();
                DataChange();
            });
}

void TDataSource::Append() {
    if (!dataset_) return;
    dataset_->Append();
    DataChange();
}

void TDataSource::Edit() {
    if (!dataset_) return;
    dataset_->Edit();
    DataChange();
}

void TDataSource::Post() {
    if (!dataset_) return;
    // When this throws, the refresh after it is skipped.
    dataset_->Post();
    DataChange();
}

void TDataSource::Cancel() {
    if (!dataset_) return;
    dataset_->Cancel();
    DataChange();
}

TDataSource::~TDataSource() {
    // A cleared source_ also keeps the control's destructor from calling detach on a freed source.
    for (TDBControl* c : controls_) c->source_ = nullptr;
}

void TDataSource::attach(TDBControl* c) {
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
}

void TDataSource::detach(TDBControl* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

bool TDataSource::startEdit() {
    if (!dataset_ || !dataset_->Active()) return false;
    if (dataset_->state() != TADOQuery::State::Browse) return true;
    // Tested after the state, so a row being added to an empty query can still be typed into.
    if (dataset_->IsEmpty()) return false;
    try {
        dataset_->Edit();
    } catch (const DbError&) {
        return false;
    }
    // Runs only when typing began the edit, not for a row already in edit, and before userChanged
    // writes the value.
    if (onEditStarted) onEditStarted();
    return true;
}

TDBControl::~TDBControl() {
    if (source_) source_->detach(this);
}

void TDBControl::setDataSource(TDataSource* source, const QString& field) {
    if (source_) source_->detach(this);
    source_ = source;
    field_ = field;
    if (source_) source_->attach(this);
    refresh();
}

QString TDBControl::fieldText() const {
    if (!source_ || !source_->DataSet()) return {};
    TADOQuery* q = source_->DataSet();
    if (!q->Active() || q->FieldIndex(field_) < 0) return {};
    // During an insert the query may hold no rows yet, but the new row's values still have to
    // show.
    if (q->state() == TADOQuery::State::Browse && q->IsEmpty()) return {};
    return q->FieldByName(field_).AsString();
}

void TDBControl::userChanged(const QVariant& value) {
    if (refreshing_ || !source_) return;
    TADOQuery* q = source_->DataSet();
    // The field is checked before startEdit, so a control bound to an unknown field does not put
    // the row into edit.
    if (!q || q->FieldIndex(field_) < 0 || !source_->startEdit()) return;
    q->FieldByName(field_).setValue(value);
}

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { userChanged(t); });
}

void TDBEdit::refresh() {
    refreshing_ = true;
    setText(fieldText());
    refreshing_ = false;
}

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // lineEdit() is null until the box is editable, so setEditable has to come first. Typing and
    // picking an item arrive as separate signals.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { userChanged(t); });
    connect(this, &QComboBox::textActivated, this, [this](const QString& t) { userChanged(t); });
}

void TDBComboBox::refresh() {
    refreshing_ = true;
    setCurrentText(fieldText());
    refreshing_ = false;
}

TDBCheckBox::TDBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // clicked is not emitted by setChecked, and the two values are read at each click, so they may
    // be changed after construction.
    connect(this, &QCheckBox::clicked, this, [this](bool on) { userChanged(on ? ValueChecked : ValueUnchecked); });
}

void TDBCheckBox::refresh() {
    refreshing_ = true;
    // Text other than ValueChecked, the empty text of a missing row included, shows as unchecked.
    setChecked(fieldText() == ValueChecked);
    refreshing_ = false;
}

TListEditorCaptions::TListEditorCaptions(QPushButton* add, QPushButton* edit, QPushButton* del)
    : add_(add), edit_(edit), del_(del) {}

void TListEditorCaptions::setEditing() {
    if (add_) add_->setText(kSave);
    if (edit_) edit_->setText(kCancel);
    if (del_) del_->setEnabled(false);
}

void TListEditorCaptions::restore() {
    if (add_) add_->setText(kAdd);
    if (edit_) edit_->setText(kEdit);
    if (del_) del_->setEnabled(true);
}

// The caption itself is the state: changing the add button's text elsewhere changes this answer,
// and without that button it is false.
bool TListEditorCaptions::editing() const { return add_ && add_->text() == kSave; }
