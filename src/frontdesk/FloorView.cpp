/*
 * Shows the tags of 手牌表 as tiles, one page per area, with an info panel and the bill lines of the
 * tag last clicked. A full refresh reads the tiles into plain values first and only then touches
 * the lists, so a failed read leaves the former floor on show under a warning label. The date and
 * slot filter decides what tiles mean: for today's current slot they carry the stored state,
 * otherwise only free or reserved. Commands from the menu or a double click compare the tile's
 * state with the table before most actions, then call the matching hook in open, if one is set.
 */
#include "FloorView.h"

#include "Clock.h"
#include "Currency.h"
#include "DBGridEh.h"
#include "Dialogs.h"
#include "ErrorReport.h"
#include "FloorRefresh.h"
#include "LineGridLocks.h"
#include "Rights.h"
#include "RoomFee.h"
#include "Udm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

TFloorView* floorView = nullptr;

namespace {

// These words are compared with 使用状态 as stored, so they must match the table's text exactly. 预定 is
// the one this code derives itself, from a row in 预定信息.
const QString kFree = QStringLiteral("空闲");
const QString kBusy = QStringLiteral("占用");
const QString kOff = QStringLiteral("停用");
const QString kDirty = QStringLiteral("脏台");
const QString kReserved = QStringLiteral("预定");

// Icon index of a stored state (-1: no icon).
int iconOfState(const QString& state) {
    // 预定 falls through to -1 here, because icon 1 is chosen only after a look at the reservations,
    // in readTiles and shuaxindange.
    if (state == kFree) return 0;
    if (state == kBusy) return 2;
    if (state == kDirty) return 20;
    if (state == kOff) return 21;
    return -1;
}

// The tile images: a coloured table top, drawn once per set's size.
QIcon drawTile(int index, int size) {
    // The keys are the icon indexes of iconOfState plus 1 for reserved; an index without an entry
    // is drawn black.
    static const QHash<int, QColor> colours = {{0, QColor(0x43, 0xa0, 0x47)},
                                               {1, QColor(0x1e, 0x88, 0xe5)},
                                               {2, QColor(0xe5, 0x39, 0x35)},
                                               {20, QColor(0x8d, 0x6e, 0x63)},
                                               {21, QColor(0x9e, 0x9e, 0x9e)}};
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours.value(index, Qt::black));
    p.setPen(Qt::NoPen);
    // All measures are fractions of the size, so each icon set gets the same picture. At size 32
    // the margin is 2.56 and the rounded body 26.88 wide.
    const qreal m = size * 0.08;
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size * 0.18, size * 0.18);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(size * 0.25, size * 0.35, size * 0.5, size * 0.12));  // the table top
    p.drawRect(QRectF(size * 0.3, size * 0.47, size * 0.08, size * 0.25));  // its legs
    p.drawRect(QRectF(size * 0.62, size * 0.47, size * 0.08, size * 0.25));
    return QIcon(pm);
}

QIcon tileIcon(int index, int size) {
    static QHash<int, QIcon> cache;
    // Size and index share one key, which stays unique while indexes are below 100: size 32 with
    // index 2 gives 3202, size 61 with index 20 gives 6120. A change of icon set therefore needs
    // no clearing of the cache.
    const int key = size * 100 + index;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, drawTile(index, size));
    return *it;
}

QString sumText(const QVariant& v) { return Currency::fromVariant(v).toString(); }

}  // namespace

