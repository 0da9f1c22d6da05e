#include "DBGridEh.h"

#include "Dialogs.h"
#include "ShownText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// The room a window widened for its columns leaves for each side border of its frame before the
// window manager has framed it.
constexpr int kUnframedBorder = 4;

bool isNumberType(int type) {
    switch (type) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

bool isWholeNumberType(int type) { return isNumberType(type) && type != QMetaType::Double && type != QMetaType::Float; }

// A value as the grid shows it, for telling whether an edit changed anything.
QString shown(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    if (v.metaType().id() == QMetaType::Double) return Currency::fromDouble(v.toDouble()).toString();
    return v.toString();
}

// Whether two values read the same in the grid: amounts by their counts of ten-thousandths (their
// text shows exactly that), other values by their text.
bool sameShown(const QVariant& a, const QVariant& b) {
    auto amount = [](const QVariant& v) {
        return !v.isNull() && (v.metaType() == QMetaType::fromType<Currency>() ||
                               v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float);
    };
    if (amount(a) && amount(b)) return Currency::fromVariant(a) == Currency::fromVariant(b);
    return shown(a) == shown(b);
}

}  // namespace

// The footer: one line of sums, counts and fixed texts under the columns, outside the rows.
class GridFooter : public QWidget {
public:
    explicit GridFooter(TDBGridEh* grid) : QWidget(grid), grid_(grid) {
        setObjectName(QStringLiteral("footer"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);  // it fills its whole rectangle itself
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QColor line = palette().color(QPalette::Mid);
        p.setPen(line);
        p.drawLine(0, 0, width() - 1, 0);
        const int left = grid_->viewport()->geometry().left() - geometry().left();
        p.setClipRect(QRect(left, 0, width() - left, height()));
        QHeaderView* h = grid_->horizontalHeader();
        for (int c = 0; c < grid_->Columns.size() && c < h->count(); ++c) {
            if (h->isSectionHidden(c)) continue;
            const QRect r = grid_->footerCellRect(c);
            if (r.right() < left || r.left() > width()) continue;
            p.setPen(line);
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            const QString text = grid_->footerCellText(c);
            if (text.isEmpty()) continue;
            p.setPen(palette().color(QPalette::ButtonText));
            const QRect inner = r.adjusted(4, 1, -4, 0);
            p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
        }
    }

private:
    TDBGridEh* grid_;
};

namespace {

// The grid's editors: a pick-list column offers its values; other columns edit as text.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QStringList* list = pickList(index);
        if (!list) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(*list);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor); box && pickList(index)) {
            box->setEditText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor); box && pickList(index)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const QStringList* pickList(const QModelIndex& index) const {
        if (index.column() < 0 || index.column() >= grid_->Columns.size()) return nullptr;
        const QStringList& list = grid_->Columns[index.column()].PickList;
        return list.isEmpty() ? nullptr : &list;
    }
    TDBGridEh* grid_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Model

DatasetModel::DatasetModel(TDBGridEh* grid) : QAbstractTableModel(grid), grid_(grid) {}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_ + (pending_ ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::BackgroundRole) {
        TADOQuery* q = grid_->dataset_;
        if (!index.isValid() || !grid_->rowBackground_ || !q || index.row() >= q->RecordCount()) return {};
        return grid_->rowBackground_(index.row());
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    TADOQuery* q = grid_->dataset_;
    if (!q || !q->Active() || index.row() >= rowCount() || index.column() >= grid_->Columns.size()) return {};
    const int f = grid_->columnField(index.column());
    if (f < 0) return {};
    const QVariant v = index.row() < rows_ ? q->valueAt(index.row(), f) : q->pendingValue(f);
    if (role == Qt::DisplayRole) return ShownText(v);
    if (v.isNull()) return QString();  // an editor starts empty on money never set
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
    if (!index.isValid() || !grid_->dataset_) return f;
    return grid_->editable(index.column()) ? f | Qt::ItemIsEditable : f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_) return false;
    return grid_->postCell(index.row(), index.column(), value);
}

