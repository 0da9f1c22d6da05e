/*
 * Lists the reservations in 预定信息, filtered by tag, by date range or both, and deletes the one
 * chosen. OpenFor presets the filters and runs Button1Click, which builds the SQL from the ticked
 * boxes and reopens ADOQuery1, the dataset behind the grid. Each query run and each move to
 * another row ends in showNote, which copies that row's 备注 into Memo1. Button2Click deletes the
 * current row, refreshes the floor and runs the query again.
 */
#include "Uyuding_xinxi.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFyuding_xinxi> Fyuding_xinxi;

TFyuding_xinxi::TFyuding_xinxi(QWidget* parent) : TForm(parent), ADOQuery1(&DM->ADOConnection1) {
    buildUnlessDeferred();
}

void TFyuding_xinxi::build() {
    setObjectName(QStringLiteral("Fyuding_xinxi"));
    setWindowTitle(QStringLiteral("预定信息查看"));
    cb1 = named(new QCheckBox(QStringLiteral("餐台号"), this), "cb1");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    cb2 = named(new QCheckBox(QStringLiteral("预定日期"), this), "cb2");
    dp1 = named(new QDateEdit(this), "dp1");
    dp2 = named(new QDateEdit(this), "dp2");
    for (QDateEdit* d : {dp1, dp2}) {
        d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消预定"), "Button2");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every column of the reservation, wide enough for a slot text and a date with its time.
    QVector<TColumnEh> columns;
    const std::pair<const char*, int> fields[] = {
        {"id", 50},   {"手牌号", 80},    {"预定日期", 150}, {"时间段", 170}, {"宾客姓名", 90}, {"宾客电话", 110},
        {"人数", 50}, {"预抵时间", 150}, {"保留时间", 150}, {"备注", 120},   {"作废", 50}};
    for (const auto& [field, width] : fields) {
        columns.append(GridColumn(QString::fromUtf8(field)));
        columns.last().Width = width;
    }
    DBGridEh1->setColumns(columns);
    DBGridEh1->setDataSet(&ADOQuery1);
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(80);

    auto* filters = new QHBoxLayout;
    filters->addWidget(cb1);
    filters->addWidget(ComboBox1);
    filters->addWidget(cb2);
    filters->addWidget(new QLabel(QStringLiteral("从"), this));
    filters->addWidget(dp1);
    filters->addWidget(new QLabel(QStringLiteral("到"), this));
    filters->addWidget(dp2);
    filters->addWidget(Button1);
    filters->addWidget(Button2);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1);
    layout->addWidget(new QLabel(QStringLiteral("备注信息"), this));
    layout->addWidget(Memo1);
    resize(900, 460);
    connect(Button1, &QPushButton::clicked, this, &TFyuding_xinxi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFyuding_xinxi::Button2Click);
    // currentRowChanged fires for mouse and keyboard moves alike, so the note follows both.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showNote(); });
}

// Exactly one filter starts ticked: a tag searches that tag on all dates, an empty tag lists
// today's reservations for all tags. The dates are set in both cases, so ticking cb2 later starts
// from today.
void TFyuding_xinxi::OpenFor(const QString& tag) {
    dp1->setDate(Clock::today());
    dp2->setDate(Clock::today());
    cb1->setChecked(!tag.isEmpty());
    cb2->setChecked(tag.isEmpty());
    ComboBox1->setEditText(tag);
    Button1Click();
    ShowModal();
}

void TFyuding_xinxi::Button1Click() {
    // The condition that is always true lets each filter append its own " and ...", whichever of
    // them are ticked.
    QString sql = QStringLiteral("select * from 预定信息 where 1 = 1");
    if (cb1->isChecked()) sql += QStringLiteral(" and 手牌号 = :手牌号");
    // Both end days count, whatever time of day a row carries.
    if (cb2->isChecked()) sql += QStringLiteral(" and 预定日期 >= :从 and 预定日期 < :到");
    sql += QStringLiteral(" order by 预定日期, id");
    try {
        ADOQuery1.setSQL(sql);
        // The parameters are set under the same checkbox tests that added their placeholders
        // above; the two sets of tests must stay in step.
        if (cb1->isChecked()) ADOQuery1.ParamByName(QStringLiteral("手牌号")) = ComboBox1->currentText().trimmed();
        if (cb2->isChecked()) {
            ADOQuery1.ParamByName(QStringLiteral("从")) = dp1->date().startOfDay();
            // The upper bound is the start of the day after dp2 and is excluded. With both dates
            // on 3 May the range runs from 3 May 00:00 up to, not including, 4 May 00:00, so a row
            // at 23:59 is found.
            ADOQuery1.ParamByName(QStringLiteral("到")) = dp2->date().addDays(1).startOfDay();
        }
        ADOQuery1.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    DBGridEh1->refresh();
    showNote();
}

void TFyuding_xinxi::showNote() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) {
        Memo1->clear();
        return;
    }
    // The dataset is brought to the grid's row before the field is read; otherwise the note could
    // belong to another reservation.
    DBGridEh1->syncCursor();
    Memo1->setPlainText(ADOQuery1.FieldByName(QStringLiteral("备注")).AsString());
}

void TFyuding_xinxi::Button2Click() {
    if (!Dialogs::confirm(QStringLiteral("确实要取消预定信息吗？"))) return;
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    DBGridEh1->syncCursor();
    try {
        // The row is removed from the table, not marked in 作废, and is addressed by id because one
        // tag can have several reservations.
        DM->ADOConnection1.Execute(QStringLiteral("delete from 预定信息 where id = :id"),
                                   {{QStringLiteral("id"), ADOQuery1.FieldByName(QStringLiteral("id")).Value()}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    RefreshFloor();
    // The filter fields are read as they stand now, so a filter changed since the last query also
    // takes effect here.
    Button1Click();
}