// Builds the warning label, the ten list pages, the popup menu and the panel inside the host's
// widgets, binds the line query to the host's grid, and last registers the refresh callbacks. No
// tile is read here; the lists stay empty until the first refresh.
TFloorView::TFloorView(const FloorHost& host)
    : QObject(host.window), ADOQueryLines(&DM->ADOConnection1), main_(host), grid_(host.grid) {
    const FloorHost* main = &host;
    setObjectName(QStringLiteral("FloorView"));
    LabelStale = new QLabel(main->floorArea);
    LabelStale->setObjectName(QStringLiteral("LabelStale"));
    LabelStale->setWordWrap(true);
    LabelStale->setStyleSheet(QStringLiteral("QLabel { color: #b71c1c; font-weight: bold; }"));
    LabelStale->setVisible(false);
    main->floorAreaLayout->addWidget(LabelStale);
    PageControl1 = new QTabWidget(main->floorArea);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    main->floorAreaLayout->addWidget(PageControl1);
    // Ten pages are made once and kept. shuaxinmain shows as many as there are areas and reads no
    // more than ten of them, so the two limits have to change together.
    for (int i = 0; i < 10; ++i) {
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("ListView") + QString::number(i + 1));
        list->setViewMode(QListView::IconMode);
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        list->setWrapping(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->setIconSize(QSize(iconSize_, iconSize_));
        list->setSpacing(6);
        ListView[static_cast<size_t>(i)] = list;
        PageControl1->addTab(list, QString());
        connect(list, &QListWidget::itemClicked, this, [this, list] { ListViewClick(list); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { ListViewDblClick(list); });
        connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            // The panel follows the tile the menu acts on, as after a click.
            if (QListWidgetItem* tile = list->itemAt(at)) {
                // Setting the current item also selects it, which selectedTag requires. When the
                // pointer is over no tile, this block is skipped and the menu works with whatever
                // selection there is.
                if (tile != list->currentItem()) list->setCurrentItem(tile);
                ListViewClick(list);
            }
            // Entries are prepared before exec, which blocks until the menu is closed.
            PopupMenu1Popup(list);
            PopupMenu1->exec(list->viewport()->mapToGlobal(at));
        });
    }

    PopupMenu1 = new QMenu(main->window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The caption also serves as the action's object name, so changing a caption changes the name
    // by which the action can be found.
    auto add = [this](const char16_t* caption, void (TFloorView::*handler)()) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf16(caption));
        a->setObjectName(QString::fromUtf16(caption));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    N1 = add(u"开餐台", &TFloorView::N1Click);
    N2 = add(u"手工预定", &TFloorView::N2Click);
    N3 = add(u"结帐", &TFloorView::N3Click);
    N4 = add(u"增加消费", &TFloorView::N4Click);
    N5 = add(u"预定信息查看", &TFloorView::N5Click);
    N6 = add(u"更换餐台", &TFloorView::N6Click);
    N7 = add(u"续交押金", &TFloorView::N7Click);
    N8 = add(u"餐台状态", &TFloorView::N8Click);
    N9 = add(u"帐单合并", &TFloorView::N9Click);
    N10 = add(u"帐单拆分", &TFloorView::N10Click);
    N11 = add(u"先走不结帐", &TFloorView::N11Click);

    // The info panel's lines, above the stretch the main window leaves at its end.
    auto* info = qobject_cast<QVBoxLayout*>(main->infoBox->layout());
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, main->infoBox);
        // The stretch is the last item, so inserting at count() - 1 puts each label above it and
        // below the labels made before. With only the stretch present, count() is 1 and the first
        // label goes to index 0.
        if (info) info->insertWidget(info->count() - 1, l);
        return l;
    };
    LabelTag = label(QString());
    LabelTag->setObjectName(QStringLiteral("LabelTag"));
    LabelArea = label(QStringLiteral("所属区域："));
    LabelState = label(QStringLiteral("当前状态："));
    LabelMainTag = label(QString());
    LabelMainTag->setVisible(false);
    LabelGuests = label(QStringLiteral("人数："));
    LabelArrival = label(QStringLiteral("进店时间："));
    LabelElapsed = label(QStringLiteral("已用时间："));
    LabelName = label(QStringLiteral("姓名："));
    LabelPhone = label(QStringLiteral("电话："));
    LabelResGuests = label(QStringLiteral("人数："));
    LabelExpected = label(QStringLiteral("预抵时间："));
    LabelKeep = label(QStringLiteral("保留时间："));
    MemoRemark = new QPlainTextEdit(main->infoBox);
    MemoRemark->setReadOnly(true);
    MemoRemark->setMaximumHeight(60);
    if (info) info->insertWidget(info->count() - 1, MemoRemark);

    LabelGrid = new QLabel(main->linesBox);
    LabelGrid->setObjectName(QStringLiteral("LabelGrid"));
    if (auto* lines = qobject_cast<QVBoxLayout*>(main->linesBox->layout())) lines->insertWidget(0, LabelGrid);
    // Names the table and key column that edits made in the grid are written to; the select that
    // fills the query is set later, for each tag, in fillPanel.
    ADOQueryLines.setEditTable(QStringLiteral("店内消费记录"), QStringLiteral("id"));
    main->grid->setDataSet(&ADOQueryLines);
    // The lines edited in place are written under their bill's tag lock.
    LockLineEdits(main->grid, &ADOQueryLines, [this] { shuaxinmain(); });

    // The registered callbacks capture this, so they must not outlive the object; the destructor
    // takes them back.
    SetFloorRefreshers([this] { shuaxinmain(); },
                       [this](const QString& tag, const QString& state) { shuaxindange(tag, state); });
    SetFloorCurrentSlotRefresher([this] { Button6Click(); });
}

// Releases what points into this object from outside: the registered callbacks and the grid's link
// to ADOQueryLines, which is a member and goes away with it. The global is cleared only if it
// still names this instance.
TFloorView::~TFloorView() {
    SetFloorRefreshers(nullptr, nullptr);
    SetFloorCurrentSlotRefresher(nullptr);
    if (grid_) grid_->setDataSet(nullptr);
    if (floorView == this) floorView = nullptr;
}