void DatasetModel::reload() {
    beginResetModel();
    TADOQuery* q = grid_->dataset_;
    rows_ = q && q->Active() ? q->RecordCount() : 0;
    pending_ = q && q->Active() && q->state() == TADOQuery::State::Insert;
    columns_ = grid_->Columns.size();
    endResetModel();
}

// ---------------------------------------------------------------------------------------------
// Grid

TDBGridEh::TDBGridEh(QWidget* parent)
    : QTableView(parent), model_(new DatasetModel(this)), footer_(new GridFooter(this)) {
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    footer_->hide();
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(true);
    // A column the user resized keeps his width.
    connect(h, &QHeaderView::sectionResized, this, [this](int c) {
        if (sizing_ == 0) userSized_.insert(c);
    });
    connect(h, &QHeaderView::sectionClicked, this, [this](int c) { emit TitleClick(c); });
    // The footer's cells follow the columns.
    auto repaintFooter = [footer = footer_] {
        if (footer->isVisible()) footer->update();
    };
    connect(h, &QHeaderView::sectionResized, footer_, repaintFooter);
    connect(h, &QHeaderView::sectionMoved, footer_, repaintFooter);
    connect(h, &QHeaderView::sectionCountChanged, footer_, repaintFooter);
    connect(h, &QHeaderView::geometriesChanged, footer_, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, repaintFooter);
    // The query's cursor follows the current row, unless a row is being written.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (placing_ > 0 || !dataset_ || !current.isValid() || dataset_->state() != TADOQuery::State::Browse) return;
        if (current.row() < dataset_->RecordCount()) dataset_->setRecNo(current.row() + 1);
    });
}

// The query often goes first (a window's member), so nothing reaches it from here on.
TDBGridEh::~TDBGridEh() { dataset_ = nullptr; }

void TDBGridEh::setDataSet(TADOQuery* dataset) {
    dataset_ = dataset;
    if (dataset_) {
        // The query may outlive the grid, and the grid may move on to another query.
        QPointer<TDBGridEh> self(this);
        dataset_->onChanged = [self, dataset] {
            if (self && self->dataset_ == dataset) self->refresh();
        };
        dataset_->onRowChanged = [self, dataset](TADOQuery::RowChange change, int row,
                                                 const QVector<QVariant>& before) {
            if (self && self->dataset_ == dataset) self->rowChanged(change, row, before);
        };
        dataset_->onPendingChanged = [self, dataset] {
            if (self && self->dataset_ == dataset) self->pendingChanged();
        };
    }
    refresh();
}

void TDBGridEh::setColumns(const QVector<TColumnEh>& columns) {
    Columns = columns;
    userSized_.clear();
    newColumns_ = true;  // laid out in full
    refresh();
}

