/*
 * Finds unpaid orders in 消费主表, shows them as rows that can be ticked, and passes the ticked ones
 * to PayTakeoutBatch in one call. The rows of ListView1 are the working state: counting and paying
 * both read order numbers and amounts back from the cell texts. A tick by the user reaches Recount
 * through itemChanged, while code that changes many rows blocks that signal and sets the count
 * line itself. After a payment the search runs again, so the list shows what is still unpaid.
 */
#include "Ushoukuan_chengpi.h"

#include "Clock.h"
#include "Currency.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "TakeoutPayments.h"
#include "Udm.h"
#include "Ukuaican_waimai.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FormRef<TFshoukuan_chengpi> Fshoukuan_chengpi;

namespace {

// The order here must match the header labels in build() and the fields array in Button1Click.
// NoColumn is column 0 and holds the check box as well as 流水号. HourColumn ends the loops over the
// columns, so a column added after it must take its place there.
enum Column { NoColumn = 0, TimeColumn, NameColumn, PhoneColumn, AddressColumn, DueColumn, DateColumn, HourColumn };

QString countLine(int n, Currency total) {
    return QStringLiteral("共%1份订单，总金额：%2元").arg(n).arg(total.toString());
}

}  // namespace

TFshoukuan_chengpi::TFshoukuan_chengpi(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFshoukuan_chengpi::build() {
    setObjectName(QStringLiteral("Fshoukuan_chengpi"));
    setWindowTitle(QStringLiteral("成批收款"));
    auto* query = new QGroupBox(QStringLiteral("查询"), this);
    CheckBox1 = named(new QCheckBox(QStringLiteral("订餐时间"), query), "CheckBox1");
    dp1 = named(new QDateEdit(query), "dp1");
    dp2 = named(new QDateEdit(query), "dp2");
    for (QDateEdit* d : {dp1, dp2}) {
        d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    CheckBox2 = named(new QCheckBox(QStringLiteral("地址模糊查询"), query), "CheckBox2");
    Edit1 = named(new QLineEdit(query), "Edit1");
    Button1 = NewButton(query, QStringLiteral("查询未收款"), "Button1");
    auto* q = new QHBoxLayout(query);
    q->addWidget(CheckBox1);
    q->addWidget(dp1);
    q->addWidget(new QLabel(QStringLiteral("到"), query));
    q->addWidget(dp2);
    q->addWidget(CheckBox2);
    q->addWidget(Edit1, 1);
    q->addWidget(Button1);

    ListView1 = named(new QTreeWidget(this), "ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("流水号"), QStringLiteral("时间"), QStringLiteral("客户姓名"),
                                QStringLiteral("电话"), QStringLiteral("地址"), QStringLiteral("应收"),
                                QStringLiteral("送餐日期"), QStringLiteral("送餐时间")});

    auto* actions = new QGroupBox(this);
    Label1 = named(new QLabel(actions), "Label1");
    CheckBox3 = named(new QCheckBox(QStringLiteral("全部选中"), actions), "CheckBox3");
    Button2 = NewButton(actions, QStringLiteral("收款"), "Button2");
    Button3 = NewButton(actions, QStringLiteral("退出"), "Button3");
    auto* a = new QHBoxLayout(actions);
    a->addWidget(Label1, 1);
    a->addWidget(CheckBox3);
    a->addWidget(Button2);
    a->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(query);
    layout->addWidget(ListView1, 1);
    layout->addWidget(actions);
    setWindowState(Qt::WindowMaximized);
    resize(1000, 640);

    connect(Button1, &QPushButton::clicked, this, &TFshoukuan_chengpi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFshoukuan_chengpi::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFshoukuan_chengpi::Button3Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TFshoukuan_chengpi::CheckBox3Click);
    // itemChanged reports text changes as well as ticks. The check box is in column 0, so changes
    // in other columns cannot alter the count and are ignored.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == NoColumn) Recount();
    });
    // Reset writes to the list, the check box and the label, so it has to follow their creation.
    Reset();
}

void TFshoukuan_chengpi::Reset() {
    ListView1->clear();
    // setChecked() emits toggled but not clicked, so CheckBox3Click does not run from here.
    CheckBox3->setChecked(false);
    Label1->setText(countLine(0, Currency()));
}

// Presets the day filter to today without searching: rows appear when Button1Click runs. The
// address filter is left as it was.
void TFshoukuan_chengpi::FormShow() {
    CheckBox1->setChecked(true);
    dp1->setDate(Clock::today());
    dp2->setDate(Clock::today());
}

