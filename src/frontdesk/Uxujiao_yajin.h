#pragma once
// An extra deposit on an occupied tag, or part of it paid back ("续交押金").
#include "TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFxujiao_yajin : public TForm {
    Q_OBJECT
public:
    explicit TFxujiao_yajin(QWidget* parent = nullptr);

    QLabel* Label1;        // 手牌号：
    QLabel* Label2;        // the tag, set by the opener
    QLabel* Label3;        // 续交押金：
    QLineEdit* Edit1;      // the amount ("0" at each showing)
    QLabel* Label4;        // 退押金请写负数
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFxujiao_yajin> Fxujiao_yajin;
