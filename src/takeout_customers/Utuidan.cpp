/*
 * Deletes the sales document that the base form shows. The base's act() gets the delete as a
 * function; when it reports success, the lines are loaded again and the takeout list is refreshed.
 */
#include "Utuidan.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

FormRef<Ttuidan> tuidan;

Ttuidan::Ttuidan(QWidget* parent)
    : TSalesDocumentForm(QStringLiteral("退单"), QStringLiteral("退单"),
                         {GridColumn(QStringLiteral("id")), GridColumn(QStringLiteral("产品名称")),
                          GridColumn(QStringLiteral("应付货款")), GridColumn(QStringLiteral("实付货款")),
                          GridColumn(QStringLiteral("客户编号")), GridColumn(QStringLiteral("交款完毕")),
                          GridColumn(QStringLiteral("配送工")), GridColumn(QStringLiteral("已发数量")),
                          GridColumn(QStringLiteral("数量"))},
                         parent) {
    buildUnlessDeferred();
}

void Ttuidan::build() {
    TSalesDocumentForm::build();
    setObjectName(QStringLiteral("tuidan"));
}

void Ttuidan::Button1Click() {
    // The question is part of the action given to act(). On a refusal DeleteSalesDocument is not
    // called and -1 is returned in place of its result.
    const auto confirmedDelete = [](TADOConnection& db, const QString& docNo) {
        return Dialogs::confirm(QStringLiteral("确实要删除此订货单吗？")) ? DeleteSalesDocument(db, docNo) : -1;
    };
    if (!act(confirmedDelete)) return;
    Dialogs::information(QStringLiteral("定单删除完毕！！"));
    try {
        openLines();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Active() is tested first because openLines() may have failed; a closed query counts as
    // having no lines left, and the form closes.
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) Close();
    refreshTakeoutList();
}