// An unknown set name changes nothing. For a known one the lists get the new size and each tile is
// given its icon again, drawn at that size, from the index kept in IconRole; no database read is
// needed.
void TFloorView::applyIconSet(const QString& set) {
    if (set == QStringLiteral("原始"))
        iconSize_ = 32;
    else if (set == QStringLiteral("禾枢"))
        iconSize_ = 61;
    else
        return;
    for (QListWidget* list : ListView) {
        list->setIconSize(QSize(iconSize_, iconSize_));
        for (int i = 0; i < list->count(); ++i) setIcon(list->item(i), list->item(i)->data(IconRole).toInt());
    }
}

// Stores the index beside the picture, so that applyIconSet can redraw the tile and fillList can
// tell whether the icon changed. A negative index shows no icon.
void TFloorView::setIcon(QListWidgetItem* item, int index) {
    item->setData(IconRole, index);
    item->setIcon(index < 0 ? QIcon() : tileIcon(index, iconSize_));
}

// True only when the filter stands on today and on the slot the host reports as current. Stored
// states and open totals describe the present moment, so they are shown only then.
bool TFloorView::showsCurrentSlot() {
    return main_.date->date() == Clock::today() && main_.slot->currentIndex() == main_.currentSlotIndex();
}

// Tells whether the tag has a reservation on that date in that slot. With into given, the opened
// result stays with the caller, who can read the reservation's fields from it, as fillPanel does
// for showReservation.
bool TFloorView::reservedAt(const QString& tag, const QDate& date, const QString& slot, TADOQuery* into) {
    TADOQuery local(&DM->ADOConnection1);
    TADOQuery& q = into ? *into : local;
    q.Connection = &DM->ADOConnection1;
    q.setSQL(QStringLiteral(
        "select * from 预定信息 where 手牌号 = :手牌号 and 预定日期 >= :从 and 预定日期 < :到 and 时间段 = :时间段"));
    q.ParamByName(QStringLiteral("手牌号")) = tag;
    q.ParamByName(QStringLiteral("从")) = date;
    // The upper bound is excluded, so the range takes in one whole day even where 预定日期 carries a
    // time: for the 5th, 23:59 on the 5th matches and 00:00 on the 6th does not.
    q.ParamByName(QStringLiteral("到")) = date.addDays(1);
    q.ParamByName(QStringLiteral("时间段")) = slot;
    q.Open();
    return !q.IsEmpty();
}

// Takes the failure that made the floor out of date, or null once a full refresh has read the
// tiles. The old text may remain in the label, since it is hidden then.
void TFloorView::setStale(const DbError* failure) {
    stale_ = failure != nullptr;
    if (failure)
        LabelStale->setText(QStringLiteral("餐台状态没有刷新，下面是上次读到的状态。") +
                            DbErrorKindText(failure->kind()));
    LabelStale->setVisible(stale_);
}

// Runs a database step and, if it fails with a DbError, marks the floor as stale before passing
// the error on. Rethrowing matters: the caller must not go on with values that were not read.
void TFloorView::refreshing(const std::function<void()>& step) {
    try {
        step();
    } catch (const DbError& e) {
        setStale(&e);
        throw;
    }
}

// Reads all areas and tiles first and fills the widgets after that, so an error in the middle of
// reading cannot leave some pages new and others old. refreshing() rethrows, which skips
// everything below the reading block.
void TFloorView::shuaxinmain() {
    struct Area {
        QString name;
        QVector<Tile> tiles;
    };
    QVector<Area> read;
    QVector<Tile> loose;  // the tags of no area, shown when there are no areas
    QString unpaid;
    refreshing([&] {
        unpaid = unpaidText();
        TADOQuery areas(&DM->ADOConnection1);
        areas.setSQL(QStringLiteral("select * from 包房区域 order by id"));
        areas.Open();
        for (areas.First(); !areas.Eof() && read.size() < 10; areas.Next()) {
            const QString name = areas.FieldByName(QStringLiteral("包房区域")).AsString();
            read.push_back({name, readTiles(name)});
        }
        // An empty area name selects the tags whose 包房区域 is null or empty, through the coalesce in
        // readTiles.
        if (read.isEmpty()) loose = readTiles(QString());
    });
    main_.setStatusPanel(2, unpaid);
    // Page 0 is left out because it is used in either case: for the first area, or for the loose
    // tags when there are no areas. With three areas, pages 0 to 2 end up visible.
    for (int i = 1; i < 10; ++i) PageControl1->setTabVisible(i, false);
    if (read.isEmpty()) {
        PageControl1->setTabText(0, QString());
        fillList(ListView[0], loose);
    }
    for (int k = 0; k < read.size(); ++k) {
        PageControl1->setTabText(k, read[k].name);
        PageControl1->setTabVisible(k, true);
        fillList(ListView[static_cast<size_t>(k)], read[k].tiles);
    }
    // Cleared before the panel is read, so that a failure in refreshPanel() can set the warning
    // again and have it stay.
    setStale(nullptr);
    // The tile the panel shows stays selected, and the panel follows what was just read.
    if (QListWidgetItem* item = shownTag_.isEmpty() ? nullptr : itemOf(shownTag_))
        item->listWidget()->setCurrentItem(item);
    refreshing([this] { refreshPanel(); });
}

