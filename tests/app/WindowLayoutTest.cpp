// Every window of the program as a cashier first sees it on a 1024x768 screen: made at its
// default size, its grids filled with rows of the longest values their columns hold. No title
// or value is cut, and the columns show whole wherever the screen's width can hold them (the
// window then as wide as the screen, the rest reached by scrolling).
#include "DBGridEh.h"
#include "Harness.h"
#include "ItemListView.h"
#include "Program.h"
#include "TForm.h"
#include "Ucaozuoyuan_add.h"
#include "Udm.h"
#include "Uguadan_jiezhang.h"
#include "Uguadan_lianhe_jiezhang.h"
#include "Ujiezhang.h"
#include "Ukaidan.h"
#include "Ulianhe_jiezhang.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Ushujv_guanli.h"
#include "Uxiaoshou2.h"
#include "Uzhangdan_hebin.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using testing_support::DialogRecorder;
using testing_support::ModalScripts;
using testing_support::TempProgramFolder;

namespace {

// The declared type of each column of the databases, by its name ("datetime", "money", ...).
QHash<QString, QString> columnTypes() {
    QHash<QString, QString> types;
    for (const char* path : {":/data/schema/main.schema", ":/data/schema/local.schema"}) {
        QFile f(QString::fromLatin1(path));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (!line.startsWith(QStringLiteral("  "))) continue;
            const QStringList words = line.simplified().split(u' ');
            if (words.size() < 2 || QStringList{"index", "unique", "row"}.contains(words[0])) continue;
            // A name declared with several types takes the one with the longer values.
            if (types.value(words[0]) != QStringLiteral("datetime")) types.insert(words[0], words[1]);
        }
    }
    return types;
}

// The longest value a column of this name holds, as the grids show it.
QString longestValue(const QString& field, const QHash<QString, QString>& types) {
    const QString type = types.value(field);
    if (type == QStringLiteral("datetime")) return QStringLiteral("2026-12-31 23:59:59");
    if (type == QStringLiteral("money")) return QStringLiteral("-88888.88");
    if (type == QStringLiteral("integer") || type == QStringLiteral("autoid")) return QStringLiteral("888888");
    if (type == QStringLiteral("boolean")) return QStringLiteral("true");
    if (type == QStringLiteral("memo")) return QStringLiteral("顾客要求少放辣椒，打包两份，送到楼下大门口");
    if (field.contains(QStringLiteral("电话")) || field.contains(QStringLiteral("手机")))
        return QStringLiteral("0571-88886666-123");
    if (field.endsWith(u'号') || field.contains(QStringLiteral("编号"))) return QStringLiteral("20261231235959001");
    if (type.isEmpty() && (field.contains(QStringLiteral("金额")) || field.contains(QStringLiteral("价")) ||
                           field.contains(QStringLiteral("数量")) || field.contains(QStringLiteral("计"))))
        return QStringLiteral("-88888.88");
    return QStringLiteral("凉拌木耳炒山药片");
}

