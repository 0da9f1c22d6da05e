/*
 * Shows one set of rows either as a table or as icons. Both views sit on the same model and the
 * same selection model, so setStyle only changes which page of the stack is visible. Rows enter
 * through AddItem, and the model's rowsInserted signal then widens columns and icon cells to fit
 * them; Clear takes the widths back. FillItems words the captions for the style in force when it
 * runs, so the style is to be set before filling, and a list already filled keeps its captions
 * until the next fill.
 */
#include "ItemListView.h"

#include "Currency.h"
#include "Dataset.h"
#include "Udm.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace {
// An icon's cell: wide enough for most captions whole; a longer one wraps onto a second line.
constexpr int kIconWidth = 120;
// All icon cells share one size, so this cap keeps a single long caption from stretching every
// cell.
constexpr int kIconWidest = 280;
constexpr int kIconHeight = 48;
}  // namespace

TItemListView::TItemListView(const QStringList& columnTitles, int subItemCount, QWidget* parent)
    : QStackedWidget(parent), subItems_(subItemCount) {
    // Column 0 holds the caption and sub-item i lies in column i + 1, hence one column more than
    // there are sub-items.
    Items = new QStandardItemModel(0, subItemCount + 1, this);
    Items->setHorizontalHeaderLabels(columnTitles);
    ReportView = new QTreeView(this);
    ReportView->setObjectName(QStringLiteral("ReportView"));
    ReportView->setRootIsDecorated(false);
    ReportView->setModel(Items);
    ReportView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReportView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sub-items beyond the titles are data only. With 3 titles and 6 sub-items the model has
    // columns 0 to 6, and 3 to 6 are hidden.
    for (int c = columnTitles.size(); c <= subItemCount; ++c) ReportView->setColumnHidden(c, true);
    IconView = new QListView(this);
    IconView->setObjectName(QStringLiteral("IconView"));
    IconView->setViewMode(QListView::IconMode);
    IconView->setResizeMode(QListView::Adjust);
    IconView->setWrapping(true);
    IconView->setGridSize(QSize(kIconWidth, kIconHeight));
    IconView->setWordWrap(true);
    IconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IconView->setModel(Items);
    // Taken after both setModel calls, because setModel gives a view a new selection model of its
    // own.
    selection_ = ReportView->selectionModel();
    IconView->setSelectionModel(selection_);
    addWidget(ReportView);
    addWidget(IconView);
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(ReportView), static_cast<QAbstractItemView*>(IconView)})
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { emit activated(); });
    // The columns and the icons' cells widen to the captions as rows come in.
    connect(Items, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitRows(first, last); });
    fitTitles();
}

void TItemListView::fitTitles() {
    QHeaderView* h = ReportView->header();
    for (int c = 0; c < Items->columnCount(); ++c)
        if (!ReportView->isColumnHidden(c)) h->resizeSection(c, h->sectionSizeHint(c));
}

// Only the new rows are measured, and a width never shrinks here: each column starts from its
// present width or its title's, whichever is larger.
void TItemListView::fitRows(int first, int last) {
    QHeaderView* h = ReportView->header();
    QStyleOptionViewItem option;
    option.initFrom(ReportView);
    option.font = ReportView->font();
    option.fontMetrics = ReportView->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    QAbstractItemDelegate* delegate = ReportView->itemDelegate();
    for (int c = 0; c < Items->columnCount(); ++c) {
        if (ReportView->isColumnHidden(c)) continue;
        int width = std::max(h->sectionSize(c), h->sectionSizeHint(c));
        for (int r = first; r <= last; ++r) {
            const QModelIndex index = Items->index(r, c);
            option.text = index.data().toString();
            width =
                std::max(width, delegate->sizeHint(option, index).width() + (c == 0 ? ReportView->indentation() : 0));
        }
        if (width != h->sectionSize(c)) h->resizeSection(c, width);
    }
    // The caption's width plus 16 pixels, between the present cell width and the cap: 150 pixels
    // of text ask for a cell of 166, while 270 would ask for 286 and get 280.
    int icon = IconView->gridSize().width();
    const QFontMetrics fm = IconView->fontMetrics();
    for (int r = first; r <= last; ++r)
        icon = std::max(icon, std::min(fm.horizontalAdvance(Caption(r)) + 16, kIconWidest));
    // Setting the grid size lays the icons out again, so it is left alone while the width holds.
    if (icon != IconView->gridSize().width()) IconView->setGridSize(QSize(icon, kIconHeight));
}

