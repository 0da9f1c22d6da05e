#pragma once
// The technician chooser: every person of 服务员列表 with their busy state; the choice is
// ChosenName, empty when the chooser was cancelled.
#include "Dataset.h"
#include "TForm.h"

class QPushButton;
class TDBGridEh;

class Txuanze_jishi : public TForm {
    Q_OBJECT
public:
    explicit Txuanze_jishi(QWidget* parent = nullptr);

    QString ChosenName;

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void DBGridEh1DblClick();

protected:
    void build() override;
};

extern FormRef<Txuanze_jishi> xuanze_jishi;