// Sums the lines of tags that exist in 手牌表; lines under any other tag do not count towards the
// open total.
QString TFloorView::unpaidText() {
    const QVariant unpaid = DM->ADOConnection1.Scalar(
        QStringLiteral("select sum(金额) as cc from 店内消费记录 where 手牌号 in (select 手牌号 from 手牌表)"));
    return QStringLiteral("未结帐金额：") + sumText(unpaid) + QStringLiteral("元");
}

void TFloorView::showUnpaidTotal() {
    QString text;
    refreshing([&] { text = unpaidText(); });
    main_.setStatusPanel(2, text);
}

void TFloorView::tianconglistv(QListWidget* list, const QString& area) { fillList(list, readTiles(area)); }

// Reads one area's tags and works out state, icon and caption for each without touching a widget.
// Reservations and totals are fetched once for the whole area and looked up per tag, so the number
// of queries does not grow with the number of tags.
QVector<TFloorView::Tile> TFloorView::readTiles(const QString& area) {
    const bool current = showsCurrentSlot();
    const QDate date = main_.date->date();
    const QString slot = main_.slot->currentText();
    TADOConnection& db = DM->ADOConnection1;

    // The area's reservations for the shown date and slot, and the open totals of its tags.
    QSet<QString> reserved;
    {
        TADOQuery r(&db);
        r.setSQL(QStringLiteral(
            "select 手牌号 from 预定信息 where 预定日期 >= :从 and 预定日期 < :到 and 时间段 = :时间段 "
            "and 手牌号 in (select 手牌号 from 手牌表 where coalesce(包房区域, '') = coalesce(:区域, ''))"));
        r.ParamByName(QStringLiteral("从")) = date;
        r.ParamByName(QStringLiteral("到")) = date.addDays(1);
        r.ParamByName(QStringLiteral("时间段")) = slot;
        r.ParamByName(QStringLiteral("区域")) = area;
        r.Open();
        for (r.First(); !r.Eof(); r.Next()) reserved.insert(r.Fields(0).AsString());
    }
    QHash<QString, Currency> totals;
    // Totals appear only on busy tiles, which exist only in the current slot, so other slots skip
    // this query.
    if (current) {
        TADOQuery s(&db);
        s.setSQL(QStringLiteral(
            "select 手牌号, sum(金额) as 总金额 from 店内消费记录 where 手牌号 in "
            "(select 手牌号 from 手牌表 where coalesce(包房区域, '') = coalesce(:区域, '')) group by 手牌号"));
        s.ParamByName(QStringLiteral("区域")) = area;
        s.Open();
        for (s.First(); !s.Eof(); s.Next()) totals.insert(s.Fields(0).AsString(), s.Fields(1).AsCurrency());
    }

    TADOQuery tags(&db);
    QString sql =
        QStringLiteral("select 手牌号, 使用状态, 主牌 from 手牌表 where coalesce(包房区域, '') = coalesce(:区域, '')");
    if (current) {
        // By state: the order of the state words read in pinyin, last first (占用, 脏台, 停用, 空闲).
        sql += TagsByTagNumber()
                   ? QStringLiteral(" order by 手牌号")
                   : QStringLiteral(
                         " order by case 使用状态 when '占用' then 0 when '脏台' then 1 when '停用' then 2 "
                         "when '空闲' then 3 else 4 end, 手牌号");
    } else {
        sql += QStringLiteral(" order by id");
    }
    tags.setSQL(sql);
    tags.ParamByName(QStringLiteral("区域")) = area;
    tags.Open();

    QVector<Tile> out;
    out.reserve(tags.RecordCount());
    for (tags.First(); !tags.Eof(); tags.Next()) {
        Tile t;
        t.tag = tags.Fields(0).AsString();
        // Outside the current slot the stored state says nothing about the table, so every tag
        // starts as free and only a reservation can change it.
        t.state = current ? tags.Fields(1).AsString() : kFree;
        t.caption = t.tag;
        t.icon = current ? iconOfState(t.state) : 0;
        // A reservation replaces the free state only. In the current slot a busy, dirty or
        // disabled tag keeps its own state even if it is reserved.
        if (t.state == kFree && reserved.contains(t.tag)) {
            t.icon = 1;
            t.state = kReserved;
        } else if (current && t.state == kBusy) {
            const Currency total = totals.value(t.tag);
            // A busy tag without lines, or with lines that sum to zero, shows its bare number;
            // otherwise tag 8 reads as 8, a colon, the total and 元.
            if (total != Currency()) t.caption = t.tag + u':' + total.toString() + QStringLiteral("元");
        }
        t.mainTag = tags.Fields(2).AsString();
        out.push_back(std::move(t));
    }
    return out;
}

