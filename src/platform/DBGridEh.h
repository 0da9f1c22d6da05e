#pragma once
// The data grid: a table view over a query, with column titles, sort markers in the titles,
// an optional footer row of sums, and pick lists per column.
#include "Dataset.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

class TDBGridEh;

enum class SortMarker { None, Up, Down };
enum class FieldKind { Data, Lookup, Calculated };

struct TColumnEh {
    QString FieldName;
    QString Title;
    SortMarker Marker = SortMarker::None;
    FieldKind Kind = FieldKind::Data;
    QString KeyFields;  // a lookup column's key fields ("a" or "a;b")
    bool ReadOnly = false;
    bool FooterSum = false;  // show the column's sum in the footer row
    QStringList PickList;    // values offered when the cell is edited
    int Width = 0;           // pixels; 0 = default
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(TDBGridEh* grid);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void reload();

private:
    TDBGridEh* grid_;
};

class TDBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);

    // The query shown. Columns default to every field of the query when none are set.
    void setDataSet(TADOQuery* dataset);
    TADOQuery* DataSet() const { return dataset_; }
    QVector<TColumnEh> Columns;
    void setColumns(const QVector<TColumnEh>& columns);
    // Column index by field name, -1.
    int columnOf(const QString& fieldName) const;
    bool FooterRow = false;
    // Sum of a column over all rows (money exact).
    QString footerText(int column) const;
    // Re-reads the rows from the query (called when the query changes).
    void refresh();
    // Moves the query's cursor to the grid's current row and back.
    void syncCursor();
    // Colours data rows: `background` gets a row (in the query's display order) and returns its
    // brush or colour, or an invalid QVariant for the view's own. The footer row is never coloured.
    void setRowBackground(std::function<QVariant(int row)> background);

signals:
    void TitleClick(int column);

private:
    TADOQuery* dataset_ = nullptr;
    DatasetModel* model_;
    std::function<QVariant(int row)> rowBackground_;
    friend class DatasetModel;
};