void TItemListView::setStyle(Style style) {
    style_ = style;
    setCurrentWidget(style == Style::Report ? static_cast<QWidget*>(ReportView) : static_cast<QWidget*>(IconView));
}

void TItemListView::applyStyleSetting() {
    setStyle(ItemListStyle == QStringLiteral("列表") ? Style::Report : Style::Icon);
}

void TItemListView::switchStyleSetting(const QString& from, const QString& to) {
    // Choosing the style already in force therefore writes nothing.
    if (ItemListStyle != from) return;
    WriteSetting(QStringLiteral("图标显示"), to);
    ItemListStyle = to;
    applyStyleSetting();
}

QAbstractItemView* TItemListView::currentView() const {
    return style_ == Style::Report ? static_cast<QAbstractItemView*>(ReportView)
                                   : static_cast<QAbstractItemView*>(IconView);
}

void TItemListView::Clear() {
    // removeRows keeps the columns and their titles, which the model's own clear() would drop.
    Items->removeRows(0, Items->rowCount());
    fitTitles();
    IconView->setGridSize(QSize(kIconWidth, kIconHeight));
}

void TItemListView::AddItem(const QString& caption, const QStringList& subItems) {
    QList<QStandardItem*> row{new QStandardItem(caption)};
    // Missing sub-items become empty cells and surplus ones are dropped, so each row has the same
    // number of columns.
    for (int i = 0; i < subItems_; ++i) row << new QStandardItem(subItems.value(i));
    // The row is appended complete, so fitRows finds its texts when rowsInserted fires.
    Items->appendRow(row);
}

int TItemListView::Count() const { return Items->rowCount(); }
QString TItemListView::Caption(int row) const { return Items->data(Items->index(row, 0)).toString(); }
QString TItemListView::SubItem(int row, int index) const {
    return Items->data(Items->index(row, index + 1)).toString();
}
void TItemListView::setSubItem(int row, int index, const QString& text) {
    Items->setData(Items->index(row, index + 1), text);
}

int TItemListView::Selected() const {
    const QModelIndex current = selection_->currentIndex();
    // An index can stay current after its selection is gone, so being current is not enough.
    if (!current.isValid() || !selection_->isRowSelected(current.row(), QModelIndex())) return -1;
    return current.row();
}

void TItemListView::Select(int row) {
    if (row < 0 || row >= Count()) return;
    // Selects all columns of the row, which is what Selected tests for. A row out of range leaves
    // the selection as it was.
    selection_->setCurrentIndex(Items->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TItemListView::FillItems(TADOQuery& q) {
    const bool report = style_ == Style::Report;
    Clear();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString name = q.FieldByName(QStringLiteral("项目名称")).AsString();
        const QString price = q.FieldByName(QStringLiteral("项目价格")).AsCurrency().toString();
        // An icon's caption includes the price, so the plain name is also stored as sub-item 4,
        // where callers find it in either style. A list made with five sub-items drops the id at
        // the end.
        AddItem(
            report ? name : name + u'-' + price + QStringLiteral("元"),
            {q.FieldByName(QStringLiteral("当前库存")).AsCurrency().toString(), price,
             q.FieldByName(QStringLiteral("项目编号")).AsString(), q.FieldByName(QStringLiteral("项目拼音")).AsString(),
             name, q.HasField(QStringLiteral("id")) ? q.FieldByName(QStringLiteral("id")).AsString() : QString()});
    }
}