void TFloorView::fillList(QListWidget* list, const QVector<Tile>& tiles) {
    // The tiles already on show are written over where they differ (a refresh mostly finds the
    // floor as it was); only the count that changed is added or taken away. Nothing stays
    // selected, as after filling the list anew, and the list keeps where it was scrolled to.
    list->setUpdatesEnabled(false);
    // Clears the current item as well as the selection, so selectedTag finds nothing until a tile
    // is chosen again; shuaxinmain does that for the tag in the panel.
    list->selectionModel()->clear();
    while (list->count() > tiles.size()) delete list->takeItem(list->count() - 1);
    for (int i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        QListWidgetItem* item = list->item(i);
        if (!item) {
            item = new QListWidgetItem;
            list->addItem(item);
        }
        if (item->text() != t.caption) item->setText(t.caption);
        if (item->data(StateRole).toString() != t.state) item->setData(StateRole, t.state);
        if (item->data(MainTagRole).toString() != t.mainTag) item->setData(MainTagRole, t.mainTag);
        if (item->data(TagRole).toString() != t.tag) item->setData(TagRole, t.tag);
        const QVariant icon = item->data(IconRole);
        // A new item has no icon index yet, and toInt() would turn that into 0, the index of a
        // free tile. Without the isValid() test a new free tile would never get its picture.
        if (!icon.isValid() || icon.toInt() != t.icon) setIcon(item, t.icon);
    }
    list->setUpdatesEnabled(true);
}

// Searches all ten lists, hidden pages included, and returns the first tile with that tag, or
// null.
QListWidgetItem* TFloorView::itemOf(const QString& tag) const {
    for (QListWidget* list : ListView)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(TagRole).toString() == tag) return list->item(i);
    return nullptr;
}

// Updates one tile after its state changed, without reading the floor again. A tag without a tile,
// or a state without an icon, leaves the tiles alone, but the unpaid total is still read again,
// and the panel too if it shows this tag.
void TFloorView::shuaxindange(const QString& tag, const QString& state) {
    QListWidgetItem* item = itemOf(tag);
    int icon = iconOfState(state);
    if (item && icon >= 0) {
        if (icon == 0)
            refreshing([&] {
                // A free tag may be reserved for the shown date and slot: 空闲 gives icon 0, and a
                // matching reservation turns that into 1 and the tile's state into 预定.
                if (reservedAt(tag, main_.date->date(), main_.slot->currentText())) icon = 1;
            });
        setIcon(item, icon);
        // The state the tile's commands check against the table before they act.
        item->setData(StateRole, icon == 1 ? kReserved : state);
    }
    showUnpaidTotal();
    if (tag == shownTag_) refreshing([this] { refreshPanel(); });
}

// Expects a query that is open on a reservation row, as reservedAt leaves it after returning true.
void TFloorView::showReservation(TADOQuery& r) {
    LabelState->setText(QStringLiteral("当前状态：") + kReserved);
    LabelName->setText(QStringLiteral("姓名：") + r.FieldByName(QStringLiteral("宾客姓名")).AsString());
    LabelPhone->setText(QStringLiteral("电话：") + r.FieldByName(QStringLiteral("宾客电话")).AsString());
    LabelResGuests->setText(QStringLiteral("人数：") + r.FieldByName(QStringLiteral("人数")).AsString());
    LabelExpected->setText(QStringLiteral("预抵时间：") + r.FieldByName(QStringLiteral("预抵时间")).AsString());
    LabelKeep->setText(QStringLiteral("保留时间：") + r.FieldByName(QStringLiteral("保留时间")).AsString());
    MemoRemark->setPlainText(r.FieldByName(QStringLiteral("备注")).AsString());
}

void TFloorView::listviewdj(QListWidget* list, const QString& tag) {
    Q_UNUSED(list);
    // Selecting a tag returns the filter to today and the current slot (the lists stay).
    main_.date->setDate(Clock::today());
    main_.slot->setCurrentIndex(main_.currentSlotIndex());
    showPanel(tag, true);
}

