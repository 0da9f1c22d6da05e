/*
 * Takes back the payments of a sales document through the base form's act() and shows beforehand
 * how much was paid.
 */
#include "Utuikuan.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QFormLayout>
#include <QLineEdit>

FormRef<Ttuikuan> tuikuan;

Ttuikuan::Ttuikuan(QWidget* parent)
    : TSalesDocumentForm(QStringLiteral("退款"), QStringLiteral("退款"),
                         {GridColumn(QStringLiteral("产品名称")), GridColumn(QStringLiteral("应付货款")),
                          GridColumn(QStringLiteral("实付货款"))},
                         parent) {
    buildUnlessDeferred();
}

void Ttuikuan::build() {
    TSalesDocumentForm::build();
    setObjectName(QStringLiteral("tuikuan"));
    Edit6 = named(new QLineEdit(this), "Edit6");
    Edit6->setReadOnly(true);
    Boxes->addRow(QStringLiteral("已付货款"), Edit6);
}

void Ttuikuan::FormShow() {
    // The base form's showing runs first, then the paid sum of DocNo is read afresh.
    TSalesDocumentForm::FormShow();
    Edit6->setText(SalesDocumentPaid(DM->ADOConnection1, DocNo).toString());
}

void Ttuikuan::Button1Click() {
    // When act() returns false the form stays open and nothing is refreshed.
    if (!act(RefundSalesDocument)) return;
    Dialogs::information(QStringLiteral("退款登记完毕！！"));
    refreshTakeoutList();
    Close();
}