int TDBGridEh::columnOf(const QString& fieldName) const {
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TDBGridEh::columnField(int column) const {
    if (!dataset_ || column < 0 || column >= Columns.size()) return -1;
    return dataset_->FieldIndex(Columns[column].FieldName);
}

Currency TDBGridEh::fieldSum(int field) const {
    const auto it = sums_.find(field);
    if (it != sums_.end()) return it->second;
    Currency sum;
    for (int r = 0; r < model_->rows_; ++r) sum += Currency::fromVariant(dataset_->valueAt(r, field));
    sums_.emplace(field, sum);
    return sum;
}

QString TDBGridEh::sumText(int column) const {
    if (!dataset_ || !dataset_->Active()) return Currency().toString();
    const int f = columnField(column);
    return f < 0 ? QString() : fieldSum(f).toString();
}

QString TDBGridEh::footerText(int column) const {
    if (column < 0 || column >= Columns.size()) return {};
    const TColumnEh& c = Columns[column];
    if (!c.FooterSum && (c.FooterCount || !c.FooterText.isEmpty())) return footerCellText(column);
    return sumText(column);
}

QString TDBGridEh::footerCellText(int column) const {
    if (column < 0 || column >= Columns.size()) return {};
    const TColumnEh& c = Columns[column];
    if (c.FooterSum) return sumText(column);
    if (c.FooterCount) return QString::number(model_->rows_);
    return c.FooterText;
}

QWidget* TDBGridEh::footer() const { return FooterRow ? footer_ : nullptr; }

QRect TDBGridEh::footerCellRect(int column) const {
    QHeaderView* h = horizontalHeader();
    if (column < 0 || column >= h->count() || h->isSectionHidden(column)) return {};
    const int left = viewport()->geometry().left() - footer_->geometry().left();
    return QRect(left + h->sectionViewportPosition(column), 0, h->sectionSize(column), footer_->height());
}

int TDBGridEh::footerHeight() const { return QFontMetrics(footer_->font()).height() + 8; }

void TDBGridEh::updateGeometries() {
    // Measuring the headers of a hidden grid is work for nothing: it is done when it shows.
    if (!isVisible()) {
        layoutPending_ = true;
        return;
    }
    QTableView::updateGeometries();
    // The footer takes the bottom of the viewport's place. Setting the margin lays the viewport
    // out again, which comes back here; the second pass finds the margin in place.
    const int height = FooterRow ? footerHeight() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != height) setViewportMargins(m.left(), m.top(), m.right(), height);
    footer_->setVisible(FooterRow);
    if (!FooterRow) return;
    const QRect vp = viewport()->geometry();
    const int left = contentsRect().left();
    footer_->setGeometry(left, vp.bottom() + 1, vp.right() + 1 - left, height);
    footer_->update();
}

bool TDBGridEh::editable(int column) const {
    if (!dataset_ || !dataset_->CanModify() || column < 0 || column >= Columns.size()) return false;
    if (!isEnabled() || editTriggers() == QAbstractItemView::NoEditTriggers) return false;
    return !Columns[column].ReadOnly;
}

bool TDBGridEh::hasEditableColumns() const {
    for (int c = 0; c < Columns.size(); ++c)
        if (editable(c)) return true;
    return false;
}

void TDBGridEh::placeCurrent(int row, int column) {
    if (row < 0 || row >= model_->rows_ || model_->columns_ <= 0) return;
    const QModelIndex index = model_->index(row, std::clamp(column, 0, model_->columns_ - 1));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
    sums_.clear();
    const int rows = dataset_ && dataset_->Active() ? dataset_->RecordCount() : 0;
    const int columns = Columns.size();
    const QModelIndex was = currentIndex();
    const int column = was.isValid() ? was.column() : horizontalHeader()->logicalIndexAt(0);
    const int top = verticalScrollBar()->value();
    const int across = horizontalScrollBar()->value();
    ++placing_;
    const bool appending = dataset_ && dataset_->Active() && dataset_->state() == TADOQuery::State::Insert;
    if (rows == model_->rows_ && columns == model_->columns_ && !newColumns_ && appending == model_->pending_) {
        // The same shape: the rows are redrawn in place, editors and scroll position stay.
        if (rows > 0 && columns > 0)
            emit model_->dataChanged(model_->index(0, 0), model_->index(rows - 1, columns - 1));
        if (columns > 0) emit model_->headerDataChanged(Qt::Horizontal, 0, columns - 1);
    } else {
        const bool newColumns = newColumns_ || columns != model_->columns_;
        newColumns_ = false;
        ++sizing_;  // the header lays its sections out anew
        model_->reload();
        --sizing_;
        if (newColumns) userSized_.clear();
        if (isVisible()) executeDelayedItemsLayout();
        verticalScrollBar()->setValue(top);
        horizontalScrollBar()->setValue(across);
    }
    if (rows > 0 && dataset_->RecNo() > 0) {
        placeCurrent(dataset_->RecNo() - 1, column);
        // Scrolls only when the current row is out of sight.
        if (isVisible()) scrollTo(currentIndex());
    }
    --placing_;
    // A hidden grid (most windows' grids until their window shows) is laid out when it shows.
    updateGeometries();
    fitColumns(true);
}

int TDBGridEh::columnsWidth() const { return horizontalHeader()->length(); }

