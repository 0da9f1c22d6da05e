#pragma once
// Settling a suspended bill with one tender ("挂单归还"): the checkout's fields and handling
// over a bill already written to 消费主表 and 消费详细. Its row is rewritten in place; no
// line, tag or stock changes. Created for one bill and freed when it closes.
#include "Ujiezhang.h"

class Tguadan_jiezhang : public Tjiezhang {
    Q_OBJECT
public:
    explicit Tguadan_jiezhang(QWidget* parent = nullptr);

    QString BillNo;  // 流水号 of the suspended bill; set by the caller

    void FormShow() override;
    void CheckBox1Click() override;  // 会员消费: the overall-discount combo keeps its value
    void Button1Click() override;    // 立即结帐
    void Button2Click() override;    // 联合结帐
    void Button5Click() override;    // 打印

    // The bill has a tag (dine-in) or none (takeout).
    const QString& billTag() const { return billTag_; }
    qint64 runningNumber() const { return running_; }
    // The columns every settlement of the bill rewrites: 类型, 应收, 实收, 年份, 月份, 交班完毕,
    // 抹零, and 优惠 and 打折比率 when a discount was applied here.
    QVariantHash settledColumns() const;
    // The guest bill of the bill's lines: 日流水号 the bill's 流水号, the running number its
    // 总流水号.
    GuestBillRequest guestBill() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showLookupPayment(bool found) override;

private:
    QString billTag_;  // 手牌号
    qint64 running_ = 0;
    QString storedRate_;  // 打折比率 at suspension
};

// Opens the settlement of the suspended bill `billNo` modally; true when it was settled.
bool OpenSuspendedBillSettlement(const QString& billNo);
