#pragma once
// The checkout: settles the open bill of a tag group (every open line under its main tag) in
// cash or from a member card's stored value, with the member or an overall discount, the
// write-off and the rounding of the amount due; or suspends the bill or gives it free. The
// settlement is one transaction; the guest bill is printed after it has been committed.
// Tguadan_jiezhang (suspended bills) is this window over a suspended bill's rows: it overrides
// the handlers marked virtual and shares the rest of the field handling.
#include "DBGridEh.h"
#include "Dataset.h"
#include "GuestBill.h"
#include "SettleBill.h"
#include "Settlement.h"
#include "TForm.h"

#include <QVariantMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tjiezhang : public TForm {
    Q_OBJECT
public:
    explicit Tjiezhang(QWidget* parent = nullptr);

    // Set by the caller. MainTag is read again from 手牌表 when the window shows.
    QString TagNo;
    QString MainTag;
    // Read by the guest bill's template: "立即结账" from this window.
    QString PrintOrigin = QStringLiteral("立即结账");

    QLabel* Label1;        // "结帐餐台：" / "结账手牌"
    QLabel* Label2;        // the tag
    QLabel* Label3;        // "进店时间："
    QLabel* Label4;        // the arrival time
    QComboBox* ComboBox1;  // 整体打折, "10" … "1"
    QPushButton* Button3;  // 确定 (overall discount)
    QCheckBox* CheckBox1;  // 会员消费
    QLabel* Label5;        // the member group's hint
    QLineEdit* Edit1;      // 会员编号 (card number)
    QLineEdit* Edit2;      // 会员姓名
    QLineEdit* Edit3;      // 会员级别
    QLineEdit* Edit4;      // 打折比率
    QLineEdit* Edit5;      // 卡余额
    QLineEdit* Edit16;     // 会员单位: never shown, always empty
    QLineEdit* Edit6;      // 消费金额
    QLineEdit* Edit7;      // 会员优惠
    QLineEdit* Edit8;      // 抹零
    QLineEdit* Edit9;      // 应收金额
    QLineEdit* Edit10;     // 实收金额
    QLabel* Label11;       // "现金支付" / "储值支付" / "顾客支付"
    QLineEdit* Edit11;     // cash handed over, or the card payment
    QLabel* Label12;       // the change
    QLineEdit* Edit13;     // 发票金额
    QLineEdit* Edit14;     // 非会员姓名
    QLabel* Label15;       // "押    金"
    QLineEdit* Edit15;     // the deposit
    QCheckBox* CheckBox2;  // 挂单
    QCheckBox* CheckBox3;  // 免单
    QCheckBox* CheckBox4;  // 打印
    QPushButton* Button1;  // 立即结帐F5
    QPushButton* Button2;  // 联合结帐
    QPushButton* Button5;  // 打印
    TADOQuery ADOQuery1;   // the bill's open lines, as shown
    TDBGridEh* DBGridEh1;

    void FormShow() override;
    virtual void CheckBox1Click();  // 会员消费
    void cxhy();                    // member lookup by the typed card number
    void Button3Click();            // overall discount
    void Edit8Change();             // write-off or invoice amount changed
    void Edit11Change();            // cash changed
    void CheckBox2Click();          // 挂单 (and 打印)
    void CheckBox3Click();          // 免单
    virtual void Button2Click();    // 联合结帐
    virtual void Button5Click();    // 打印
    virtual void Button1Click();    // 立即结帐F5

    // The arithmetic behind the fields.
    const Settlement& settlement() const { return calc_; }
    // The open lines as the window shows them (all columns of 店内消费记录).
    QList<QVariantMap> lines() const;
    // The same lines with what settling them reads: id, 消费项目 and 消费数量.
    QList<ShownLine> settleLines() const;
    // The card number typed (empty without one) and the member's name shown with it.
    QString cardNumber() const;
    QString memberName() const;
    // The guest bill of the lines shown with the amounts of `c`; running number 0 before the
    // bill is numbered.
    GuestBillRequest billRequest(const Settlement& c, const QString& serial, qint64 running) const;
    // Prints through PrintBill; false when it failed (the reason was shown).
    bool printBill(const GuestBillRequest& request);
    QString rateText() const;                            // the rate field, "10" when empty
    Currency invoiceAmount() const;                      // 发票金额, 0 when empty
    const QString& arrival() const { return arrival_; }  // 进店时间 as read
    // The group's tags with their deposits as read at showing, in 手牌号 order.
    const QList<ShownTag>& shownGroup() const { return group_; }
    // Whether 库存减少模式 is "结帐"; in that mode also checks that stock covers the lines
    // shown. `ok` false after a message (stock too low, or the rule could not be read).
    bool deductsAtCheckout(bool& ok) const;

    // How the guest bill is printed; PrintGuestBill unless a test replaces it. False: failed.
    static std::function<bool(const GuestBillRequest&)> PrintBill;
    // The combined checkout, installed by its unit: shows it for this window and returns true
    // when it settled the bill. Unset, "联合结帐" does nothing after the rights check.
    static std::function<bool(Tjiezhang&)> OpenCombinedCheckout;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // After the member lookup: shows the tender field and the change (`found`: a card).
    virtual void showLookupPayment(bool found);

    QLabel* Label14;  // "非会员姓名"
    // The overall discount's notice.
    QString discountNotice_ = QStringLiteral("只有项目类型设置为参与打折的才可以打折");
    void showMemberFields(bool on);
    void loadLines();
    void showAmounts();  // total, discount, due, 实收 from calc_
    void showPayment();  // the tender field and the change from calc_
    void showChange();
    void setPaymentFieldsEnabled(bool on);
    // Suspended (true) or free (false): nothing is taken now, no write-off, no payment.
    void takeNoPayment(bool suspend);
    bool readAmounts();  // the typed amounts into calc_; false after a message
    void settle(bool deductStock);
    // What the settle does to the member card: in card mode (not free) the card pays and earns
    // its payment; in cash mode a card number field naming a card earns the due.
    CardCharge cardCharge() const;

    Settlement calc_;
    QList<QLabel*> memberCaptions_;
    QList<ShownTag> group_;
    QString arrival_;  // 进店时间 as read
    bool cardLocked_ = false;
};

extern FormRef<Tjiezhang> jiezhang;

// Opens the checkout for `tag` (its main tag is read again from 手牌表), modally; the window is
// freed when it closes. The floor view's "结帐".
void OpenCheckoutWindow(const QString& tag, const QString& mainTag);
// The ordering window's "结帐F5" (the OpenCheckout seam of the end of ordering): the same, with
// the cash field captioned "顾客支付".
void OpenCheckoutFromOrdering(const QString& tag, const QString& mainTag);
