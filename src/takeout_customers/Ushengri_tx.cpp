/*
 * Reads all customers in order of id, then narrows the grid to those whose birthday falls due. The
 * number of days comes from the stored reminder settings and is read at each showing.
 */
#include "Ushengri_tx.h"

#include "CareParts.h"
#include "Clock.h"
#include "CustomerCare.h"
#include "Dialogs.h"
#include "Udm.h"

#include <utility>

FormRef<Tshengri_tixing> shengri_tixing;

Tshengri_tixing::Tshengri_tixing(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void Tshengri_tixing::build() {
    setObjectName(QStringLiteral("shengri_tixing"));
    setWindowTitle(QStringLiteral("生日提醒"));
    DBGridEh1 = NewWindowGrid(this, &ADOQuery1, CustomerCare::reminderColumns(), 900, 480);
}

void Tshengri_tixing::FormShow() {
    TADOConnection& db = DM->ADOConnection1;
    ADOQuery1.Connection = &db;
    const int days = CustomerCare::readReminders(db).birthdayDays;
    ADOQuery1.setSQL(QStringLiteral("select id, ") + CustomerCare::reminderColumns().join(QStringLiteral(", ")) +
                     QStringLiteral(" from 会员卡表 order by id"));
    // The grid shows the listed rows only, not every customer read on the way.
    std::function<void()> refresh = std::exchange(ADOQuery1.onChanged, nullptr);
    try {
        ADOQuery1.Open();
        // The selection is made here in code, not in the SQL, so the query has to be open with
        // every row before showRows cuts it down.
        ADOQuery1.showRows(CustomerCare::birthdaysDue(ADOQuery1, Clock::today(), days));
    } catch (const DbError&) {
        // The callback is put back on the error path too; otherwise the grid would miss later
        // changes of the query.
        ADOQuery1.onChanged = refresh;
        throw;
    }
    ADOQuery1.onChanged = refresh;
    DBGridEh1->refresh();
}
