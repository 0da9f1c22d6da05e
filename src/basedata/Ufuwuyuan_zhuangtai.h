#pragma once
// The staff status dialog ("更改服务员状态"): sets one person 闲 or 忙.
#include "TForm.h"

class QComboBox;
class QLabel;
class QPushButton;

class TFfuwuyuan_zhuangtai : public TForm {
    Q_OBJECT
public:
    explicit TFfuwuyuan_zhuangtai(QWidget* parent = nullptr);

    QLabel* Label1;        // 服务员姓名：
    QLabel* Label2;        // the person's name, written by the opener
    QLabel* Label3;        // 当前  状态：
    QLabel* Label4;        // the present state, written by the opener
    QLabel* Label5;        // 改变状态为：
    QComboBox* ComboBox1;  // 闲, 忙
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<TFfuwuyuan_zhuangtai> Ffuwuyuan_zhuangtai;