int TDBGridEh::cellWidth(const QModelIndex& index, int enough) const {
    const QVariant value = model_->data(index, Qt::DisplayRole);
    if (value.isNull()) return 0;
    auto* delegate = qobject_cast<QStyledItemDelegate*>(itemDelegate());
    const QString text = delegate ? delegate->displayText(value, locale()) : value.toString();
    return textWidth(text, enough);
}

int TDBGridEh::textWidth(const QString& text, int enough) const {
    if (text.isEmpty()) return 0;
    // The delegate's margins around the text and the grid line, as it measures them itself.
    if (textMargin_ < 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.text = QStringLiteral("0");
        option.features |= QStyleOptionViewItem::HasDisplay;
        const QSize hint = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
        textMargin_ = std::max(0, hint.width() - option.fontMetrics.horizontalAdvance(option.text)) + 1;
    }
    const int beside = textMargin_ + (showGrid() ? 1 : 0);
    if (enough > beside) {
        const int bound = cellBound_.of(font(), text);
        if (bound >= 0 && bound + beside <= enough) return bound + beside;
    }
    return fontMetrics().horizontalAdvance(text) + beside;
}

int TDBGridEh::fitWidth(int column) const {
    if (column < 0 || column >= model_->columns_) return 0;
    const int cap = std::max(MaxFitWidth, Columns.value(column).Width);
    int values = 0;
    const int rows = std::min(model_->rows_, MeasuredRows);
    for (int r = 0; r < rows && values < cap; ++r) values = std::max(values, cellWidth(model_->index(r, column)));
    const int title = horizontalHeader()->sectionSizeHint(column);
    return std::max({std::min(values, cap), title, footerWidth(column), Columns.value(column).Width});
}

int TDBGridEh::footerWidth(int column, int enough) const {
    if (!FooterRow) return 0;
    // Drawn in the footer's bold font, 4 pixels in from either side of its cell and its line.
    const QString text = footerCellText(column);
    if (text.isEmpty()) return 0;
    constexpr int beside = 9;
    if (enough > beside) {
        const int bound = footerBound_.of(footer_->font(), text);
        if (bound >= 0 && bound + beside <= enough) return bound + beside;
    }
    return footer_->fontMetrics().horizontalAdvance(text) + beside;
}

void TDBGridEh::fitColumns(bool all, int first, int last, int firstColumn, int lastColumn) {
    if (!isVisible()) {
        fitPending_ = fitPending_ || all || model_->rows_ > 0;
        return;
    }
    QHeaderView* h = horizontalHeader();
    const int columns = std::min(model_->columns_, h->count());
    const int from = all ? 0 : std::max(firstColumn, 0);
    const int to = all || lastColumn < 0 ? columns - 1 : std::min(lastColumn, columns - 1);
    bool resized = false;
    ++sizing_;
    for (int c = from; c <= to; ++c) {
        if (userSized_.contains(c) || h->isSectionHidden(c)) continue;
        int width = h->sectionSize(c);
        if (all) {
            width = fitWidth(c);
        } else {
            // A column that only widens asks of each text only whether it needs more.
            const int cap = std::max(MaxFitWidth, Columns.value(c).Width);
            for (int r = std::max(first, 0); r <= last && r < model_->rowCount() && width < cap; ++r)
                width = std::max(width, std::min(cellWidth(model_->index(r, c), width), cap));
            if (FooterRow && c < Columns.size() && (Columns.at(c).FooterSum || Columns.at(c).FooterCount) &&
                width < cap)
                width = std::max(width, std::min(footerWidth(c, width), cap));  // the sum grows with the rows
        }
        if (width != h->sectionSize(c)) {
            h->resizeSection(c, width);
            resized = true;
        }
    }
    --sizing_;
    // Rows whose cells fit their columns leave the grid's width, and its window's, as they were.
    if (!all && !resized) return;
    // The grid asks its layout for its columns' width (a side grid shows them all), and its
    // window widens for whatever is still missing.
    const int asked = std::min(columnsWidth(), MaxAskedWidth) + 2 * frameWidth() +
                      (verticalHeader()->isVisible() ? verticalHeader()->width() : 0) +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A grid its window keeps narrower (a column of fixed width) scrolls within it.
    if (window() != this && asked > minimumWidth()) setMinimumWidth(std::min(asked, maximumWidth()));
    growWindow();
}

