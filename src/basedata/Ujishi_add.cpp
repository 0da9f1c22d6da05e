/*
 * Runs a modal editor for one row of 计时设置 plus its time band in 计费时间段, with the owner's dataset
 * state deciding between a new row and an existing one. OpenFor keeps the owner, binds the name
 * and free-minutes boxes to its data source and shows the window; FormShow then fills the unbound
 * controls, from defaults or from the stored row. Button1Click validates the controls, writes
 * standard and band together and closes. Closing by either button ends in FormClose, which cancels
 * an edit that is still open. The two tables are linked by the text in 名称, not by an id.
 */
#include "Ujishi_add.h"

#include "BaseDataRules.h"
#include "Currency.h"
#include "Dialogs.h"
#include "EditorParts.h"
#include "FormParts.h"
#include "TimedCharge.h"
#include "Udm.h"
#include "Ujichu_ziliao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FormRef<TFjishi_add> Fjishi_add;

namespace {
// The default band covers the whole day, from 00:00:00 to 24:00:00; the slice default below is in
// minutes.
const QString kDayStart = QStringLiteral("00:00:00");
const QString kDayEnd = QStringLiteral("24:00:00");
const QString kSliceDefault = QStringLiteral("15");
}  // namespace

TFjishi_add::TFjishi_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFjishi_add::build() {
    setObjectName(QStringLiteral("Fjishi_add"));
    setWindowTitle(QStringLiteral("计时费率设置"));
    DBEdit1 = named(new TDBEdit(this), "DBEdit1");
    DBEdit2 = named(new TDBEdit(this), "DBEdit2");
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("名    称"), this), 0, 0);
    head->addWidget(DBEdit1, 0, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("客户进店"), this), 1, 0);
    head->addWidget(DBEdit2, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("分钟内按0元收取"), this), 1, 2);

    auto* method = named(new QGroupBox(QStringLiteral("不足一个计费单位的部分"), this), "GroupBox1");
    // The three radio buttons share this group box as parent, so Qt makes them mutually exclusive:
    // checking one in FormShow is enough to clear the others.
    RadioButton1 = named(new QRadioButton(QStringLiteral("按一个计费单位计费"), method), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("不足半个小时不收，过半个小时按一个计费单位计费"), method),
                         "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("按时间片"), method), "RadioButton3");
    Edit1 = named(new QLineEdit(method), "Edit1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("不足半小时的按半小时收取"), method), "CheckBox1");
    auto* ml = new QVBoxLayout(method);
    ml->addWidget(RadioButton1);
    ml->addWidget(RadioButton2);
    auto* slices = new QHBoxLayout;
    slices->addWidget(RadioButton3);
    slices->addWidget(Edit1);
    slices->addWidget(new QLabel(QStringLiteral("分钟计费一次"), method));
    slices->addWidget(CheckBox1);
    ml->addLayout(slices);

    auto* band = named(new QGroupBox(QStringLiteral("计费时间段"), this), "GroupBox2");
    ComboBox1 = named(new QComboBox(band), "ComboBox1");
    ComboBox2 = named(new QComboBox(band), "ComboBox2");
    // Both boxes must be editable. The list stops at 23:00:00, and setCurrentText on a
    // non-editable box ignores text that is not in the list, so the default end of 24:00:00 or a
    // stored 08:30:00 would not appear.
    ComboBox1->setEditable(true);
    ComboBox2->setEditable(true);
    for (int h = 0; h < 24; ++h) {
        ComboBox1->addItem(QString::asprintf("%02d:00:00", h));
        ComboBox2->addItem(QString::asprintf("%02d:00:00", h));
    }
    Edit2 = named(new QLineEdit(band), "Edit2");
    auto* bl = new QHBoxLayout(band);
    bl->addWidget(ComboBox1);
    bl->addWidget(new QLabel(QStringLiteral("至"), band));
    bl->addWidget(ComboBox2);
    bl->addWidget(Edit2);
    bl->addWidget(new QLabel(QStringLiteral("元/小时"), band));

    auto* fields = new QGridLayout;
    fields->addLayout(head, 0, 0);
    fields->addWidget(method, 1, 0);
    fields->addWidget(band, 2, 0);
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    Button2->setText(QStringLiteral("关闭"));
    connect(Button1, &QPushButton::clicked, this, &TFjishi_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFjishi_add::Button2Click);
}

// The owner's standards dataset has to be in append or edit state before this call, because
// Button1Click does nothing in Browse state. owner_ is set before ShowModal since FormShow and the
// button handlers read it.
void TFjishi_add::OpenFor(Tjichu_ziliao* owner) {
    owner_ = owner;
    DBEdit1->setDataSource(&owner->DataSourceStandards, QStringLiteral("名称"));
    DBEdit2->setDataSource(&owner->DataSourceStandards, QStringLiteral("多少分钟内特殊价格"));
    ShowModal();
}

