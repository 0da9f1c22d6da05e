#pragma once
// The phone-order window ("来电订餐"): one top-level window per calling number, opened by the
// caller-ID box, the recording box or 外卖快开. It is the takeout entry with the caller's panel,
// a table booking page and the call log row it closes with.
#include "Dataset.h"
#include "Uxiaoshou.h"

#include <QDateTime>

class QDateEdit;
class QPlainTextEdit;
class QTimeEdit;

// Who asked for the window; each follows its own rules (leading "0", caption, fields cleared,
// order of the lookup, logging).
enum class PhoneCallSource { CallerIdBox, QuickOpen, RecorderBox };

class Txiaoshou2 : public Txiaoshou {
    Q_OBJECT
public:
    explicit Txiaoshou2(QWidget* parent = nullptr);

    // The customer panel in this window's names (the entry's controls).
    QComboBox* ComboBox10;  // 送餐地址
    QComboBox* ComboBox7;   // 客户姓名 (the entry's ComboBox7 is 发货备注, here ComboBox9)
    QComboBox* ComboBox9;   // 发货备注
    QLineEdit* Editzw;      // 职    务
    QLineEdit* Editdw;      // 单位名称
    QLabel* Label21;        // 来电时间
    QLabel* Label31;        // the recording path of the call
    TDBGridEh* DBGrid2;     // 此来电是否对应多个客户
    TADOQuery ADOQuery2;    // every customer matching the number

    QWidget* TabSheet3;      // 来电订桌
    QWidget* TabSheet4;      // 来电外卖
    QComboBox* ComboBoxsph;  // 手牌号
    QLineEdit* Editrs;       // 人  数
    QDateEdit* dpyd;         // 预抵时间: date
    QTimeEdit* tpyd;         // 预抵时间: time
    QDateEdit* dpbl;         // 保留时间: date
    QTimeEdit* tpbl;         // 保留时间: time
    QComboBox* ComboBoxsjd;  // 时间段
    QPlainTextEdit* Memobz;  // 备    注
    QPushButton* Button8;    // 确定
    QPushButton* Button9;    // 退出

    QString CallResult;  // "订外卖" after a saved order, "订包厢" after a booking
    QString CallRemark;  // set by a booking
    // 来电历史记录表.编号 of the row this window logged; 0 when it logged none.
    qint64 LogId = 0;
    QDateTime CallTime;

    void FormShow() override;
    void FormClose() override;
    void Button6Click() override;
    // Looks the number up and fills the panel and the match list. Throws DbError.
    void lookUp();
    void DBGrid2Click();
    // 确定 on 来电订桌.
    void Button8Click();
    // Inserts the call into 来电历史记录表 and keeps its id. Throws DbError.
    void logCall();
    // The page 来电后动作 asks for.
    void selectPage();

    TakeoutOrderFields Fields() const override;
    TakeoutReceipt Receipt() const override;

protected:
    QString saveRefusal(const TakeoutOrderFields& fields) const override;
    void orderSaved() override;

private:
    bool closed_ = false;

protected:
    void build() override;
};

// The open phone-order window of a number (compared case-insensitively), or nullptr.
Txiaoshou2* PhoneOrderWindow(const QString& number);
// Opens (or finds) the phone-order window for `number` by the rules of `source`. A number that
// cannot name a window opens nothing (外卖快开 says so). Errors of a box's call go to the error log
// rather than to a message box, as they come from a poll.
void OpenPhoneOrderWindow(const QString& number, PhoneCallSource source);
// 外卖快开 with the text of the main window's box: the message for an empty box, the one leading
// "0" removed; returns the text to write back into the box.
QString QuickOpenPhoneOrder(const QString& text);

inline const QString kInvalidPhoneNumber = QStringLiteral("电话号码只能包含字母、数字和下划线");