// Builds the condition from the ticked filters. A parameter is set under the same check box that
// added its condition, so a new filter needs both parts.
void TFshoukuan_chengpi::Button1Click() {
    try {
        TADOConnection& db = DM->ADOConnection1;
        TADOQuery q(&db);
        QString sql = QStringLiteral(
            "select 流水号, 时间, 会员姓名, 电话, 地址, 应收, 送餐日期, 送餐时间 from 消费主表 where 交款完毕 = :未付");
        if (CheckBox1->isChecked()) sql += QStringLiteral(" and 送餐日期 >= :从 and 送餐日期 < :到");
        if (CheckBox2->isChecked())
            sql += QStringLiteral(" and 地址 ") + db.dialect().likeOperator() + QStringLiteral(" :地址") +
                   SqlDialect::likeEscape();
        q.setSQL(sql + QStringLiteral(" order by id"));
        q.ParamByName(QStringLiteral("未付")) = false;
        if (CheckBox1->isChecked()) {
            q.ParamByName(QStringLiteral("从")) = dp1->date();
            // dp2 is the last day included. For the 1st to the 3rd, 到 becomes the 4th, and the <
            // in the condition keeps orders at any time on the 3rd.
            q.ParamByName(QStringLiteral("到")) = dp2->date().addDays(1);
        }
        if (CheckBox2->isChecked()) q.ParamByName(QStringLiteral("地址")) = likeContains(Edit1->text());
        q.Open();
        // Without the block, setting the tick and the text of column 0 would run Recount over the
        // list for each new row. It lasts to the end of the try block.
        const QSignalBlocker quiet(ListView1);
        ListView1->clear();
        for (q.First(); !q.Eof(); q.Next()) {
            auto* item = new QTreeWidgetItem(ListView1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(NoColumn, Qt::Unchecked);
            const char* fields[] = {"流水号", "时间", "会员姓名", "电话", "地址", "应收", "送餐日期", "送餐时间"};
            for (int c = 0; c <= HourColumn; ++c) {
                TField f = q.FieldByName(QString::fromUtf8(fields[c]));
                // Recount and Button2Click turn this text back into an amount with
                // Currency::fromString, so it is written with Currency's own toString.
                QString text = c == DueColumn ? f.AsCurrency().toString() : f.AsString();
                if (c == DateColumn) text = text.left(10);
                item->setText(c, text);
            }
        }
        // Order numbers and times are read whole, not cut to the default column width.
        for (int c = 0; c <= HourColumn; ++c) ListView1->resizeColumnToContents(c);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    CheckBox3->setChecked(false);
    Label1->setText(countLine(0, Currency()));
}

// Sums the ticked rows from their cell texts. With ticked rows of 20 and 35 and an unticked one of
// 10, n is 2 and the total 55.
void TFshoukuan_chengpi::Recount() {
    int n = 0;
    Currency total;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->checkState(NoColumn) != Qt::Checked) continue;
        ++n;
        total += Currency::fromString(item->text(DueColumn));
    }
    Label1->setText(countLine(n, total));
}

void TFshoukuan_chengpi::CheckBox3Click() {
    {
        // One click on 全部选中 would otherwise recount once per changed row. The inner braces end the
        // block before the single Recount below.
        const QSignalBlocker quiet(ListView1);
        const Qt::CheckState state = CheckBox3->isChecked() ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            ListView1->topLevelItem(i)->setCheckState(NoColumn, state);
    }
    Recount();
}

// Each ticked order goes out with the amount shown to the user. The returned numbers are the
// orders that were not paid, and the closing message lists them. On a DbError the method returns
// early and leaves rows and ticks as they were.
void TFshoukuan_chengpi::Button2Click() {
    QList<BatchOrder> orders;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->checkState(NoColumn) == Qt::Checked)
            orders << BatchOrder{item->text(NoColumn), Currency::fromString(item->text(DueColumn))};
    }
    QStringList skipped;
    try {
        skipped = PayTakeoutBatch(DM->ADOConnection1, orders);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    QString done = QStringLiteral("成批收款完毕");
    if (!skipped.isEmpty())
        done += QStringLiteral("\n以下订单已被收款、修改或删除，没有收款：") + skipped.join(QStringLiteral("，"));
    Dialogs::information(done);
    // The same filters run again: paid orders drop out, skipped ones that are still unpaid come
    // back with their stored amounts, and the ticks are cleared.
    Button1Click();
    if (Fkuaican_waimai) Fkuaican_waimai->refreshAfterAction();
}

void TFshoukuan_chengpi::Button3Click() { Close(); }