void TFloorView::showPanel(const QString& tag, bool updateRoomFee) {
    // Remembered before reading, so that after a failure the next refresh still knows which tag to
    // fill in.
    shownTag_ = tag;
    try {
        fillPanel(tag, updateRoomFee);
    } catch (const DbError&) {
        // Nothing half-read stays on show; the next refresh that reads fills the panel again.
        blankPanel();
        ADOQueryLines.Close();
        LabelGrid->clear();
        throw;
    }
}

void TFloorView::blankPanel() {
    LabelState->setText(QStringLiteral("当前状态："));
    LabelName->setText(QStringLiteral("姓名："));
    LabelPhone->setText(QStringLiteral("电话："));
    LabelResGuests->setText(QStringLiteral("人数："));
    LabelExpected->setText(QStringLiteral("预抵时间："));
    LabelKeep->setText(QStringLiteral("保留时间："));
    MemoRemark->clear();
}

// Fills the panel in steps: the stored row first, then the bill lines, then what depends on the
// filter. Outside the current slot a reservation or 空闲 replaces the stored state; within it a busy
// tag may have its room fee updated, and a free one shows today's reservation.
void TFloorView::fillPanel(const QString& tag, bool updateRoomFee) {
    blankPanel();

    TADOConnection& db = DM->ADOConnection1;
    TADOQuery t(&db);
    t.setSQL(
        QStringLiteral("select t.*, a.计时标准 from 手牌表 t left join 包房区域 a on a.包房区域 = t.包房区域 where "
                       "t.手牌号 = :手牌号"));
    t.ParamByName(QStringLiteral("手牌号")) = tag;
    t.Open();
    auto value = [&t](const char16_t* name) {
        // A tag that is not in the table gives empty texts, so its state matches none of the known
        // words.
        return t.IsEmpty() ? QString() : t.FieldByName(QString::fromUtf16(name)).AsString();
    };
    const QString state = value(u"使用状态");
    // Only guests at the table have an arrival and a stay: a tag left free, dirty or disabled
    // still holds the last guests' values, which are not shown.
    const bool busy = state == kBusy;
    LabelTag->setText(tag);
    LabelArea->setText(QStringLiteral("所属区域：") + value(u"包房区域"));
    LabelMainTag->setText(value(u"主牌"));
    LabelState->setText(QStringLiteral("当前状态：") + state);
    LabelGuests->setText(QStringLiteral("人数：") + (busy ? value(u"人数") : QString()));
    LabelArrival->setText(QStringLiteral("进店时间：") + (busy ? value(u"进店时间") : QString()));
    LabelElapsed->setText(
        ElapsedText(busy ? t.FieldByName(QStringLiteral("进店时间")).AsDateTime() : QDateTime(), Clock::now()));

    // Called a second time for a busy tag, after the fee update, so that the grid and the sum
    // include what the update may have written.
    auto showLines = [&] {
        ADOQueryLines.setSQL(QStringLiteral("select * from 店内消费记录 where 手牌号 = :手牌号 order by id"));
        ADOQueryLines.ParamByName(QStringLiteral("手牌号")) = tag;
        ADOQueryLines.Open();
        Currency sum;
        for (int r = 0; r < ADOQueryLines.RecordCount(); ++r)
            sum += Currency::fromVariant(ADOQueryLines.valueAt(r, ADOQueryLines.FieldIndex(QStringLiteral("金额"))));
        LabelGrid->setText(QStringLiteral("餐台：") + tag + QStringLiteral("  总消费金额：") + sum.toString() +
                           QStringLiteral("元"));
    };
    showLines();

    if (!showsCurrentSlot()) {
        // Another date or slot: the tag's reservation then, or free.
        ADOQueryLines.Close();
        TADOQuery r(&db);
        if (reservedAt(tag, main_.date->date(), main_.slot->currentText(), &r))
            showReservation(r);
        else
            LabelState->setText(QStringLiteral("当前状态：") + kFree);
        return;
    }
    if (busy) {
        // A room fee that could not be brought up to date is told once the lines are read (a
        // connection gone for both is told once, by the lines).
        std::optional<DbError> feeFailure;
        // Only selecting a tag asks for this update; refreshPanel passes false, so a refresh does
        // not start one.
        if (updateRoomFee && !value(u"计时标准").isEmpty()) {
            try {
                UpdateRoomFeeForTag(db, tag);
            } catch (const DbError& e) {
                // Held back instead of thrown, so a fee that could not be updated does not keep
                // the lines from being shown. If reading the lines fails too, that error leaves
                // the method first and this one is not reported.
                feeFailure = e;
            }
        }
        showLines();
        if (feeFailure) ErrorReport::report(*feeFailure);
    } else if (state == kFree) {
        ADOQueryLines.Close();
        TADOQuery r(&db);
        if (reservedAt(tag, Clock::today(), main_.slot->currentText(), &r)) showReservation(r);
    }
}

