#include "Ushouru_lb.h"

TFshouru_lb* Fshouru_lb = nullptr;

TFshouru_lb::TFshouru_lb(QWidget* parent)
    : TLedgerCategories(QStringLiteral("收入类别"), QStringLiteral("收入小类"), QStringLiteral("收入类别设置"),
                        QStringLiteral("收入大类设置"), QStringLiteral("收入小类设置"), parent) {
    setObjectName(QStringLiteral("Fshouru_lb"));
}
