#pragma once
// The points redemption ("积分兑换"): finds a member by card number or through the customer
// chooser, and exchanges points for a gift.
#include "TForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct CustomerPick;

class TFjifen_duihuan : public TForm {
    Q_OBJECT
public:
    explicit TFjifen_duihuan(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;          // 基本信息
    QLineEdit* Edit1;            // 会员级别 (card type)
    QLineEdit* Edit2;            // 会员卡号
    QLineEdit* Edit3;            // 客户姓名
    QLineEdit* Edit4;            // 客户单位
    QLineEdit* Edit5;            // 联系地址
    QLineEdit* Edit6;            // 电话号码
    QLineEdit* Edit7;            // 当前积分
    QLabel* Label9;              // 客户编号: the customer's id, "无" when none
    QLineEdit* Edit8;            // 兑换商品
    QLineEdit* Edit9;            // 等价积分
    QDateEdit* DateTimePicker1;  // 兑换日期
    QLineEdit* Edit10;           // 兑换备注
    QPushButton* Button1;        // 查询
    QPushButton* Button2;        // 兑换(&S)
    QPushButton* Button3;        // 退出(&C)

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Fills the customer fields from a pick of the chooser (mode "积分兑换").
    void FillFromPick(const CustomerPick& pick);

private:
    void openChooser();

protected:
    void build() override;
};

extern FormRef<TFjifen_duihuan> Fjifen_duihuan;