void TFjishi_add::FormShow() {
    // A new standard starts from the defaults, never from the previous standard's values.
    RadioButton1->setChecked(true);
    Edit1->setText(kSliceDefault);
    CheckBox1->setChecked(true);
    ComboBox1->setCurrentText(kDayStart);
    ComboBox2->setCurrentText(kDayEnd);
    Edit2->clear();
    if (!owner_) return;
    TADOQuery& st = owner_->ADOQueryStandards;
    // An appended row has nothing stored to load, so the defaults set above stay. Only an existing
    // row goes on to read its method and band.
    if (st.state() != TADOQuery::State::Edit) return;
    const QString method = st.FieldByName(QStringLiteral("不足计费单位的计算方法")).AsString();
    // Any other stored method, an empty one included, leaves RadioButton1 checked from the
    // defaults.
    if (method == kChargeHalfHour) RadioButton2->setChecked(true);
    if (method == kChargeSlices) {
        RadioButton3->setChecked(true);
        Edit1->setText(st.FieldByName(QStringLiteral("计费时间片")).AsString());
        CheckBox1->setChecked(st.FieldByName(QStringLiteral("不足半小时按半小时收取")).AsString() ==
                              QStringLiteral("是"));
    }
    TADOQuery q(&DM->ADOConnection1);
    // Only the band with the lowest id is shown if a name has several. With no band the whole-day
    // default and the empty price remain.
    q.setSQL(QStringLiteral("select * from 计费时间段 where 名称 = :名称 order by id"));
    q.ParamByName(QStringLiteral("名称")) = st.FieldByName(QStringLiteral("名称")).AsString();
    q.Open();
    if (!q.IsEmpty()) {
        ComboBox1->setCurrentText(q.FieldByName(QStringLiteral("开始时间")).AsString());
        ComboBox2->setCurrentText(q.FieldByName(QStringLiteral("结束时间")).AsString());
        Edit2->setText(q.FieldByName(QStringLiteral("单价")).AsString());
    }
}

void TFjishi_add::Button1Click() {
    if (!owner_) return;
    TADOQuery& st = owner_->ADOQueryStandards;
    if (st.state() == TADOQuery::State::Browse) return;
    TADOConnection& db = DM->ADOConnection1;
    const QString name = DBEdit1->text().trimmed();
    const QString freeMinutes = DBEdit2->text().trimmed();
    const QString start = ComboBox1->currentText().trimmed();
    const QString end = ComboBox2->currentText().trimmed();
    const auto price = Currency::parse(Edit2->text().trimmed());
    // The id keeps the duplicate-name check from counting the row being edited. Saving row 7 under
    // its own name counts 0 and passes; a name held by row 9 counts 1 and is refused. A new row
    // uses 0, which excludes nothing as long as stored ids are positive.
    const qint64 id = st.state() == TADOQuery::State::Edit ? st.FieldByName(QStringLiteral("id")).AsLargeInt() : 0;

    // Everything is checked before anything is written.
    const bool checked = BaseData::Passes([&]() {
        if (name.isEmpty()) return QStringLiteral("名称不能为空！！");
        if (!freeMinutes.isEmpty() && !BaseData::IsInteger(freeMinutes)) return QStringLiteral("分钟数请填写整数");
        if (RadioButton3->isChecked() && (!BaseData::IsInteger(Edit1->text()) || Edit1->text().toInt() <= 0))
            return QStringLiteral("时间片请填写正整数");
        // The flag differs between the two calls because the end of a band may need a value such
        // as the default 24:00:00, which is no ordinary time of day.
        if (!BaseData::IsTimeOfDay(start, false) || !BaseData::IsTimeOfDay(end, true))
            return QStringLiteral("时间请按 hh:mm:ss 填写");
        if (!price) return QStringLiteral("单价请填写数字");
        if (db.Scalar(QStringLiteral("select count(*) from 计时设置 where 名称 = :n and id <> :id"),
                      {{QStringLiteral("n"), name}, {QStringLiteral("id"), id}})
                .toInt() > 0)
            return QStringLiteral("该计时标准已经存在！！");
        return QString();
    });
    if (!checked) return;

    const bool posted = BaseData::PostInTransaction(db, st, [&]() {
        // The trimmed name goes into the standard and into its band below, so FormShow's lookup by
        // 名称 finds the band again.
        st.FieldByName(QStringLiteral("名称")).setValue(name);
        // An empty box is stored as null, while a typed 0 is stored as the number 0.
        st.FieldByName(QStringLiteral("多少分钟内特殊价格"))
            .setValue(freeMinutes.isEmpty() ? QVariant() : freeMinutes.toInt());
        if (RadioButton1->isChecked())
            st.FieldByName(QStringLiteral("不足计费单位的计算方法")).setValue(kChargeOneUnit);
        if (RadioButton2->isChecked())
            st.FieldByName(QStringLiteral("不足计费单位的计算方法")).setValue(kChargeHalfHour);
        // The slice columns are written only for this method. With the other two they keep their
        // earlier values, which FormShow ignores because it reads them only when the method is
        // kChargeSlices.
        if (RadioButton3->isChecked()) {
            st.FieldByName(QStringLiteral("不足计费单位的计算方法")).setValue(kChargeSlices);
            st.FieldByName(QStringLiteral("计费时间片")).setValue(Edit1->text().trimmed().toInt());
            st.FieldByName(QStringLiteral("第一个计费单位按全额收取")).setValue(QStringLiteral("否"));
            st.FieldByName(QStringLiteral("不足半小时按半小时收取"))
                .setValue(CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
        }
        // The delete must come before the insert, or it would remove the new band too. Together
        // they leave exactly one band under this name.
        db.Execute(QStringLiteral("delete from 计费时间段 where 名称 = :名称"), {{QStringLiteral("名称"), name}});
        db.Execute(QStringLiteral(
                       "insert into 计费时间段 (名称, 开始时间, 结束时间, 单价) values (:名称, :开始, :结束, :单价)"),
                   {{QStringLiteral("名称"), name},
                    {QStringLiteral("开始"), start},
                    {QStringLiteral("结束"), end},
                    {QStringLiteral("单价"), QVariant::fromValue(*price)}});
        return QString();
    });
    // After a failed write the window stays open with the typed values, so the user can try again.
    if (!posted) return;
    owner_->DataSourceStandards.DataChange();
    setModalResult(mrOk);
    Close();
}

void TFjishi_add::Button2Click() { Close(); }

void TFjishi_add::FormClose() {
    // Whatever 确定 has not posted is dropped.
    if (owner_ && owner_->DataSourceStandards.Editing()) owner_->DataSourceStandards.Cancel();
}
