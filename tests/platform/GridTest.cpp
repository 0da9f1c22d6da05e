// The data grid on both engines: the footer outside the rows, edits written in place, the keys
// of a counter, and a refresh after a change made elsewhere.
#include "Currency.h"
#include "DBGridEh.h"
#include "Harness.h"
#include "Report.h"
#include "TextWidthBound.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Qt's warnings while a test runs (an editor closed twice, rows moved under an editor).
QStringList& warnings() {
    static QStringList list;
    return list;
}
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) warnings() << text;
}

TColumnEh column(const QString& field, const QString& title) {
    TColumnEh c;
    c.FieldName = field;
    c.Title = title;
    return c;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
}

class Grid : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!openEngineDb(GetParam(), db_)) GTEST_SKIP() << "no PostgreSQL server";
        c = db_.conn.get();
        const SqlDialect& d = c->dialect();
        const QString money = d.columnType(ColumnKind::Money);
        c->Execute("CREATE TABLE \"菜品\" (" + d.autoIdDefinition("id") + ", \"名称\" TEXT, \"单价\" " + money +
                   ", \"数量\" " + money + ", \"口味\" TEXT)");
        previous_ = qInstallMessageHandler(collectWarnings);
        warnings().clear();
    }
    void TearDown() override {
        if (c) qInstallMessageHandler(previous_);
    }
    // Rows named "菜01".. with prices 0.1, 0.2, ... and quantity 1.
    void addRows(int n) {
        c->BeginTrans();
        for (int i = 1; i <= n; ++i)
            c->Execute("insert into 菜品 (名称, 单价, 数量) values (:名称, :单价, 1)",
                       {{"名称", QString("菜%1").arg(i, 3, 10, QChar('0'))},
                        {"单价", QVariant::fromValue(Currency::fromRaw(i * 1000))}});
        c->CommitTrans();
    }
    // A grid of the rows in name order, shown with room for a few rows.
    void openGrid() {
        q.Connection = c;
        q.setSQL("select * from 菜品 order by 名称");
        q.setEditTable("菜品");
        q.Open();
        grid = std::make_unique<TDBGridEh>();
        grid->FooterRow = true;
        TColumnEh name = column("名称", "名称");
        name.ReadOnly = true;
        name.FooterText = "合计";
        TColumnEh price = column("单价", "单价");
        price.ReadOnly = true;
        price.FooterSum = true;
        TColumnEh qty = column("数量", "数量");
        qty.FooterSum = true;
        TColumnEh taste = column("口味", "口味");
        taste.PickList = QStringList{"微辣", "免葱"};
        TColumnEh id = column("id", "编号");
        id.ReadOnly = true;
        id.FooterCount = true;
        grid->setColumns({name, price, qty, taste, id});
        grid->setDataSet(&q);
        grid->resize(520, 240);
        grid->show();
        QApplication::processEvents();
    }
    QModelIndex cell(int row, const char* field) { return grid->model()->index(row, grid->columnOf(field)); }
    // Types into the cell's editor (opened when it is not open yet) and ends with `key`.
    void typeInto(int row, const char* field, const QString& text, int key = Qt::Key_Return) {
        if (!grid->indexWidget(cell(row, field))) grid->edit(cell(row, field));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell(row, field)));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        press(editor, key);
    }
    QString stored(const QString& name, const char* field) {
        return Currency::fromVariant(
                   c->Scalar(QString("select %1 from 菜品 where 名称 = :n").arg(field), {{"n", name}}))
            .toString();
    }

    testing_support::DialogRecorder dialogs;
    EngineDb db_;
    TADOConnection* c = nullptr;
    TADOQuery q;
    std::unique_ptr<TDBGridEh> grid;
    QtMessageHandler previous_ = nullptr;
};

