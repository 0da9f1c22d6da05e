#pragma once
// "关于....": the product, its version and the venue's service contacts.
#include "TForm.h"

class QLabel;
class QPushButton;

class Tabout : public TForm {
    Q_OBJECT
public:
    explicit Tabout(QWidget* parent = nullptr);

    QLabel* Label1;        // title
    QLabel* Label2;        // version
    QLabel* Label3;        // 公司全称
    QLabel* Label4;        // 电话
    QLabel* Label5;        // 服务QQ
    QLabel* Label6;        // EMAIL
    QPushButton* Button1;  // 确定

    void FormShow() override;

protected:
    void build() override;
};

extern FormRef<Tabout> about;
