/*
 * Lists the customers who have stayed away for the set number of days. Each showing reads that
 * number again, puts it in the title and derives the cut-off from today's date.
 */
#include "Uweixiaofei_tx.h"

#include "CareParts.h"
#include "Clock.h"
#include "CustomerCare.h"
#include "Dialogs.h"
#include "Udm.h"

FormRef<Tweixiaofei_tx> weixiaofei_tx;

// DM may not exist yet when the form is created; FormShow sets the connection again before the
// query is used.
Tweixiaofei_tx::Tweixiaofei_tx(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void Tweixiaofei_tx::build() {
    setObjectName(QStringLiteral("weixiaofei_tx"));
    setWindowTitle(QStringLiteral("未消费提醒"));
    DBGridEh1 = NewWindowGrid(this, &ADOQuery1, CustomerCare::reminderColumns(), 900, 480);
}

void Tweixiaofei_tx::FormShow() {
    TADOConnection& db = DM->ADOConnection1;
    ADOQuery1.Connection = &db;
    const int days = CustomerCare::readReminders(db).noVisitDays;
    setWindowTitle(QString::number(days) + QStringLiteral("天未消费客户列表"));
    // id is selected in addition to the columns that the grid was built with.
    ADOQuery1.setSQL(
        CustomerCare::noVisitSql(QStringLiteral("id, ") + CustomerCare::reminderColumns().join(QStringLiteral(", "))));
    ADOQuery1.ParamByName(QStringLiteral("截止")) = CustomerCare::noVisitCutOff(Clock::today(), days);
    ADOQuery1.Open();
}