TEST_P(Grid, TheFooterIsNoRowAndSumsExactly) {
    addRows(2);  // prices 0.1 and 0.2
    openGrid();
    EXPECT_EQ(grid->model()->rowCount(), 2);  // the footer is not counted
    EXPECT_EQ(grid->footerCellText(grid->columnOf("单价")), "0.3");
    EXPECT_EQ(grid->footerCellText(grid->columnOf("数量")), "2");
    EXPECT_EQ(grid->footerCellText(grid->columnOf("名称")), "合计");
    EXPECT_EQ(grid->footerCellText(grid->columnOf("id")), "2");
    EXPECT_EQ(grid->footerCellText(grid->columnOf("口味")), "");
    EXPECT_EQ(grid->footerText(grid->columnOf("单价")), "0.3");

    // Below the rows, outside the viewport, whatever the scroll position.
    QWidget* footer = grid->footer();
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    EXPECT_GT(footer->height(), 0);
    EXPECT_TRUE(grid->contentsRect().contains(footer->geometry()));
    QScrollBar* across = grid->horizontalScrollBar();
    if (across->isVisible()) {
        EXPECT_FALSE(QRect(footer->mapToGlobal(QPoint(0, 0)), footer->size())
                         .intersects(QRect(across->mapToGlobal(QPoint(0, 0)), across->size())));
    }
    EXPECT_EQ(grid->indexAt(grid->viewport()->mapFrom(grid.get(), footer->geometry().center())), QModelIndex());

    // Its cells follow the columns when they are resized, moved or hidden.
    auto alignedWithHeader = [&](int column) {
        QHeaderView* h = grid->horizontalHeader();
        const QRect r = grid->footerCellRect(column);
        const int headerLeft = h->mapToGlobal(QPoint(h->sectionViewportPosition(column), 0)).x();
        return footer->mapToGlobal(r.topLeft()).x() == headerLeft && r.width() == h->sectionSize(column);
    };
    const int qty = grid->columnOf("数量");
    EXPECT_TRUE(alignedWithHeader(qty));
    grid->setColumnWidth(grid->columnOf("名称"), 173);
    grid->setColumnWidth(qty, 91);
    EXPECT_TRUE(alignedWithHeader(qty));
    grid->horizontalHeader()->moveSection(qty, 0);
    EXPECT_TRUE(alignedWithHeader(qty));
    EXPECT_TRUE(alignedWithHeader(grid->columnOf("名称")));
    grid->setColumnHidden(grid->columnOf("单价"), true);
    EXPECT_TRUE(grid->footerCellRect(grid->columnOf("单价")).isEmpty());
    EXPECT_TRUE(alignedWithHeader(grid->columnOf("口味")));

    // An empty query: no row, a footer of zeros.
    c->Execute("delete from 菜品");
    q.Requery();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->footerCellText(grid->columnOf("单价")), "0");
    EXPECT_EQ(grid->footerCellText(grid->columnOf("id")), "0");
    EXPECT_TRUE(footer->isVisible());
}

TEST_P(Grid, AnEditChangesOneRowInPlaceAndEnterMovesOn) {
    addRows(300);
    openGrid();
    const int row = 150;
    grid->setCurrentIndex(cell(row, "数量"));
    grid->scrollTo(cell(row, "数量"), QAbstractItemView::PositionAtCenter);
    const int top = grid->verticalScrollBar()->value();
    ASSERT_GT(top, 0);
    EXPECT_EQ(q.RecNo(), row + 1);  // the cursor follows the current row
    const QString sumBefore = grid->footerCellText(grid->columnOf("数量"));

    int resets = 0;
    QVector<QPair<int, int>> changed;
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) { changed << qMakePair(a.row(), b.row()); });

    // Typed into the cell and posted with Enter.
    typeInto(row, "数量", "7.25");

    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changed, (QVector<QPair<int, int>>{{row, row}}));
    EXPECT_EQ(stored("菜151", "数量"), "7.25");
    EXPECT_EQ(c->Scalar("select count(*) from 菜品 where 数量 <> 1").toInt(), 1);
    EXPECT_EQ(grid->verticalScrollBar()->value(), top);
    EXPECT_EQ(grid->currentIndex().row(), row + 1);  // Enter moved to the next row
    EXPECT_EQ(q.RecNo(), row + 2);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->footerCellText(grid->columnOf("数量")),
              (Currency::fromString(sumBefore) + Currency::fromString("6.25")).toString());
    EXPECT_EQ(grid->model()->index(row, grid->columnOf("数量")).data().toString(), "7.25");
    // A post without Enter (the editor left by a click) keeps the current row.
    changed.clear();
    EXPECT_TRUE(grid->model()->setData(cell(row + 1, "数量"), "3", Qt::EditRole));
    EXPECT_EQ(changed, (QVector<QPair<int, int>>{{row + 1, row + 1}}));
    EXPECT_EQ(grid->currentIndex().row(), row + 1);
    EXPECT_EQ(grid->verticalScrollBar()->value(), top);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();

    // A row posted and a row deleted through the query: inserted and removed in place too.
    q.Append();
    q.FieldByName("名称") = "菜999";
    q.FieldByName("单价") = QVariant::fromValue(Currency::fromString("0.05"));
    q.Post();
    EXPECT_EQ(grid->model()->rowCount(), 301);
    EXPECT_EQ(grid->currentIndex().row(), 300);
    q.setRecNo(row + 1);
    q.Delete();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(grid->model()->rowCount(), 300);
    EXPECT_EQ(grid->currentIndex().row(), row);  // the row that took its place
    EXPECT_EQ(q.FieldByName("名称").AsString(), "菜152");
    // Sums kept step by step equal the sums counted afresh.
    const Currency price = Currency::fromVariant(c->Scalar("select sum(单价) from 菜品"));
    EXPECT_EQ(grid->footerCellText(grid->columnOf("单价")), price.toString());
    EXPECT_EQ(grid->footerCellText(grid->columnOf("id")), "300");
}

