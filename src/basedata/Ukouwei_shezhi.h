#pragma once
// The taste window ("口味设置"): the tastes and preparation notes bill lines and handhelds carry.
#include "DBControls.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class CurrentRowEditor;
class QLabel;
class QPushButton;

class Tfkouwei_shezhi : public TForm {
    Q_OBJECT
public:
    explicit Tfkouwei_shezhi(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;  // 口味 by 口味编号
    TDataSource DataSource1;
    TDBGridEh* DBGridEh1;
    QLabel* Label1;        // 口味
    TDBEdit* DBEdit1;      // 口味
    QLabel* Label2;        // 编号
    TDBEdit* DBEdit2;      // 口味编号
    QLabel* Label3;        // the handheld hint
    QPushButton* Button1;  // 添加
    QPushButton* Button2;  // 保存
    QPushButton* Button3;  // 删除
    QPushButton* Button4;  // 退出

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    // Checks the number and posts the pending taste; false keeps it (the reason was shown).
    bool Button2Click();
    void Button3Click();

private:
    void updateButtons();
    CurrentRowEditor* rows_;

protected:
    void build() override;
};

extern FormRef<Tfkouwei_shezhi> fkouwei_shezhi;
