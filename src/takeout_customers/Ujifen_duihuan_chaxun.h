#pragma once
// The redemption query ("积分兑换查询"): the recorded redemptions by date, customer and gift.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TFjifen_duihuan_chaxun : public TForm {
    Q_OBJECT
public:
    explicit TFjifen_duihuan_chaxun(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;
    QCheckBox* CheckBox1;        // 日期
    QDateEdit* DateTimePicker1;  // from
    QLabel* Label1;              // 到
    QDateEdit* DateTimePicker2;  // to
    QCheckBox* CheckBox2;        // 客户姓名
    QLineEdit* Edit1;
    QCheckBox* CheckBox3;  // 兑换商品
    QLineEdit* Edit2;
    QPushButton* Button1;  // 查询

    void FormShow() override;
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFjifen_duihuan_chaxun> Fjifen_duihuan_chaxun;