// Shows every page on the way from `w` up to `top` (tab pages and stacked panels).
void bringForward(QWidget* w, QWidget* top) {
    for (QWidget* p = w; p && p != top; p = p->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
}

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QString nameOf(QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->windowTitle() + u'/' +
           (w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName());
}

// Whether `w`'s window stands as wide as its screen lets it.
bool asWideAsTheScreen(QWidget* w) {
    QWidget* top = w->window();
    if (top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return true;
    const QRect available = top->screen()->availableGeometry();
    // An offscreen window has no frame: it leaves the room a frame's borders would take (4 px a side).
    const int borders = top->frameGeometry() == top->geometry() ? 8 : 0;
    return top->frameGeometry().width() >= available.width() - 2 - borders || top->width() >= top->maximumWidth();
}

class WindowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        scripts.expect<Tlogin>([](Tlogin* w) {
            w->ComboBox1->setEditText("admin");
            w->Edit2->setText("admin");
            w->BitBtn1->click();
        });
        ASSERT_EQ(MainBlock(false), 0);
        ASSERT_NE(DM, nullptr);
        side.OpenSqlite(folder.file("layout.db"));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* grid : top->findChildren<TDBGridEh*>()) grid->setDataSet(nullptr);
        queries.clear();
        side.Close();
        delete loginForm;
        loginForm = nullptr;
        delete mainForm;
        mainForm = nullptr;
        delete DM;
        DM = nullptr;
    }

    // Rows of the longest values of each of the grid's columns.
    TADOQuery* longRows(const TDBGridEh* grid) {
        QStringList select;
        for (const TColumnEh& c : grid->Columns) {
            const QString value = longestValue(c.FieldName, types);
            select << QStringLiteral("'%1' as \"%2\"").arg(value, c.FieldName);
        }
        const QString row = QStringLiteral("select ") + select.join(QStringLiteral(", "));
        auto& q = queries.emplace_back(std::make_unique<TADOQuery>(&side));
        q->setSQL(QStringList{row, row, row}.join(QStringLiteral(" union all ")));
        q->Open();
        return q.get();
    }

    TempProgramFolder folder;
    DialogRecorder dialogs;
    ModalScripts scripts;
    TADOConnection side{QStringLiteral("layout")};
    std::deque<std::unique_ptr<TADOQuery>> queries;
    const QHash<QString, QString> types = columnTypes();
    // The grids measured, by window class and grid name, with the columns they showed.
    QMap<QString, QStringList> measured;

    void check(QWidget* w);
    void seedBills();
};

}  // namespace

// Checks one shown window: its size, its title, and each of its grids filled (with the rows the
// window loaded itself, or else with rows of the longest values). Records the grids measured.
void WindowLayout::check(QWidget* w) {
    const QString where = nameOf(w);
    // Nothing of the window is cut: its layout has the room it asks for.
    const QSize least = w->minimumSizeHint();
    // Offscreen windows have no frame; on a desktop the title bar and borders take their share.
    const QSize frame = w->frameGeometry().size() - w->size();
    const QSize screen = w->screen()->availableGeometry().size() - (frame.isEmpty() ? QSize(8, 32) : frame);
    EXPECT_GE(w->width(), std::min(least.width(), screen.width())) << where.toStdString();
    EXPECT_GE(w->height(), std::min(least.height(), screen.height())) << where.toStdString();
    // Nor does it reach past the screen's edge, where its buttons could not be reached.
    EXPECT_LE(w->width(), screen.width()) << "wider than the screen: " << where.toStdString();
    EXPECT_LE(w->height(), screen.height()) << "taller than the screen: " << where.toStdString();
    // Nor is its title.
    if (qobject_cast<TForm*>(w)) {
        EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(w->windowTitle()) + TForm::TitleButtonsWidth)
            << "title cut: " << where.toStdString();
    }
    // A dialog sized to its fields has no empty space below them.
    if (w->layout() && w->layout()->sizeConstraint() == QLayout::SetFixedSize) {
        EXPECT_EQ(w->size(), w->sizeHint()) << where.toStdString();
    }
    for (TDBGridEh* grid : w->findChildren<TDBGridEh*>()) {
        if (grid->Columns.isEmpty()) continue;
        bringForward(grid, w);
        if (grid->model()->rowCount() == 0) grid->setDataSet(longRows(grid));
        settle();
        if (!grid->isVisible()) continue;
        const QString gridName = QString::fromLatin1(w->metaObject()->className()) + u'/' + grid->objectName();
        QStringList& shown = measured[gridName];
        if (qEnvironmentVariableIsSet("LAYOUT_TRACE"))
            qInfo() << where << grid->objectName() << grid->horizontalHeader()->length() << grid->viewport()->width()
                    << w->size();
        QHeaderView* h = grid->horizontalHeader();
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.font = grid->font();
        option.fontMetrics = grid->fontMetrics();
        for (int c = 0; c < grid->Columns.size(); ++c) {
            if (h->isSectionHidden(c)) continue;
            shown << grid->Columns[c].FieldName;
            const QString column = where + u' ' + grid->objectName() + u' ' + grid->Columns[c].FieldName;
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << "title cut: " << column.toStdString();
            if (grid->FooterRow) {
                EXPECT_GE(h->sectionSize(c),
                          grid->footer()->fontMetrics().horizontalAdvance(grid->footerCellText(c)) + 9)
                    << "footer cut: " << column.toStdString();
            }
            for (int r = 0; r < std::min(grid->model()->rowCount(), 5); ++r) {
                const QModelIndex index = grid->model()->index(r, c);
                const int value = grid->itemDelegate()->sizeHint(option, index).width();
                if (value <= TDBGridEh::MaxFitWidth) {
                    EXPECT_GE(h->sectionSize(c), value)
                        << "value cut: " << column.toStdString() << " " << index.data().toString().toStdString();
                }
            }
        }
        if (h->length() > grid->viewport()->width()) {
            EXPECT_TRUE(asWideAsTheScreen(grid))
                << "columns off the edge: " << where.toStdString() << " " << grid->objectName().toStdString()
                << " columns " << h->length() << " shown " << grid->viewport()->width() << " window " << w->width();
        }
    }
    for (TItemListView* list : w->findChildren<TItemListView*>()) {
        // Emptied, its columns are as wide as their titles and need no scrolling.
        list->setStyle(TItemListView::Style::Report);
        list->Clear();
        settle();
        if (list->isVisible()) {
            QHeaderView* h = list->ReportView->header();
            EXPECT_LE(h->length(), list->ReportView->viewport()->width())
                << "empty list scrolls: " << where.toStdString();
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c)) continue;
                EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << "list title cut: " << where.toStdString();
            }
        }
        const QString caption = QStringLiteral("凉拌木耳炒山药片-10.2元");
        list->AddItem(caption, {"88888.88", "88888.88", "20261231235959001", "lbmeszsyp", caption, "1"});
        const int text = list->fontMetrics().horizontalAdvance(caption);
        EXPECT_GE(list->ReportView->header()->sectionSize(0), text) << "caption cut: " << where.toStdString();
        EXPECT_GE(list->IconView->gridSize().width(), text) << "icon caption cut: " << where.toStdString();
    }
}

