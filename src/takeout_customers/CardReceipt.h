#pragma once
// The member-card receipt, printed after a card issue and after a top-up.
#include <QString>
#include <QVariantMap>

#include <functional>

struct CardReceiptValues {
    QString cardType;  // 会员卡类型
    QString cardNo;    // 会员卡号
    QString cashPaid;  // 支付金额
    QString credited;  // 入卡金额
    QString name;      // 客户姓名
    QString phone;     // 联系电话
    QString address;   // 联系地址 (empty on a top-up)
    QString venue;     // 公司名称
    QString time;      // 办理时间
    // The receipt's variables by their template names.
    QVariantMap variables() const;
};

// Prints the receipt. Runs outside any transaction.
void PrintCardReceipt(const CardReceiptValues& values);

namespace Report {
struct Document;
}
// The receipt built into the program, used when the template file is missing or unusable.
Report::Document CardReceiptLayout();
