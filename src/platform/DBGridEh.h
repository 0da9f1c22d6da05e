#pragma once
// The data grid: a table view over a query, with column titles, sort markers in the titles,
// an optional footer of sums, counts or fixed texts below the rows, pick lists per column, and
// edits written to the query's table one cell at a time.
//
// The footer is no row of the data: it stays below the rows while they scroll, the model does
// not count it, and its cells follow the columns as they are resized, moved or hidden.
// Columns fit their titles and values: as rows are filled each column widens to its title and
// its longest value (up to MaxFitWidth, or a window's own Width when wider), and a column the
// user resized keeps his width. When the columns are wider than the grid, the grid's window
// widens to show them, as far as its screen allows; beyond that the rest is reached by
// scrolling. Cells keep to one line.
// An edit changes that one row in place; the current row, the selection and the scroll position
// stay. Keys as at a counter: Enter posts and moves to the next row, Escape drops the edit, Tab
// moves across the editable columns, arrows and Page Up/Down move the current row, and the
// query's cursor follows the current row.
#include "Currency.h"
#include "Dataset.h"
#include "TextWidthBound.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <functional>
#include <map>
#include <vector>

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
    bool FooterSum = false;  // show the column's sum in the footer
    QStringList PickList;    // values offered when the cell is edited
    int Width = 0;           // pixels: the least width; 0 = as the title and values need
    // The footer cell of a column without a sum: the number of rows, or else a fixed text ("合计").
    bool FooterCount = false;
    QString FooterText;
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
    friend class TDBGridEh;
    TDBGridEh* grid_;
    int rows_ = 0;          // rows as the views know them
    bool pending_ = false;  // and after them, the row being appended
    int columns_ = 0;
};

class TDBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    // The query shown. Columns default to every field of the query when none are set.
    void setDataSet(TADOQuery* dataset);
    TADOQuery* DataSet() const { return dataset_; }
    // The grid row of the row being appended (the last one) or edited; -1 when none is.
    int editedRow() const;
    QVector<TColumnEh> Columns;
    void setColumns(const QVector<TColumnEh>& columns);
    // Column index by field name, -1.
    int columnOf(const QString& fieldName) const;
    // Shows the footer below the rows (read when the grid refreshes).
    bool FooterRow = false;
    // Sum of a column over all rows (money exact); the row count or the fixed text for a column
    // marked so.
    QString footerText(int column) const;
    // What the footer shows under a column: its sum, count or fixed text, or nothing.
    QString footerCellText(int column) const;
    // The footer (nullptr without one), and a column's cell in it, in the footer's coordinates.
    QWidget* footer() const;
    QRect footerCellRect(int column) const;
    // Re-reads the rows from the query (called when the query changes). The current row follows
    // the query's cursor; the scroll position stays where the rows allow.
    void refresh();
    // Moves the query's cursor to the grid's current row and back.
    void syncCursor();
    // Colours data rows: `background` gets a row (in the query's display order) and returns its
    // brush or colour, or an invalid QVariant for the view's own. The footer row is never coloured.
    void setRowBackground(std::function<QVariant(int row)> background);
    using QTableView::edit;  // edit(index) opens a cell's editor

    // The widest a column grows to fit its values (a longer value is cut, the whole of it in the
    // cell's tip).
    static constexpr int MaxFitWidth = 360;
    // The width a column needs for its title and its values (the first MeasuredRows rows), within
    // the maximum.
    int fitWidth(int column) const;
    static constexpr int MeasuredRows = 300;
    // The most width a grid asks of its layout for its columns; a wider grid takes what its
    // window gives it.
    static constexpr int MaxAskedWidth = 480;
    // The width the columns take together.
    int columnsWidth() const;

signals:
    void TitleClick(int column);

protected:
    void updateGeometries() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DatasetModel;
    friend class GridFooter;
    void rowChanged(TADOQuery::RowChange change, int row, const QVector<QVariant>& before);
    // Shows, updates or drops the row being appended, as the query's state says.
    void pendingChanged();
    bool postCell(int row, int column, const QVariant& typed);
    // The value to post for what was typed into a column; false (and a message) when it is no
    // valid value for the column.
    bool valueFor(int column, const QVariant& current, const QVariant& typed, QVariant& out) const;
    void placeCurrent(int row, int column);
    bool editable(int column) const;
    bool hasEditableColumns() const;
    int columnField(int column) const;  // the query's field of a column, -1
    Currency fieldSum(int field) const;
    QString sumText(int column) const;
    int footerHeight() const;
    // Widens the columns to their titles and values (rows first..last, or every row measured
    // when `all`), then the window when the columns do not fit. Without `all`, only columns
    // firstColumn..lastColumn (-1: the last) of those rows: the cells an edit changed.
    void fitColumns(bool all, int first = 0, int last = -1, int firstColumn = 0, int lastColumn = -1);
    // A cell's width for its value or for a text, and a footer cell's. Given `enough`, a text
    // surely no wider than that is not measured, and the answer is then a width of at most
    // `enough` that is no less than the text's (what a column that only widens needs to know).
    int cellWidth(const QModelIndex& index, int enough = 0) const;
    int textWidth(const QString& text, int enough = 0) const;
    int footerWidth(int column, int enough = 0) const;
    void growWindow();

    TADOQuery* dataset_ = nullptr;
    DatasetModel* model_;
    std::function<QVariant(int row)> rowBackground_;
    QWidget* footer_;
    mutable std::map<int, Currency> sums_;  // field -> sum over the rows, filled when first asked
    struct OpenEditor {
        QPointer<QWidget> widget;
        QPersistentModelIndex cell;
    };
    std::vector<OpenEditor> editors_;  // editors the grid opened, and their cells
    int placing_ = 0;                  // the grid places its current row itself
    bool refused_ = false;             // the last edit was not written
    bool newColumns_ = false;          // set by setColumns until the next refresh
    bool layoutPending_ = false;       // refreshed while hidden: laid out when shown
    bool fitPending_ = false;          // filled while hidden: columns fitted when shown
    bool growing_ = false;             // the window is widened to the columns
    int sizing_ = 0;                   // the grid sets column widths itself
    QSet<int> userSized_;              // columns the user resized
    mutable int textMargin_ = -1;      // a cell's width beside its text's, measured once
    mutable TextWidthBound cellBound_, footerBound_;
};
