/*
 * Registers the return of a sales document by passing ReturnSalesDocument to the base form's
 * act(), then refreshes the takeout list and closes.
 */
#include "Utuihuo.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QFormLayout>
#include <QLineEdit>

FormRef<Ttuihuo> tuihuo;

Ttuihuo::Ttuihuo(QWidget* parent)
    : TSalesDocumentForm(QStringLiteral("退货"), QStringLiteral("确定"),
                         {GridColumn(QStringLiteral("产品名称")), GridColumn(QStringLiteral("数量"))}, parent) {
    buildUnlessDeferred();
}

void Ttuihuo::build() {
    // The base build comes first: the row for Edit6 is added to its Boxes layout.
    TSalesDocumentForm::build();
    setObjectName(QStringLiteral("tuihuo"));
    Edit6 = named(new QLineEdit(this), "Edit6");
    Edit6->setEnabled(false);
    Boxes->addRow(QStringLiteral("配送费用"), Edit6);
}

void Ttuihuo::Button1Click() {
    if (!act(ReturnSalesDocument)) return;
    Dialogs::information(QStringLiteral("退货登记完毕！！"));
    refreshTakeoutList();
    Close();
}
