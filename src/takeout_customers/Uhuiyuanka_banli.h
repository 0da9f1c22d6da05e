#pragma once
// Member-card top-up ("会员卡办理"): look the card up by number, take the cash, put the
// amount on the card after the manager password, book the cash, print the receipt.
#include "TForm.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class Thuiyuanka_banli : public TForm {
    Q_OBJECT
public:
    explicit Thuiyuanka_banli(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;          // 会员卡充值
    QLabel* Label1;              // 请输入会员卡号
    QLineEdit* Edit1;            // card number
    QPushButton* Button1;        // 查询
    QLineEdit* Edit2;            // 姓名
    QLineEdit* Edit3;            // 性别
    QLineEdit* Edit4;            // 联系电话
    QDateEdit* DateTimePicker1;  // 出生日期
    QLineEdit* Edit5;            // 还剩金额
    QLineEdit* Edit6;            // 会员卡类型
    QLineEdit* Edit7;            // 支付金额 (cash paid)
    QLineEdit* Edit8;            // 入卡金额 (put on the card)
    QCheckBox* CheckBox1;        // 打印收据
    QPushButton* Button2;        // 确定
    QPushButton* Button3;        // 取消

    qint64 CardId = 0;  // the card found by 查询; 0: none

    void FormShow() override;
    void Button1Click();
    void Edit7Change();
    void Button2Click();
    void Button3Click();

private:
    void clearCard();

protected:
    void build() override;
};

extern FormRef<Thuiyuanka_banli> huiyuanka_banli;