void TDBGridEh::growWindow() {
    growing_ = false;
    QWidget* w = window();
    if (w == this || !w->isVisible() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    // The grid as the window's layout places it now that the grid may ask for more width.
    if (QLayout* layout = w->layout()) layout->activate();
    const int shortfall = columnsWidth() - viewport()->width();
    QScreen* screen = w->screen();
    if (shortfall <= 0 || !screen) return;
    const QRect available = screen->availableGeometry();
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    // Until the window manager has framed the window (it widens as it first shows) its borders
    // are unknown: room is left for them all the same, or the framed window would run past the
    // screen's edge.
    const bool unframed = frame == inner && !(w->windowFlags() & Qt::FramelessWindowHint);
    const int frameLeft = unframed ? kUnframedBorder : inner.left() - frame.left();
    const int frameRight = unframed ? kUnframedBorder : frame.right() - inner.right();
    const int widest = std::min(w->maximumWidth(), available.width() - frameLeft - frameRight);
    const int width = std::min(inner.width() + shortfall, widest);
    if (width <= inner.width()) return;
    // Widened where it stands, moved left only as far as the screen's edge asks.
    int left = inner.left();
    if (left + width - 1 + frameRight > available.right())
        left = std::max(available.left() + frameLeft, available.right() - frameRight - width + 1);
    growing_ = true;
    // Moved by its frame, as the window was placed: before the window manager has framed it, its
    // geometry is the frame's place, and setting that as the inside would push the title bar up
    // past the screen's edge.
    w->resize(width, inner.height());
    if (left != inner.left()) w->move(frame.left() + (left - inner.left()), frame.top());
}

void TDBGridEh::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The window widened for the columns: when the grid got only part of it, widen again.
    if (growing_ && event->size().width() > event->oldSize().width()) growWindow();
}

void TDBGridEh::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (layoutPending_) {
        layoutPending_ = false;
        executeDelayedItemsLayout();
        updateGeometries();
        if (currentIndex().isValid()) scrollTo(currentIndex());
    }
    if (fitPending_) {
        fitPending_ = false;
        fitColumns(true);
    }
}

int TDBGridEh::editedRow() const {
    if (!dataset_ || !dataset_->Active()) return -1;
    switch (dataset_->state()) {
        case TADOQuery::State::Insert:
            return model_->pending_ ? model_->rows_ : -1;
        case TADOQuery::State::Edit:
            return dataset_->RecNo() - 1;
        case TADOQuery::State::Browse:
            break;
    }
    return -1;
}