void TFloorView::clearPanel() {
    shownTag_.clear();
    LabelTag->clear();
}

// Reads the shown tag again after a refresh, and does nothing when no tag is shown. It keeps the
// date and slot filter as it is, unlike a click.
void TFloorView::refreshPanel() {
    if (shownTag_.isEmpty()) return;
    // A tag deleted meanwhile leaves the panel empty.
    if (!readTag(shownTag_).found) {
        ADOQueryLines.Close();
        LabelGrid->clear();
        clearPanel();
        return;
    }
    showPanel(shownTag_, false);
}

QString TFloorView::selectedTag(QListWidget* list, QString* listState) const {
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // An item can stay current after it was deselected, for instance by a click with Ctrl, so
    // being current is not enough to count as chosen.
    if (!item || !item->isSelected()) return QString();
    if (listState) *listState = item->data(StateRole).toString();
    return item->data(TagRole).toString();
}

void TFloorView::ListViewClick(QListWidget* list) {
    const QString tag = selectedTag(list);
    if (tag.isEmpty()) {
        clearPanel();
        return;
    }
    listviewdj(list, tag);
}

// Reads the tag's row as it is now. When there is none, found keeps its default and the state
// stays empty, so the state comparisons of the commands fail.
TFloorView::TagRow TFloorView::readTag(const QString& tag) {
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral("select * from 手牌表 where 手牌号 = :手牌号"));
    q.ParamByName(QStringLiteral("手牌号")) = tag;
    q.Open();
    TagRow row;
    if (q.IsEmpty()) return row;
    row.found = true;
    row.state = q.FieldByName(QStringLiteral("使用状态")).AsString();
    row.mainTag = q.FieldByName(QStringLiteral("主牌")).AsString();
    return row;
}