// An open bill on tag A1 (two tags in its group, lines with long names, a technician and a
// commission) and a suspended bill G01, for the windows that show a bill.
void WindowLayout::seedBills() {
    TADOConnection& db = DM->ADOConnection1;
    db.Execute(
        "insert into 手牌表 (手牌号, 使用状态, 主牌, 进店时间, 人数, 押金) values "
        "('A1', '占用', 'A1', '2026-12-17 18:00:00', 12, 200), ('A2', '占用', 'A1', '2026-12-17 18:00:00', 2, 0)");
    db.Execute("insert into 服务员列表 (姓名) values ('欧阳晓明')");
    for (const char* tag : {"A1", "A2"})
        db.Execute(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 口味, 单价, 消费数量, 金额, 参与打折, 退菜, 技师, 提成, "
            "库存金额, 消费时间, 新老) values (:t, 'A1', '凉拌木耳炒山药片炖排骨', '少放辣椒', 8888.88, 99, 879999.12, "
            "'是', '否', '欧阳晓明', 888.88, 0, '2026-12-17 18:10:00', '老单')",
            {{"t", QString::fromLatin1(tag)}});
    db.Execute(
        "insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 消费金额, 优惠, 抹零, 打折比率, 应收, 实收, 押金, "
        "时间, 结帐日期, 挂单年份, 挂单月份, 会员姓名, 交班完毕, 交款完毕) values ('G01', 1, '堂食挂单', 'A9', "
        "879999.12, 0, 0, '10', 879999.12, 0, 0, '2026-12-16 12:00:00', '2026-12-16', 2026, 12, '欧阳晓明', '否', "
        ":no)",
        {{"no", false}});
    db.Execute(
        "insert into 消费详细 (流水号, 总流水号, 消费项目, 单价, 消费数量, 金额, 参与打折, 技师, 提成, 消费日期) "
        "values ('G01', 1, '凉拌木耳炒山药片炖排骨', 8888.88, 99, 879999.12, '是', '欧阳晓明', 888.88, "
        "'2026-12-16 12:00:00')");
}