void TDBGridEh::pendingChanged() {
    TADOQuery* q = dataset_;
    const bool appending = q && q->Active() && q->state() == TADOQuery::State::Insert;
    const int row = model_->rows_;
    if (appending == model_->pending_) {
        if (appending && model_->columns_ > 0) {
            emit model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columns_ - 1));
            // Its columns widen as its values are typed.
            fitColumns(false, row, row);
        }
        return;
    }
    ++placing_;
    if (appending) {
        // A new row shows at the end of the grid as soon as it is begun, and is the current one.
        model_->beginInsertRows(QModelIndex(), row, row);
        model_->pending_ = true;
        model_->endInsertRows();
        if (model_->columns_ > 0) {
            const QModelIndex was = currentIndex();
            selectionModel()->setCurrentIndex(model_->index(row, was.isValid() ? was.column() : 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(currentIndex());
        }
    } else {
        model_->beginRemoveRows(QModelIndex(), row, row);
        model_->pending_ = false;
        model_->endRemoveRows();
        // The cursor's row is current again (a posted row takes its place when the query says so).
        if (q && q->RecNo() > 0) placeCurrent(q->RecNo() - 1, currentIndex().isValid() ? currentIndex().column() : 0);
    }
    --placing_;
}

void TDBGridEh::rowChanged(TADOQuery::RowChange change, int row, const QVector<QVariant>& before) {
    const int rows = dataset_->RecordCount();
    const int columns = Columns.size();
    const bool inStep =
        columns == model_->columns_ && ((change == TADOQuery::RowChange::Updated && rows == model_->rows_) ||
                                        (change == TADOQuery::RowChange::Inserted && rows == model_->rows_ + 1) ||
                                        (change == TADOQuery::RowChange::Removed && rows == model_->rows_ - 1));
    if (!inStep || row < 0 || columns == 0) {
        refresh();
        return;
    }
    // The sums already counted move by the row's change.
    auto count = [this](const QVector<QVariant>& values, int sign) {
        for (auto& [field, sum] : sums_) {
            const Currency v = Currency::fromVariant(values.value(field));
            sum += sign > 0 ? v : -v;
        }
    };
    auto rowNow = [this](int r) {
        QVector<QVariant> values(dataset_->FieldCount());
        for (int f = 0; f < values.size(); ++f) values[f] = dataset_->valueAt(r, f);
        return values;
    };
    const int target = dataset_->RecNo();
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    ++placing_;
    switch (change) {
        case TADOQuery::RowChange::Updated: {
            static const QVariant none;
            auto was = [&](int f) -> const QVariant& { return f < before.size() ? before[f] : none; };
            auto same = [&](int f) {
                const QVariant& now = dataset_->valueAt(row, f);
                return was(f) == now && was(f).metaType() == now.metaType();
            };
            // A sum moves by the change of its field, when it changed.
            for (auto& [field, sum] : sums_)
                if (!same(field))
                    sum += Currency::fromVariant(dataset_->valueAt(row, field)) - Currency::fromVariant(was(field));
            // Only the cells whose values changed are drawn again.
            int first = columns, last = -1;
            for (int c = 0; c < columns; ++c) {
                const int f = columnField(c);
                if (f < 0 || same(f)) continue;
                first = std::min(first, c);
                last = c;
            }
            if (last >= 0) {
                emit model_->dataChanged(model_->index(row, first), model_->index(row, last));
                fitColumns(false, row, row, first, last);
            }
            break;
        }
        case TADOQuery::RowChange::Inserted:
            model_->beginInsertRows(QModelIndex(), row, row);
            ++model_->rows_;
            model_->endInsertRows();
            if (!sums_.empty()) count(rowNow(row), +1);
            fitColumns(false, row, row);
            placeCurrent(row, column);
            scrollTo(currentIndex());
            break;
        case TADOQuery::RowChange::Removed:
            model_->beginRemoveRows(QModelIndex(), row, row);
            --model_->rows_;
            model_->endRemoveRows();
            if (!sums_.empty()) count(before, -1);
            // Views move their current row up on a removal; the query's cursor stays in place.
            if (target > 0) {
                dataset_->setRecNo(target);
                placeCurrent(target - 1, column);
            }
            break;
    }
    --placing_;
    footer_->update();
}

bool TDBGridEh::valueFor(int column, const QVariant& current, const QVariant& typed, QVariant& out) const {
    out = typed;
    if (typed.metaType() == QMetaType::fromType<Currency>()) return true;
    // A number column by its declared type, or by its value where the type is not declared
    // (SQLite keeps whole numbers of a money column as integers).
    const int declared = dataset_->FieldType(columnField(column));
    if (!isNumberType(declared) && !isNumberType(current.metaType().id())) return true;
    const QString text = typed.toString().trimmed();
    if (text.isEmpty()) {
        out = QVariant();
        return true;
    }
    const TColumnEh& c = Columns[column];
    const QString title = c.Title.isEmpty() ? c.FieldName : c.Title;
    const std::optional<Currency> number = Currency::parse(text);
    if (!number) {
        Dialogs::error(title + QStringLiteral("必须是数字"));
        return false;
    }
    if (isWholeNumberType(declared)) {
        if (number->hasFraction()) {
            Dialogs::error(title + QStringLiteral("必须是整数"));
            return false;
        }
        out = static_cast<qlonglong>(number->raw() / Currency::Scale);
        return true;
    }
    out = QVariant::fromValue(*number);
    return true;
}

bool TDBGridEh::postCell(int row, int column, const QVariant& typed) {
    TADOQuery* q = dataset_;
    if (!q || !q->Active() || q->state() != TADOQuery::State::Browse) return false;
    const int f = columnField(column);
    if (f < 0) return false;
    const QVariant current = q->valueAt(row, f);
    QVariant value;
    refused_ = !valueFor(column, current, typed, value);
    if (refused_) return false;
    if (value.isNull() == current.isNull() && sameShown(value, current)) return true;  // nothing changed
    try {
        q->setRecNo(row + 1);
        q->Edit();
        q->Fields(f).setValue(value);
        q->Post();
    } catch (const DbError& e) {
        q->Cancel();
        refused_ = true;
        Dialogs::error(e.message());
        return false;
    }
    return true;
}

void TDBGridEh::setRowBackground(std::function<QVariant(int row)> background) {
    rowBackground_ = std::move(background);
    model_->reload();
}

void TDBGridEh::syncCursor() {
    if (dataset_ && currentIndex().isValid() && currentIndex().row() < dataset_->RecordCount())
        dataset_->setRecNo(currentIndex().row() + 1);
}

// ---------------------------------------------------------------------------------------------
// Keys and editors

void TDBGridEh::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != QAbstractItemView::EditingState && hasEditableColumns()) {
        // Enter on a row moves to the next one, as after posting an edit.
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.row() + 1 < model_->rows_) {
            placeCurrent(current.row() + 1, current.column());
            scrollTo(currentIndex());
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex TDBGridEh::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (cursorAction != MoveNext && cursorAction != MovePrevious)
        return QTableView::moveCursor(cursorAction, modifiers);
    // Tab and Backtab go from one editable column to the next, row after row; past the last
    // one (or in a grid with nothing to edit) the focus leaves the grid.
    QHeaderView* h = horizontalHeader();
    QVector<int> order;  // editable columns as shown, left to right
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c) && editable(c)) order << c;
    }
    if (order.isEmpty() || model_->rows_ == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model_->index(0, order.first());
    const int at = h->visualIndex(current.column());
    if (cursorAction == MoveNext) {
        for (int c : order)
            if (h->visualIndex(c) > at) return model_->index(current.row(), c);
        return current.row() + 1 < model_->rows_ ? model_->index(current.row() + 1, order.first()) : QModelIndex();
    }
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (h->visualIndex(*it) < at) return model_->index(current.row(), *it);
    return current.row() > 0 ? model_->index(current.row() - 1, order.last()) : QModelIndex();
}