// Compares the tile's state with the table; if they differ, tells the user and refreshes the
// floor. The returned row was read before that refresh, and callers decide by it and not by the
// tile. 预定 is normally exempt, since the table may hold 空闲 for a reserved tile; evenForReserved
// lifts that exemption.
TFloorView::TagRow TFloorView::recheck(const QString& tag, const QString& listState, bool evenForReserved) {
    TagRow row = readTag(tag);
    if ((listState != kReserved || evenForReserved) && listState != row.state) {
        Dialogs::information(QStringLiteral("当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
        shuaxinmain();
    }
    return row;
}

void TFloorView::ListViewDblClick(QListWidget* list) {
    QString listState;
    const QString tag = selectedTag(list, &listState);
    if (tag.isEmpty()) return;
    listviewdj(list, tag);
    const TagRow row = recheck(tag, listState);
    // Follows the table's state: a tile still showing 空闲 for a tag now stored as 占用 brings the
    // notice and a refresh, and then goes on to ordering.
    if (row.state == kFree) {
        if (open.openBill) open.openBill(tag);
    } else if (row.state == kBusy) {
        // A double click does not pass through the menu, where N4 is disabled without this right,
        // so ordering asks for it here.
        if (!HasRight(2, 2)) {
            Dialogs::information(QStringLiteral("该操作员没有该权限"));
            return;
        }
        if (open.ordering) open.ordering(tag, row.mainTag);
    } else if (row.state == kOff || row.state == kDirty) {
        if (open.changeState) open.changeState(tag, row.state);
    }
}

QListWidget* TFloorView::popupList() const { return qobject_cast<QListWidget*>(PageControl1->currentWidget()); }

// Prepares the menu for the tile under it. Rights enable or disable entries, while the state read
// from the table hides those that do not fit: a busy tag offers checkout and ordering, a free one
// opening.
void TFloorView::PopupMenu1Popup(QListWidget* list) {
    // The menu's handlers find their list through popupList(), which takes the page in front.
    PageControl1->setCurrentWidget(list);
    N1->setEnabled(HasRight(2, 2));
    N4->setEnabled(HasRight(2, 2));
    N3->setEnabled(HasRight(2, 3));
    N11->setEnabled(HasRight(2, 3));
    QString listState;
    const QString tag = selectedTag(list, &listState);
    if (tag.isEmpty()) return;
    // If this refreshes the floor, the selection is lost and then restored from shownTag_, which
    // the click handling before the menu has set; the handlers depend on that to find their tag.
    const TagRow row = recheck(tag, listState);
    if (row.state == kBusy) {
        N1->setVisible(false);
        N3->setVisible(true);
        N4->setVisible(true);
    } else if (row.state == kFree) {
        N1->setVisible(true);
        N3->setVisible(false);
        N4->setVisible(false);
    }
}

void TFloorView::refuse(const QString& state, const QString& ending) {
    Dialogs::information(QStringLiteral("该餐台目前状态为：") + state + ending);
}

namespace {
const QString kPick = QStringLiteral("请选择餐台号！！");
}

void TFloorView::N1Click() {  // 开餐台
    QString listState;
    const QString tag = selectedTag(popupList(), &listState);
    if (tag.isEmpty()) return Dialogs::information(kPick);
    const TagRow row = recheck(tag, listState);
    // A reserved tile passes when the table says 空闲, because the stored state decides here, so
    // reserved guests can be seated.
    if (row.state != kFree) return refuse(listState, QStringLiteral("，无法开餐台"));
    if (open.openBill) open.openBill(tag);
}

void TFloorView::N2Click() {  // 手工预定
    const QString tag = selectedTag(popupList());
    if (tag.isEmpty()) return Dialogs::information(kPick);
    if (open.reservation) open.reservation(tag);
}

void TFloorView::N3Click() {  // 结帐
    QString listState;
    const QString tag = selectedTag(popupList(), &listState);
    if (tag.isEmpty()) return Dialogs::information(kPick);
    const TagRow row = recheck(tag, listState);
    if (row.state != kBusy) return refuse(listState, QStringLiteral("，无法结帐"));
    // The main tag comes from the row just read, not from the tile, so a change made elsewhere is
    // taken into account.
    if (open.checkout) open.checkout(tag, row.mainTag);
}

void TFloorView::N4Click() {  // 增加消费
    QString listState;
    const QString tag = selectedTag(popupList(), &listState);
    if (tag.isEmpty()) return Dialogs::information(kPick);
    const TagRow row = recheck(tag, listState);
    if (row.state != kBusy) return refuse(listState, QStringLiteral("，无法增加消费"));
    if (open.ordering) open.ordering(tag, row.mainTag);
}

void TFloorView::N5Click() {  // 预定信息查看: with or without a selected tag
    // Passes an empty tag when nothing is selected; the hook has to accept that.
    if (open.reservationQuery) open.reservationQuery(selectedTag(popupList()));
}

void TFloorView::N6Click() {  // 更换餐台
    QString listState;
    const QString tag = selectedTag(popupList(), &listState);
    if (tag.isEmpty()) return Dialogs::information(kPick);
    const TagRow row = recheck(tag, listState);
    if (row.state != kBusy) return refuse(row.state, QStringLiteral("，无法更换餐台"));
    if (open.changeTable) open.changeTable(tag);
}

void TFloorView::N7Click() {  // 续交押金
    QString listState;
    const QString tag = selectedTag(popupList(), &listState);
    if (tag.isEmpty()) return Dialogs::information(kPick);
    const TagRow row = recheck(tag, listState);
    if (row.state != kBusy) return refuse(row.state, QStringLiteral("，无法续交押金"));
    if (open.extraDeposit) open.extraDeposit(tag);
}

void TFloorView::N8Click() {  // 餐台状态
    QString listState;
    const QString tag = selectedTag(popupList(), &listState);
    if (tag.isEmpty()) return Dialogs::information(kPick);
    if (listState == kBusy) return refuse(listState, QStringLiteral("，无法更改其状态"));
    if (open.changeState) open.changeState(tag, listState);
}

// Merging and splitting take no tag from the floor, so neither needs a selection or a check of the
// state.
void TFloorView::N9Click() {
    if (open.merge) open.merge();
}

void TFloorView::N10Click() {
    if (open.split) open.split();
}

void TFloorView::N11Click() {  // 先走不结帐
    QString listState;
    const QString tag = selectedTag(popupList(), &listState);
    if (tag.isEmpty()) return Dialogs::information(kPick);
    // With true, a tile showing 预定 is compared as well, so a stored state that differs from it
    // brings the notice and a refresh before the busy test.
    const TagRow row = recheck(tag, listState, true);
    if (row.state != kBusy) return refuse(row.state, QStringLiteral("，无法结帐"));
    if (open.leaveUnpaid) open.leaveUnpaid(tag);
}

// Refreshes with the filter as the user set it. The notice explains beforehand why busy, dirty and
// disabled states will be absent from the tiles.
void TFloorView::Button5Click() {
    if (main_.date->date() != Clock::today() || main_.slot->currentIndex() != main_.currentSlotIndex())
        Dialogs::information(QStringLiteral("您查询的非本时间段，只显示餐台预定状态！！"));
    shuaxinmain();
}

// Puts the filter back to today and the current slot before reading, since readTiles takes date
// and slot from those widgets. It also serves as the callback registered in the constructor.
void TFloorView::Button6Click() {
    main_.date->setDate(Clock::today());
    main_.slot->setCurrentIndex(main_.currentSlotIndex());
    shuaxinmain();
}
