/*
 * Edits the birthday and no-visit reminders, each a flag with a number of days. FormShow loads the
 * stored values through CustomerCare, and 确定 writes the flags and days back together. The label
 * and day box of a reminder are visible only while its check box is ticked, but a hidden box keeps
 * its number.
 */
#include "Utixing_shezhi.h"

#include "CustomerCare.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

FormRef<Ttixing_shezhi> tixing_shezhi;

namespace {
// The days boxes take what the columns and the lists can use.
constexpr int kMaxDays = 99999;
}  // namespace

Ttixing_shezhi::Ttixing_shezhi(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Ttixing_shezhi::build() {
    setObjectName(QStringLiteral("tixing_shezhi"));
    setWindowTitle(QStringLiteral("登陆后提醒设置"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("生日提醒"), this), "CheckBox1");
    Label1 = named(new QLabel(QStringLiteral("提前"), this), "Label1");
    SpinEdit1 = named(new QSpinBox(this), "SpinEdit1");
    Label2 = named(new QLabel(QStringLiteral("天提醒"), this), "Label2");
    CheckBox2 = named(new QCheckBox(QStringLiteral("未消费提醒"), this), "CheckBox2");
    Label3 = named(new QLabel(QStringLiteral("未消费"), this), "Label3");
    SpinEdit2 = named(new QSpinBox(this), "SpinEdit2");
    Label4 = named(new QLabel(QStringLiteral("天以上提醒"), this), "Label4");
    // The range must be set before FormShow loads the days. A QSpinBox stops at 99 by default, so
    // a stored 120 would show as 99 and 确定 would then save 99.
    for (QSpinBox* s : {SpinEdit1, SpinEdit2}) s->setRange(0, kMaxDays);
    auto* grid = new QGridLayout;
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(SpinEdit1, 0, 2);
    grid->addWidget(Label2, 0, 3);
    grid->addWidget(CheckBox2, 1, 0);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(SpinEdit2, 1, 2);
    grid->addWidget(Label4, 1, 3);
    // Button1 and Button2 get their values in this call, so the lines below that use them must
    // come after it.
    FormParts::fieldsOverOkCancel(this, grid, Button1, Button2);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    connect(CheckBox1, &QCheckBox::clicked, this, &Ttixing_shezhi::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &Ttixing_shezhi::CheckBox2Click);
    connect(Button1, &QPushButton::clicked, this, &Ttixing_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Ttixing_shezhi::Button2Click);
}

void Ttixing_shezhi::FormShow() {
    CustomerCare::ReminderSettings s;
    s = CustomerCare::readReminders(DM->ADOConnection1);
    CheckBox1->setChecked(s.birthday);
    CheckBox2->setChecked(s.noVisit);
    // The stored days also fill a hidden box: 确定 writes both boxes, and the lists use the days
    // whatever the flags say.
    SpinEdit1->setValue(s.birthdayDays);
    SpinEdit2->setValue(s.noVisitDays);
    // The handlers are connected to clicked, which setChecked() does not emit. Calling them here
    // makes the visible boxes fit the loaded flags.
    CheckBox1Click();
    CheckBox2Click();
}

// Hides or shows the birthday row without touching its value, so unticking and ticking again
// brings back the same number of days.
void Ttixing_shezhi::CheckBox1Click() {
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(SpinEdit1), static_cast<QWidget*>(Label2)})
        w->setVisible(CheckBox1->isChecked());
}

void Ttixing_shezhi::CheckBox2Click() {
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(SpinEdit2), static_cast<QWidget*>(Label4)})
        w->setVisible(CheckBox2->isChecked());
}

// Writes both reminders at once, including the days of an unticked one. If the write fails, the
// error is shown, the success message is skipped and the entries stay in the boxes.
void Ttixing_shezhi::Button1Click() {
    CustomerCare::ReminderSettings s;
    s.birthday = CheckBox1->isChecked();
    s.birthdayDays = SpinEdit1->value();
    s.noVisit = CheckBox2->isChecked();
    s.noVisitDays = SpinEdit2->value();
    try {
        CustomerCare::writeReminders(DM->ADOConnection1, s);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("提醒设置完毕！！"));
}

void Ttixing_shezhi::Button2Click() { Close(); }
