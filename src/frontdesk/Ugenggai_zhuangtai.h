#pragma once
// Setting a tag's state by hand ("更改状态"): free, disabled or dirty.
#include "TForm.h"

class QLabel;
class QPushButton;

class TFgenggai_zhuangtai : public TForm {
    Q_OBJECT
public:
    explicit TFgenggai_zhuangtai(QWidget* parent = nullptr);

    QLabel* Label1;        // 餐台名称：
    QLabel* Label2;        // the tag, set by the opener
    QLabel* Label3;        // 当前状态：
    QLabel* Label4;        // its state, set by the opener
    QPushButton* Button1;  // 变为空闲
    QPushButton* Button2;  // 变为停用
    QPushButton* Button3;  // 变为脏台

    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void setState(const QString& state);

protected:
    void build() override;
};

extern FormRef<TFgenggai_zhuangtai> Fgenggai_zhuangtai;
