/*
 * Dispatches a sales document to the chosen delivery person. FormShow refills the staff list and
 * the note of earlier delivery people. Button1Click hands the dispatch to the base class's act(),
 * then reloads the lines and the takeout list.
 */
#include "Ufahuo.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

FormRef<Tfahuo> fahuo;

Tfahuo::Tfahuo(QWidget* parent)
    : TSalesDocumentForm(QStringLiteral("发货"), QStringLiteral("确定"),
                         {GridColumn(QStringLiteral("产品名称")), GridColumn(QStringLiteral("数量"))}, parent) {
    buildUnlessDeferred();
}

void Tfahuo::build() {
    TSalesDocumentForm::build();
    setObjectName(QStringLiteral("fahuo"));
}

void Tfahuo::FormShow() {
    TSalesDocumentForm::FormShow();
    TADOConnection& db = DM->ADOConnection1;
    // clear() also drops the chosen text, so it is kept here and set again after the refill.
    const QString shown = ComboBox1->currentText();
    ComboBox1->clear();
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 姓名 from 服务员列表 order by id"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ComboBox1->addItem(q.FieldByName(QStringLiteral("姓名")).AsString());
    ComboBox1->setCurrentText(shown);
    Memo1->setPlainText(EarlierDeliveryStaff(db, Edit1->text()));
}

void Tfahuo::Button1Click() {
    const QString person = ComboBox1->currentText().trimmed();
    if (person.isEmpty()) {
        Dialogs::information(QStringLiteral("送餐员不能为空"));
        return;
    }
    // A false result stops here: no success message, no reload, and the window stays open.
    if (!act([&person](TADOConnection& db, const QString& docNo) { return DispatchSalesDocument(db, docNo, person); }))
        return;
    Dialogs::information(QStringLiteral("发货登记完毕！！"));
    try {
        openLines(true);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // The window stays open only while the reloaded query is active and still has rows.
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) Close();
    refreshTakeoutList();
}
