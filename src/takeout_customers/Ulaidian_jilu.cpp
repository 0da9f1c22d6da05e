/*
 * Lists the logged calls of 来电历史记录表, deletes them singly or all together, and plays the recording
 * that belongs to a row. OpenCallHistory leaves its SQL and parameters in ADOQuery1, so the delete
 * handlers only call Open() on it again to read the list with the filters last used. Playing takes
 * the path text stored in the row, has RecordingFile turn it into a file, and hands that to the
 * player supplied by the Open.mediaPlayer hook.
 */
#include "Ulaidian_jilu.h"

#include "Audio.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Openers.h"
#include "Udm.h"
#include "Ulaidian_luyin.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

FormRef<Tlaidian_jilu> laidian_jilu;

// Both filters are optional and independent. A parameter is set below only when its condition was
// added to the text, so the tests around ParamByName must stay the same as those around `where`.
void OpenCallHistory(TADOQuery& q, TADOConnection& db, const QString& part, const std::optional<CallDays>& days) {
    q.Connection = &db;
    QString sql = QStringLiteral("select * from 来电历史记录表");
    QStringList where;
    if (!part.isEmpty())
        where << QStringLiteral("电话号码 ") + db.dialect().likeOperator() + QStringLiteral(" :模式") +
                     SqlDialect::likeEscape();
    // The upper bound is exclusive and set to the start of the day after `to`, so the whole last
    // day counts. With from 1 March and to 2 March the range runs from 1 March 00:00 up to, but
    // not including, 3 March 00:00, and a call at 23:59 on 2 March is found. If from is later than
    // to, no row matches.
    if (days) where << QStringLiteral("来电日期 >= :sj1 and 来电日期 < :sj2");
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    q.setSQL(sql + QStringLiteral(" order by 编号 desc"));
    // The typed text travels as a parameter and never becomes part of the SQL.
    if (!part.isEmpty()) q.ParamByName(QStringLiteral("模式")) = likeContains(part);
    if (days) {
        q.ParamByName(QStringLiteral("sj1")) = days->from.startOfDay();
        q.ParamByName(QStringLiteral("sj2")) = days->to.addDays(1).startOfDay();
    }
    q.Open();
}

Tlaidian_jilu::Tlaidian_jilu(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tlaidian_jilu::build() {
    setObjectName(QStringLiteral("laidian_jilu"));
    setWindowTitle(QStringLiteral("历史来电记录"));
    auto* group = named(new QGroupBox(QStringLiteral("查询条件"), this), "GroupBox1");
    Edit1 = named(new QLineEdit(group), "Edit1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("来电日期"), group), "CheckBox1");
    dp1 = named(new QDateEdit(group), "dp1");
    dp2 = named(new QDateEdit(group), "dp2");
    for (QDateEdit* d : {dp1, dp2}) {
        d->setDisplayFormat(QLatin1String(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    Button1 = NewButton(group, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(group, QStringLiteral("逐个删除"), "Button2");
    Button3 = NewButton(group, QStringLiteral("全部清空"), "Button3");
    Button4 = NewButton(group, QStringLiteral("播放录音"), "Button4");
    Button5 = NewButton(group, QStringLiteral("停止播放"), "Button5");
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("电话号码"), group));
    row->addWidget(Edit1);
    row->addWidget(CheckBox1);
    row->addWidget(dp1);
    row->addWidget(new QLabel(QStringLiteral("到"), group));
    row->addWidget(dp2);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) row->addWidget(b);
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    QVector<TColumnEh> columns;
    for (const char* f :
         {"电话号码", "联系地址", "来电时间", "客户名称", "客户单位", "职位", "处理结果", "录音文件", "备注"})
        columns << GridColumn(QString::fromUtf8(f));
    DBGridEh1->setColumns(columns);
    DBGridEh1->setDataSet(&ADOQuery1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGridEh1, 1);
    resize(1000, 600);
    connect(Button1, &QPushButton::clicked, this, &Tlaidian_jilu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tlaidian_jilu::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tlaidian_jilu::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tlaidian_jilu::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tlaidian_jilu::Button5Click);
}

// Each showing starts with every call, whatever Edit1 and CheckBox1 hold; the dates are only
// preset for a later search. A DbError is not caught here and goes to whoever shows the window.
void Tlaidian_jilu::FormShow() {
    dp1->setDate(Clock::today());
    dp2->setDate(Clock::today());
    OpenCallHistory(ADOQuery1, DM->ADOConnection1, QString(), std::nullopt);
    DBGridEh1->refresh();
}

void Tlaidian_jilu::Button1Click() {
    std::optional<CallDays> days;
    // The two dates count only while the box is ticked; otherwise `days` stays empty and the
    // search covers all dates.
    if (CheckBox1->isChecked()) days = CallDays{dp1->date(), dp2->date()};
    try {
        OpenCallHistory(ADOQuery1, DM->ADOConnection1, Edit1->text().trimmed(), days);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    DBGridEh1->refresh();
}

void Tlaidian_jilu::Button2Click() {
    // The row to delete is taken from the query's current record, so the query is first brought to
    // the row chosen in the grid.
    DBGridEh1->syncCursor();
    if (ADOQuery1.IsEmpty()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要删除此来电记录吗？"))) return;
    try {
        // Deletes the one row with this 编号. The recording file named in the row stays on disk.
        DM->ADOConnection1.Execute(
            QStringLiteral("delete from 来电历史记录表 where 编号 = :编号"),
            {{QStringLiteral("编号"), ADOQuery1.FieldByName(QStringLiteral("编号")).AsString().toLongLong()}});
        ADOQuery1.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    DBGridEh1->refresh();
}

// Empties the whole table, not just the rows the current search shows. The early return on an
// error keeps the closing success message from appearing.
void Tlaidian_jilu::Button3Click() {
    if (!Dialogs::confirm(QStringLiteral("确实要清空所有来电记录吗？"))) return;
    try {
        DM->ADOConnection1.Execute(QStringLiteral("delete from 来电历史记录表"));
        ADOQuery1.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    DBGridEh1->refresh();
    Dialogs::information(QStringLiteral("所有来电数据清除完毕！！"));
}

void Tlaidian_jilu::Button4Click() {
    DBGridEh1->syncCursor();
    if (ADOQuery1.IsEmpty()) return;
    const QString stored = ADOQuery1.FieldByName(QStringLiteral("录音文件")).AsString().trimmed();
    if (stored.isEmpty()) {
        Dialogs::information(QStringLiteral("该通话没有被录音"));
        return;
    }
    // Only text of the form 录音文件\digits.wav gives a file; anything else comes back empty and is
    // reported as an invalid path. A well-formed path whose file is gone gets its own message
    // below.
    const QString file = RecordingFile(stored);
    if (file.isEmpty()) {
        Dialogs::information(QStringLiteral("录音文件路径无效：") + stored);
        return;
    }
    if (!QFile::exists(file)) {
        Dialogs::information(QStringLiteral("录音文件不存在：") + stored);
        return;
    }
    // The hook may be unset or may return no player; the click then does nothing.
    Audio::Player* player = Open.mediaPlayer ? Open.mediaPlayer() : nullptr;
    if (player) player->play(file);
}

void Tlaidian_jilu::Button5Click() {
    Audio::Player* player = Open.mediaPlayer ? Open.mediaPlayer() : nullptr;
    if (player) player->stop();
}