TEST_F(WindowLayout, EveryWindowShowsItsColumnsWhole) {
    ASSERT_EQ(QApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    ShowTechnician = QStringLiteral("显示");
    seedBills();
    QList<QWidget*> windows{mainForm};
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TForm*>(top); f && f != loginForm) windows << f;
    ASSERT_GT(windows.size(), 80);
    // Windows made for each use, given what their caller gives them: a phone call, the bill to
    // settle (open or suspended), its combined tenders, a merge, a backup, a new operator.
    std::unique_ptr<Txiaoshou2> phoneOrder(TForm::Create<Txiaoshou2>());
    auto checkout = std::make_unique<Tjiezhang>();
    checkout->TagNo = QStringLiteral("A1");
    auto combined = std::make_unique<Tlianhe_jiezhang>();
    combined->Checkout = checkout.get();
    combined->Amount = combined->StillToPay = Currency::fromDouble(879999.12);
    auto suspended = std::make_unique<Tguadan_jiezhang>();
    suspended->BillNo = QStringLiteral("G01");
    auto suspendedCombined = std::make_unique<Tguadan_lianhe_jiezhang>();
    suspendedCombined->Bill = suspended.get();
    suspendedCombined->Amount = suspendedCombined->StillToPay = Currency::fromDouble(879999.12);
    auto merge = std::make_unique<Tzhangdan_hebin>();
    auto backup = std::make_unique<Tshujv_guanli>();
    auto operatorAdd = std::make_unique<Tcaozuoyuan_add>();
    for (QWidget* w :
         std::initializer_list<QWidget*>{phoneOrder.get(), checkout.get(), combined.get(), suspended.get(),
                                         suspendedCombined.get(), merge.get(), backup.get(), operatorAdd.get()})
        windows << w;
    QStringList closed;
    for (QWidget* w : windows) {
        if (auto* f = qobject_cast<TForm*>(w)) f->ensureBuilt();
        w->show();
        settle();
        // Every window is checked as it shows: one that closed itself lacked its context here.
        if (!w->isVisible()) {
            closed << nameOf(w);
            continue;
        }
        check(w);
        w->hide();
    }
    EXPECT_TRUE(closed.isEmpty()) << "not checked: " << closed.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(measured.size(), 40);
    // The settling windows were measured on their bill's own lines, with every column shown.
    const struct {
        const char* grid;
        QStringList columns;
    } settling[] = {
        {"Tjiezhang/DBGridEh1", {"消费项目", "单价", "消费数量", "金额", "参与打折", "技师", "提成", "退菜"}},
        {"Tguadan_jiezhang/DBGridEh1", {"消费项目", "单价", "消费数量", "金额", "参与打折", "技师"}},
    };
    for (const auto& s : settling) EXPECT_EQ(measured.value(QString::fromLatin1(s.grid)), s.columns) << s.grid;
    EXPECT_GT(checkout->DBGridEh1->model()->rowCount(), 1);
    EXPECT_EQ(checkout->DBGridEh1->model()->index(0, 0).data().toString(), QStringLiteral("凉拌木耳炒山药片炖排骨"));
    EXPECT_EQ(suspended->DBGridEh1->model()->rowCount(), 1);
    // The table-opening dialog fits its fields, from the floor and from the quick picker alike.
    kaidan->show();
    settle();
    EXPECT_LE(kaidan->height(), kaidan->sizeHint().height()) << "开单 has empty space";
    kaidan->hide();
    // The phone-order window shows the order being taken, eight lines of it and more.
    phoneOrder->show();
    phoneOrder->PageControl1->setCurrentWidget(phoneOrder->TabSheet4);
    settle();
    TDBGridEh* cart = phoneOrder->DBGridEh1;
    const int lines = cart->viewport()->height() / cart->verticalHeader()->defaultSectionSize();
    EXPECT_GE(lines, 8) << "phone order's cart " << cart->viewport()->height() << " in " << phoneOrder->height();
    EXPECT_GE(phoneOrder->ListView2->height(), 8 * cart->verticalHeader()->defaultSectionSize());
    // Its caller's number shows whole in the compact panel.
    const QLineEdit* phone = phoneOrder->Edit9;
    EXPECT_GT(phone->width(), phone->fontMetrics().horizontalAdvance(QStringLiteral("13912345678")) + 8)
        << "phone number cut: " << phone->width();
}
