#pragma once
// Changing an occupied tag for a free one with its whole bill ("更换餐台").
#include "TForm.h"

class QComboBox;
class QLabel;
class QPushButton;

class TFgenghuan_cantai : public TForm {
    Q_OBJECT
public:
    explicit TFgenghuan_cantai(QWidget* parent = nullptr);

    QLabel* Label1;        // 原餐台：
    QLabel* Label2;        // the tag, set by the opener
    QLabel* Label3;        // 更换为：
    QComboBox* ComboBox1;  // the free tags
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFgenghuan_cantai> Fgenghuan_cantai;
