// Every window of the program as a cashier first sees it on a 1024x768 screen: made at its
// default size, its grids filled with rows of the longest values their columns hold. No title
// or value is cut, and the columns show whole wherever the screen's width can hold them (the
// window then as wide as the screen, the rest reached by scrolling).
#include "DBGridEh.h"
#include "Harness.h"
#include "ItemListView.h"
#include "Program.h"
#include "TForm.h"
#include "Udm.h"
#include "Ukaidan.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Uxiaoshou2.h"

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
    return top->frameGeometry().width() >= available.width() - 2 || top->width() >= top->maximumWidth();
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
};

}  // namespace

TEST_F(WindowLayout, EveryWindowShowsItsColumnsWhole) {
    ASSERT_EQ(QApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    QList<QWidget*> windows{mainForm};
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TForm*>(top); f && f != loginForm) windows << f;
    ASSERT_GT(windows.size(), 80);
    // A phone-order window is made for each call.
    std::unique_ptr<Txiaoshou2> phoneOrder(TForm::Create<Txiaoshou2>());
    windows << phoneOrder.get();
    int grids = 0;
    for (QWidget* w : windows) {
        if (auto* f = qobject_cast<TForm*>(w)) f->ensureBuilt();
        w->show();
        settle();
        if (!w->isVisible()) continue;  // a window that closes itself without its context
        const QString where = nameOf(w);
        // Nothing of the window is cut: its layout has the room it asks for.
        const QSize least = w->minimumSizeHint();
        const QSize screen = w->screen()->availableGeometry().size() - (w->frameGeometry().size() - w->size());
        EXPECT_GE(w->width(), std::min(least.width(), screen.width())) << where.toStdString();
        EXPECT_GE(w->height(), std::min(least.height(), screen.height())) << where.toStdString();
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
            grid->setDataSet(longRows(grid));
            settle();
            if (!grid->isVisible()) continue;
            ++grids;
            if (qEnvironmentVariableIsSet("LAYOUT_TRACE"))
                qInfo() << where << grid->objectName() << grid->horizontalHeader()->length()
                        << grid->viewport()->width() << w->size();
            QHeaderView* h = grid->horizontalHeader();
            QStyleOptionViewItem option;
            option.initFrom(grid);
            option.font = grid->font();
            option.fontMetrics = grid->fontMetrics();
            for (int c = 0; c < grid->Columns.size(); ++c) {
                if (h->isSectionHidden(c)) continue;
                const QString column = where + u' ' + grid->objectName() + u' ' + grid->Columns[c].FieldName;
                EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << "title cut: " << column.toStdString();
                const QModelIndex index = grid->model()->index(0, c);
                const int value = grid->itemDelegate()->sizeHint(option, index).width();
                if (value <= TDBGridEh::MaxFitWidth) {
                    EXPECT_GE(h->sectionSize(c), value)
                        << "value cut: " << column.toStdString() << " " << index.data().toString().toStdString();
                }
            }
            if (h->length() > grid->viewport()->width()) {
                EXPECT_TRUE(asWideAsTheScreen(grid))
                    << "columns off the edge: " << where.toStdString() << " " << grid->objectName().toStdString()
                    << " columns " << h->length() << " shown " << grid->viewport()->width() << " window " << w->width();
            }
        }
        for (TItemListView* list : w->findChildren<TItemListView*>()) {
            const QString caption = QStringLiteral("凉拌木耳炒山药片-10.2元");
            list->AddItem(caption, {"88888.88", "88888.88", "20261231235959001", "lbmeszsyp", caption, "1"});
            const int text = list->fontMetrics().horizontalAdvance(caption);
            EXPECT_GE(list->ReportView->header()->sectionSize(0), text) << "caption cut: " << where.toStdString();
            EXPECT_GE(list->IconView->gridSize().width(), text) << "icon caption cut: " << where.toStdString();
        }
        w->hide();
    }
    EXPECT_GT(grids, 40);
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
}
