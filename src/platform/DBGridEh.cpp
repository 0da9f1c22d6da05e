#include "DBGridEh.h"

#include "Currency.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// A column with a pick list is edited in a combo box offering the list; the text can also be
// typed.
class PickListDelegate : public QStyledItemDelegate {
public:
    explicit PickListDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList& list = grid_->Columns.value(index.column()).PickList;
        if (list.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(list);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setEditText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TDBGridEh* grid_;
};

}  // namespace

DatasetModel::DatasetModel(TDBGridEh* grid) : QAbstractTableModel(grid), grid_(grid) {}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !grid_->dataset_ || !grid_->dataset_->Active()) return 0;
    return grid_->dataset_->RecordCount() + (grid_->FooterRow ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_->Columns.size(); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::BackgroundRole) {
        TADOQuery* q = grid_->dataset_;
        if (!index.isValid() || !grid_->rowBackground_ || !q || index.row() >= q->RecordCount()) return {};
        return grid_->rowBackground_(index.row());
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    TADOQuery* q = grid_->dataset_;
    const TColumnEh& col = grid_->Columns[index.column()];
    if (grid_->FooterRow && index.row() == q->RecordCount())
        return col.FooterSum ? grid_->footerText(index.column()) : QVariant();
    int f = q->FieldIndex(col.FieldName);
    if (f < 0) return {};
    const QVariant& v = q->valueAt(index.row(), f);
    if (v.metaType().id() == QMetaType::Double) return Currency::fromDouble(v.toDouble()).toString();
    return v;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || o != Qt::Horizontal || section >= grid_->Columns.size())
        return QAbstractTableModel::headerData(section, o, role);
    const TColumnEh& c = grid_->Columns[section];
    QString title = c.Title.isEmpty() ? c.FieldName : c.Title;
    if (c.Marker == SortMarker::Up) title += QStringLiteral(" ▲");
    if (c.Marker == SortMarker::Down) title += QStringLiteral(" ▼");
    return title;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    TADOQuery* q = grid_->dataset_;
    if (!index.isValid() || !q) return f;
    if (grid_->FooterRow && index.row() == q->RecordCount()) return Qt::ItemIsEnabled;
    const TColumnEh& col = grid_->Columns[index.column()];
    if (!grid_->isEnabled() || col.ReadOnly || grid_->editTriggers() == QAbstractItemView::NoEditTriggers) return f;
    return f | Qt::ItemIsEditable;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    TADOQuery* q = grid_->dataset_;
    const TColumnEh& col = grid_->Columns[index.column()];
    try {
        q->setRecNo(index.row() + 1);
        q->Edit();
        q->FieldByName(col.FieldName).setValue(value);
        q->Post();
    } catch (const DbError&) {
        q->Cancel();
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

void DatasetModel::reload() {
    beginResetModel();
    endResetModel();
}

TDBGridEh::TDBGridEh(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
    setModel(model_);
    setItemDelegate(new PickListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit TitleClick(c); });
}

void TDBGridEh::setDataSet(TADOQuery* dataset) {
    dataset_ = dataset;
    if (dataset_) dataset_->onChanged = [this]() { refresh(); };
    refresh();
}

void TDBGridEh::setColumns(const QVector<TColumnEh>& columns) {
    Columns = columns;
    refresh();
}

int TDBGridEh::columnOf(const QString& fieldName) const {
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TDBGridEh::footerText(int column) const {
    if (!dataset_ || column < 0 || column >= Columns.size()) return {};
    int f = dataset_->FieldIndex(Columns[column].FieldName);
    if (f < 0) return {};
    Currency sum;
    for (int r = 0; r < dataset_->RecordCount(); ++r) sum += Currency::fromVariant(dataset_->valueAt(r, f));
    return sum.toString();
}

void TDBGridEh::refresh() {
    if (Columns.isEmpty() && dataset_ && dataset_->Active()) {
        for (const QString& f : dataset_->FieldNames()) {
            TColumnEh c;
            c.FieldName = f;
            c.Title = f;
            Columns.push_back(c);
        }
    }
    model_->reload();
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].Width > 0) setColumnWidth(i, Columns[i].Width);
    if (dataset_ && dataset_->RecordCount() > 0 && dataset_->RecNo() > 0) selectRow(dataset_->RecNo() - 1);
}

void TDBGridEh::setRowBackground(std::function<QVariant(int row)> background) {
    rowBackground_ = std::move(background);
    model_->reload();
}

void TDBGridEh::syncCursor() {
    if (dataset_ && currentIndex().isValid() && currentIndex().row() < dataset_->RecordCount())
        dataset_->setRecNo(currentIndex().row() + 1);
}