// The bound that spares the grid measuring an edited number: never below the measured width, in
// any font it meets (one bound follows the font it is given), and close enough for numbers that
// a column fitted to them skips measuring; other texts are left to be measured.
TEST(TextWidthBound, NeverBelowTheMeasuredWidthAndCloseForNumbers) {
    const QString chars = "0123456789.,-+:/ %";
    QStringList texts{"0", "-0.0001", "99999999.99", "2024-05-06 12:30:45", "12/31", "15%", "+1,234.5", " 1 "};
    quint32 seed = 7;
    for (int n = 0; n < 400; ++n) {  // every pair of the characters turns up
        QString t;
        for (int k = 0; k < 1 + n % 12; ++k) {
            seed = seed * 1103515245u + 12345u;
            t += chars[static_cast<int>((seed >> 16) % static_cast<quint32>(chars.size()))];
        }
        texts << t;
    }
    const QFont plain = QApplication::font();
    QFont bold = plain;
    bold.setBold(true);
    QFont big = plain;
    big.setPixelSize(31);
    QFont spaced = plain;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont serif("serif");
    serif.setItalic(true);
    TextWidthBound bound;
    for (const QFont& font : {plain, bold, big, spaced, serif, plain}) {
        const QFontMetrics fm(font);
        for (const QString& t : texts) {
            const int b = bound.of(font, t);
            ASSERT_GE(b, fm.horizontalAdvance(t)) << t.toStdString() << " " << font.toString().toStdString();
            if (font == plain && !t.contains(' ')) {
                EXPECT_LE(b, fm.horizontalAdvance(t) + 1) << t.toStdString();
            }
        }
    }
    EXPECT_EQ(bound.of(plain, "菜01"), -1);
    EXPECT_EQ(bound.of(plain, "abc"), -1);
}

// Edits only widen a column, and a text is measured only when it may need more than the column
// has: whatever the digits, the column is never narrower than its values and its sum measured afresh.
TEST_P(Grid, AnEditedColumnIsNeverNarrowerThanItsValuesAndItsSum) {
    addRows(20);
    openGrid();
    const int qty = grid->columnOf("数量");
    QHeaderView* h = grid->horizontalHeader();
    const QStringList values{"9",       "10.5",       "1111.11",     "-8888.8", "4.4444",   "77777777",
                             "-0.0001", "123456.789", "99999999.99", "1",       "-5555555", "0"};
    for (int i = 0; i < values.size(); ++i) {
        const int row = (i * 7) % 20;
        const int before = h->sectionSize(qty);
        ASSERT_TRUE(grid->model()->setData(cell(row, "数量"), values[i], Qt::EditRole)) << values[i].toStdString();
        EXPECT_GE(h->sectionSize(qty), before);
        EXPECT_GE(h->sectionSize(qty), grid->fitWidth(qty)) << values[i].toStdString();
    }
    EXPECT_EQ(grid->footerCellText(qty), Currency::fromVariant(c->Scalar("select sum(数量) from 菜品")).toString());
}