bool TDBGridEh::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool editing = QTableView::edit(index, trigger, event);
    QWidget* editor = editing ? indexWidget(index) : nullptr;
    std::erase_if(editors_, [](const OpenEditor& e) { return e.widget.isNull(); });
    if (editor &&
        std::none_of(editors_.begin(), editors_.end(), [editor](const OpenEditor& e) { return e.widget == editor; }))
        editors_.push_back({editor, QPersistentModelIndex(index)});
    return editing;
}

void TDBGridEh::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    auto it =
        std::find_if(editors_.begin(), editors_.end(), [editor](const OpenEditor& e) { return e.widget == editor; });
    if (it != editors_.end()) {
        const QPersistentModelIndex cell = it->cell;
        editors_.erase(it);
        // Rows read again under an open editor released it already: nothing is left to close.
        if (!cell.isValid() || indexWidget(cell) != editor) return;
    }
    QTableView::closeEditor(editor, hint);
    // Enter posted the edit: on to the next row. A refused value keeps the row.
    const bool refused = std::exchange(refused_, false);
    if (hint == QAbstractItemDelegate::SubmitModelCache && !refused) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.row() + 1 < model_->rows_) {
            placeCurrent(current.row() + 1, current.column());
            scrollTo(currentIndex());
        }
    }
}
