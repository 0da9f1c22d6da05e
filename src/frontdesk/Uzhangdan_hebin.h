#pragma once
// Merging bills ("帐单合并"): the tags and open lines of several bills go under one main tag,
// so that one checkout settles them all. Created for each use and freed when it closes.
#include "TForm.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class Tzhangdan_hebin : public TForm {
    Q_OBJECT
public:
    explicit Tzhangdan_hebin(QWidget* parent = nullptr);

    QListWidget* ListBox1;  // 在店宾客: the open bills by main tag
    QListWidget* ListBox2;  // 合并区: the bills to merge
    QLineEdit* Edit1;       // 合并后主牌：
    QPushButton* Button1;   // >>
    QPushButton* Button2;   // <<
    QPushButton* Button3;   // 确定
    QPushButton* Button4;   // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void ListBox2Click();
    void Button3Click();

protected:
    void build() override;
};
