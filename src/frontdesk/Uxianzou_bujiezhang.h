#pragma once
// Leaving without paying ("先走不结帐"): the guests of one tag of a group leave while another
// tag of the group pays for them.
#include "TForm.h"

class QComboBox;
class QLabel;
class QPushButton;

class TFxianzou_bujiezhang : public TForm {
    Q_OBJECT
public:
    explicit TFxianzou_bujiezhang(QWidget* parent = nullptr);

    QLabel* Label1;        // 手牌号：
    QLabel* Label2;        // the tag, set by the opener
    QLabel* Label4;        // 主牌号：
    QLabel* Label5;        // its main tag
    QLabel* Label3;        // 选择结帐伙伴手牌：
    QComboBox* ComboBox1;  // the other tags of the group
    QPushButton* Button1;  // 先走不结帐
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFxianzou_bujiezhang> Fxianzou_bujiezhang;
