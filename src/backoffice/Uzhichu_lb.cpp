/*
 * A shared ledger category window set up for expenses: the constructor supplies five captions, and
 * build adds the object name after the base has built.
 */
#include "Uzhichu_lb.h"

FormRef<TFzhichu_lb> Fzhichu_lb;

TFzhichu_lb::TFzhichu_lb(QWidget* parent)
    : TLedgerCategories(QStringLiteral("支出类别"), QStringLiteral("支出小类"), QStringLiteral("支出类别设置"),
                        QStringLiteral("支出类别设置"), QStringLiteral("支出小类设置"), parent) {
    buildUnlessDeferred();
}

void TFzhichu_lb::build() {
    TLedgerCategories::build();
    setObjectName(QStringLiteral("Fzhichu_lb"));
}