TEST_P(Grid, KeysAsAtACounter) {
    addRows(40);
    openGrid();
    grid->setFocus();
    grid->setCurrentIndex(cell(0, "数量"));

    // Tab goes across the editable columns only, then on to the next row.
    press(grid.get(), Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), cell(0, "口味"));
    press(grid.get(), Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), cell(1, "数量"));
    press(grid.get(), Qt::Key_Backtab);
    EXPECT_EQ(grid->currentIndex(), cell(0, "口味"));

    // The pick list offers its values; Tab posts and opens the next editable cell.
    grid->edit(cell(0, "口味"));
    auto* box = qobject_cast<QComboBox*>(grid->indexWidget(cell(0, "口味")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    box->setEditText("免葱");
    press(box, Qt::Key_Tab);
    EXPECT_EQ(c->Scalar("select 口味 from 菜品 where 名称 = '菜001'").toString(), "免葱");
    EXPECT_EQ(grid->currentIndex(), cell(1, "数量"));
    ASSERT_NE(grid->indexWidget(cell(1, "数量")), nullptr);

    // Escape drops the edit.
    typeInto(1, "数量", "99", Qt::Key_Escape);
    EXPECT_EQ(grid->indexWidget(cell(1, "数量")), nullptr);
    EXPECT_EQ(stored("菜002", "数量"), "1");

    // Not a number: a message, nothing written.
    typeInto(1, "数量", "abc");
    EXPECT_EQ(dialogs.lastText(), "数量必须是数字");
    EXPECT_EQ(stored("菜002", "数量"), "1");
    EXPECT_EQ(grid->currentIndex().row(), 1);  // the row stays for a correction

    // Arrows, Page Down and Enter move the current row; the query's cursor follows.
    grid->setFocus();
    press(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(q.FieldByName("名称").AsString(), "菜003");
    press(grid.get(), Qt::Key_PageDown);
    const int paged = grid->currentIndex().row();
    EXPECT_GT(paged, 3);
    EXPECT_EQ(q.RecNo(), paged + 1);
    press(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().row(), paged + 1);
    EXPECT_EQ(q.RecNo(), paged + 2);
    press(grid.get(), Qt::Key_Up);
    EXPECT_EQ(q.RecNo(), paged + 1);

    // Read-only columns stay read-only; a query without an edit table edits nothing.
    EXPECT_FALSE(grid->model()->flags(cell(0, "单价")) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(cell(0, "数量")) & Qt::ItemIsEditable);
    TADOQuery plain(c);
    plain.setSQL("select * from 菜品");
    plain.Open();
    TDBGridEh browse;
    browse.setDataSet(&plain);
    EXPECT_FALSE(browse.model()->flags(browse.model()->index(0, browse.columnOf("数量"))) & Qt::ItemIsEditable);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_P(Grid, EnterInAnEditorDoesNotReachTheWindowsDefaultButton) {
    addRows(3);
    openGrid();
    QDialog window;
    auto* ok = new QPushButton("确定", &window);
    ok->setDefault(true);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid.get());
    layout->addWidget(ok);
    window.show();
    QApplication::processEvents();
    grid->setCurrentIndex(cell(0, "数量"));
    typeInto(0, "数量", "2");
    EXPECT_EQ(stored("菜001", "数量"), "2");
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(window.isVisible());
    grid->setParent(nullptr);  // the fixture owns the grid
}

// The bill grid's way: the window writes the line itself and reads the rows again while the
// editor is still open.
class RequeryingDelegate : public QStyledItemDelegate {
public:
    RequeryingDelegate(TADOConnection* c, TADOQuery* q, TDBGridEh* g) : QStyledItemDelegate(g), c_(c), q_(q), g_(g) {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        g_->syncCursor();
        c_->Execute("update 菜品 set 数量 = :n where id = :id",
                    {{"n", QVariant::fromValue(Currency::fromString(static_cast<QLineEdit*>(editor)->text()))},
                     {"id", q_->FieldByName("id").AsLargeInt()}});
        q_->Requery();
        g_->refresh();
    }

private:
    TADOConnection* c_;
    TADOQuery* q_;
    TDBGridEh* g_;
};

TEST_P(Grid, ARefreshKeepsTheRowByItsKeyOrLandsOnANeighbour) {
    addRows(120);
    openGrid();
    grid->setCurrentIndex(cell(60, "数量"));
    grid->scrollTo(cell(60, "数量"), QAbstractItemView::PositionAtCenter);
    const int top = grid->verticalScrollBar()->value();
    const qint64 key = q.FieldByName("id").AsLargeInt();

    // A row added elsewhere before it: the same row stays current, the view does not jump.
    auto other = connectAgain(db_, "other");
    other->Execute("insert into 菜品 (名称, 单价, 数量) values ('菜000', 1, 1)");
    q.Requery();
    EXPECT_EQ(q.FieldByName("id").AsLargeInt(), key);
    EXPECT_EQ(grid->currentIndex().row(), 61);
    EXPECT_EQ(grid->verticalScrollBar()->value(), top);

    // The row deleted elsewhere: the neighbour that took its place.
    other->Execute("delete from 菜品 where id = :id", {{"id", key}});
    q.Requery();
    EXPECT_EQ(grid->currentIndex().row(), 61);
    EXPECT_EQ(q.FieldByName("名称").AsString(), "菜062");
    EXPECT_EQ(grid->model()->rowCount(), 120);
    other->Close();

    // Rows read again from inside an editor's post: no stray editor, the value shows.
    grid->setItemDelegateForColumn(grid->columnOf("数量"), new RequeryingDelegate(c, &q, grid.get()));
    grid->setCurrentIndex(cell(10, "数量"));
    typeInto(10, "数量", "3");
    EXPECT_EQ(cell(10, "数量").data().toString(), "3");
    EXPECT_EQ(grid->currentIndex().row(), 11);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_P(Grid, DatesAndMoneyShowTheSameTextOnBothEngines) {
    const SqlDialect& d = c->dialect();
    c->Execute("CREATE TABLE \"单据\" (" + d.autoIdDefinition("id") + ", \"日期\" " +
               d.columnType(ColumnKind::DateTime) + ", \"金额\" " + d.columnType(ColumnKind::Money) + ")");
    struct Case {
        const char* label;
        QVariant date, amount;  // as the program binds them
        const char* dateShown;  // in the grid and in a report
        const char* amountShown;
    } cases[] = {
        {"a day", QDate(2026, 12, 18), QVariant::fromValue(Currency::fromString("12.5")), "2026-12-18", "12.5"},
        {"a day as text", QStringLiteral("2026-12-18"), 0, "2026-12-18", "0"},
        {"a day and a time", QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7)), QVariant::fromValue(Currency::fromRaw(1)),
         "2026-12-18 09:05:07", "0.0001"},
        {"a day written as a date-time", QDateTime(QDate(2026, 12, 18), QTime(0, 0)), -3, "2026-12-18", "-3"},
        {"nothing", QVariant(), QVariant(), "", ""},
    };
    for (const Case& k : cases)
        c->Execute("insert into 单据 (日期, 金额) values (:日期, :金额)", {{"日期", k.date}, {"金额", k.amount}});
    q.Connection = c;
    q.setSQL("select 日期, 金额 from 单据 order by id");
    q.Open();
    grid = std::make_unique<TDBGridEh>();
    grid->setColumns({column("日期", "日期"), column("金额", "金额")});
    grid->setDataSet(&q);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case& k = cases[row];
        EXPECT_EQ(grid->model()->data(cell(row, "日期")).toString(), k.dateShown) << k.label;
        EXPECT_EQ(grid->model()->data(cell(row, "金额")).toString(), k.amountShown) << k.label;
        EXPECT_EQ(Report::valueText(q.valueAt(row, 0)), k.dateShown) << k.label;
        EXPECT_EQ(Report::valueText(q.valueAt(row, 1)), k.amountShown) << k.label;
    }
}

