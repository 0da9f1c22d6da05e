#pragma once
// The settled-bill editor: reopens one settled bill with its lines in a working copy, lets the
// operator add, remove and re-count lines, apply an overall discount, change the write-off and
// the tenders or turn the bill suspended or free, and writes it all back in one transaction.
// The caller sets BillNo and shows it modally (OpenSettledBillEditor does both).
#include "Currency.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "GuestBill.h"
#include "SettledBill.h"
#include "TForm.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFxiugai_zhangdan : public TForm {
    Q_OBJECT
public:
    explicit TFxiugai_zhangdan(QWidget* parent = nullptr);

    // Set by the caller: the 流水号 of the bill.
    QString BillNo;
    // The bill's card number and card charge as last loaded or saved.
    QString OldCardNo;
    Currency OldCardCharge;
    // The bill's 总流水号.
    qint64 RunningNo = 0;
    // A save went through since the window was shown.
    bool Saved = false;

    QLabel* Label1;        // 结帐餐台：
    QLabel* Label2;        // the tag
    QLabel* Label22;       // 进店时间：
    QLabel* Label23;       // the arrival time
    QComboBox* ComboBox1;  // 整体打折, "10" … "1"
    QPushButton* Button4;  // 确定 (overall discount)
    QCheckBox* CheckBox1;  // 会员消费
    QLineEdit* Edit1;      // card number (hidden)
    QLineEdit* Edit2;      // 会员姓名 (hidden)
    QLineEdit* Edit3;      // 会员级别 (hidden)
    QLineEdit* Edit4;      // 打折比率 (hidden)
    QLineEdit* Edit9;      // card balance (hidden, never filled)
    QLineEdit* Edit11;     // 客户单位 (hidden)
    QLineEdit* Edit5;      // 消费金额
    QLineEdit* Edit6;      // 会员优惠
    QLineEdit* Edit13;     // 抹零
    QLineEdit* Edit8;      // 应收金额
    QLineEdit* Edit16;     // 实收金额
    QLineEdit* Edit15;     // 发票金额: printed, not saved
    QLineEdit* Edit14;     // 押金
    QLineEdit* Edit20;     // 结账类型
    QCheckBox* cb1;        // 挂单
    QCheckBox* CheckBox2;  // 免单
    QCheckBox* cb2;        // 打印: ticked, no effect
    QLineEdit* Edit7;      // 现金支付
    QLineEdit* Edit12;     // 代金卷
    QLineEdit* Edit17;     // 储值支付
    QLineEdit* Edit18;     // 信用卡
    QLineEdit* Edit19;     // 找零
    QLineEdit* Edit_bt;    // 吧台员 (hidden, empty)
    QLineEdit* Edit10;     // 客户姓名 (hidden, unused)
    QPushButton* Button1;  // 立即结帐F5 (save)
    QPushButton* Button2;  // 打印
    QPushButton* Button3;  // 增加
    QPushButton* Button5;  // 修改
    QPushButton* Button6;  // 删除
    TADOQuery ADOQuery1;   // the working lines of BillNo
    TDBGridEh* DBGridEh1;  // 已选菜单

    void FormShow() override;
    void FormClose() override;
    void Button4Click();    // overall discount
    void Edit13Change();    // the write-off changed
    void cb1Click();        // 挂单
    void CheckBox2Click();  // 免单
    void Button3Click();    // 增加
    void Button5Click();    // 修改
    void Button6Click();    // 删除
    void Button1Click();    // save
    void Button2Click();    // print

    // The arithmetic behind the fields.
    const SettledBillEdit& amounts() const { return calc_; }

    // How the guest bill is printed; PrintGuestBill unless a test replaces it. False: failed.
    static std::function<bool(const GuestBillRequest&)> PrintBill;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reloadLines();  // reopens the grid, recomputes D and N and the totals
    void showAmounts();
    void showTenders();
    void hold(bool suspend);
    void release();
    // The typed amounts into calc_ (empty tenders become "0" when `fillEmpty`); false after a
    // message.
    bool readTypedAmounts(bool fillEmpty);
    bool hasLine();

    SettledBillEdit calc_;
    std::optional<SettledBillEdit::Bill> bill_;

protected:
    void build() override;
};

extern FormRef<TFxiugai_zhangdan> Fxiugai_zhangdan;

// Creates the editor and its two dialogs (once, at start-up).
void CreateBillEditorWindows();
// Opens the editor modally on the bill with this 流水号; true when it saved the bill. A bill
// that cannot be edited is refused with its message and the window is not shown.
bool OpenSettledBillEditor(const QString& billNo);
