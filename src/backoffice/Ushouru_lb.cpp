/*
 * Supplies the shared category form with the income names and titles, then sets its object name
 * after the base build.
 */
#include "Ushouru_lb.h"

FormRef<TFshouru_lb> Fshouru_lb;

TFshouru_lb::TFshouru_lb(QWidget* parent)
    : TLedgerCategories(QStringLiteral("收入类别"), QStringLiteral("收入小类"), QStringLiteral("收入类别设置"),
                        QStringLiteral("收入大类设置"), QStringLiteral("收入小类设置"), parent) {
    buildUnlessDeferred();
}

void TFshouru_lb::build() {
    TLedgerCategories::build();
    setObjectName(QStringLiteral("Fshouru_lb"));
}
