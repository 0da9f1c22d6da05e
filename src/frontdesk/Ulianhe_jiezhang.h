#pragma once
// The combined checkout: settles the checkout's bill with several tenders at once (cash,
// vouchers, a credit card, a member card's stored value, a cheque). Created for one settlement
// and freed when it closes; on success the checkout closes too. The suspended-bill settlement
// uses the same window with its own writing (Uguadan_lianhe_jiezhang).
#include "CombinedTender.h"
#include "GuestBill.h"
#include "MemberCards.h"
#include "TForm.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tjiezhang;

class Tlianhe_jiezhang : public TForm {
    Q_OBJECT
public:
    explicit Tlianhe_jiezhang(QWidget* parent = nullptr);

    // Set before showing.
    Currency Amount;      // 结算金额: the bill's due
    Currency StillToPay;  // what the tenders must cover: the due less the deposit
    QString CardNo;       // the caller's member card (enables the member-card tender), or empty
    QString MemberName;
    Tjiezhang* Checkout = nullptr;  // the checkout whose bill is settled

    QLineEdit* Edit1;      // 结算金额
    QLineEdit* Edit2;      // 目前还应付
    QCheckBox* CheckBox1;  // 用现金支付
    QLineEdit* Edit3;      //   cash C
    QCheckBox* CheckBox2;  // 用代金卷支付
    QLineEdit* Edit4;      //   vouchers V
    QCheckBox* CheckBox3;  // 用信用卡支付
    QLineEdit* Edit5;      //   credit card K
    QLineEdit* Edit6;      //   its number
    QCheckBox* CheckBox4;  // 用会员卡支付
    QLineEdit* Edit7;      //   stored value M
    QLineEdit* Edit8;      //   member card number
    QLineEdit* Edit9;      //   member name
    QCheckBox* CheckBox5;  // 用支票支付
    QLineEdit* Edit10;     //   cheque Q
    QLabel* Label1;        // the change
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 退出

    void FormShow() override;
    void tenderClick(CombinedTender::Kind kind);  // a tender box ticked or unticked
    void amountChange();                          // any amount edited
    void Edit8Enter();                            // member card lookup
    void Button1Click();                          // 确定
    void Button2Click();                          // 退出

    const CombinedTender& tender() const { return tender_; }
    // The member card number of this window (empty: no card).
    QString memberCard() const;
    // The credit-card number as stored and printed: "****" and its last four digits.
    QString creditCardKept() const;
    // The 消费主表 tender columns of the combined settlements.
    QVariantHash tenderColumns() const;
    // Fills the guest bill's tender slots from this window (cash, card payment, change, card
    // number and their template variables) and the combined layout (page base 315 and the
    // joined contact line on the 120 layout).
    void fillGuestBill(GuestBillRequest& request, const QString& dailyNumber) const;

protected:
    // Writes the settlement; true when it settled (and closes both windows).
    virtual bool settleBill();

private:
    QCheckBox* box(CombinedTender::Kind kind) const;
    QLineEdit* field(CombinedTender::Kind kind) const;
    void showSums();
    // The amounts typed into the model; false (after a message, the field focused) when one is
    // not a number of zero or more.
    bool readFields();
    // The card of the member card number; unknown: "没有这个卡号！！" and the number becomes "0".
    std::optional<MemberCards::Card> lookUpCard();

    CombinedTender tender_;
};

// Shows the combined checkout for `checkout` modally; true when it settled the bill.
bool OpenCombinedCheckoutFor(Tjiezhang& checkout);
