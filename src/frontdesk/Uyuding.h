#pragma once
// Booking a tag for a date and a time slot ("预定"). Shown without blocking; each opening
// starts afresh.
#include "TForm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class Tyuding : public TForm {
    Q_OBJECT
public:
    explicit Tyuding(QWidget* parent = nullptr);

    QString TagNo;  // the tag to reserve, set by the opener

    QLabel* Label2;         // the tag
    QLabel* Label4;         // its area
    QLineEdit* Edit2;       // guest name
    QLineEdit* Edit3;       // telephone
    QLineEdit* Edit1;       // guest count
    QPlainTextEdit* Memo1;  // note (kept between openings)
    QDateEdit* dp1;         // reservation date
    QTimeEdit* dp2;         // arrival time
    QDateEdit* dp3;         // hold-until date
    QTimeEdit* dp4;         // hold-until time
    QComboBox* ComboBox1;   // the slot
    QLabel* Label14;        // 会员卡表.id of the chosen customer, or "空"
    QPushButton* Button1;   // 确定
    QPushButton* Button2;   // 取消
    QPushButton* Button3;   // 选择老客户
    QPushButton* Button4;   // 清空客户

    // Sets the tag and shows the window, running the show steps also when it is already open.
    void ShowFor(const QString& tag);

    void FormShow() override;
    void Button1Click();
    void Button3Click();
    void Button4Click();

protected:
protected:
    void build() override;
};

extern FormRef<Tyuding> yuding;