// A row being appended shows at the end of the grid from the start, as the current row, with
// the values set so far; cancelling drops it and posting makes it an ordinary row.
TEST_P(Grid, AnAppendedRowShowsBeforeItIsPosted) {
    addRows(2);
    openGrid();
    auto shown = [this](int row, const char* field) { return grid->model()->data(cell(row, field)).toString(); };
    q.Append();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(shown(2, "名称"), "");
    q.FieldByName("名称").setValue("新菜");
    EXPECT_EQ(shown(2, "名称"), "新菜");
    EXPECT_EQ(grid->footerCellText(grid->columnOf("单价")), "0.3");  // not counted before it is posted
    q.Cancel();
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // The begun row's values widen their columns as they are typed, and stay whole once posted.
    const QString longName = QStringLiteral("新菜凉拌木耳加长名称");
    const int nameColumn = grid->columnOf("名称");
    const int wanted = grid->fontMetrics().horizontalAdvance(longName);
    ASSERT_LT(grid->columnWidth(nameColumn), wanted);
    q.Append();
    q.FieldByName("名称").setValue(longName);
    EXPECT_GE(grid->columnWidth(nameColumn), wanted);
    q.FieldByName("单价").setValue(QVariant::fromValue(Currency::fromRaw(5000)));
    q.Post();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(shown(2, "名称"), longName);
    EXPECT_GE(grid->columnWidth(nameColumn), wanted);
    EXPECT_FALSE(shown(2, "id").isEmpty());
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->footerCellText(grid->columnOf("单价")), "0.8");
    q.Append();
    q.Close();  // a closed query shows nothing, the begun row neither
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Grid, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
