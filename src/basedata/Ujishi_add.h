#pragma once
// The timing editor ("计时费率设置"): edits the base-data window's current timed-charge standard
// and its one band of 计费时间段. Checks everything first, then writes the standard and its band
// in one transaction.
#include "DBControls.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tjichu_ziliao;

class TFjishi_add : public TForm {
    Q_OBJECT
public:
    explicit TFjishi_add(QWidget* parent = nullptr);

    // Shows the editor modally on the owner's current standard (appended or in edit).
    void OpenFor(Tjichu_ziliao* owner);

    TDBEdit* DBEdit1;            // 名    称
    TDBEdit* DBEdit2;            // 多少分钟内特殊价格
    QRadioButton* RadioButton1;  // 按一个计费单位计费
    QRadioButton* RadioButton2;  // 不足半个小时不收，过半个小时按一个计费单位计费
    QRadioButton* RadioButton3;  // 按时间片
    QLineEdit* Edit1;            // 分钟计费一次
    QCheckBox* CheckBox1;        // 不足半小时的按半小时收取
    QComboBox* ComboBox1;        // start time
    QComboBox* ComboBox2;        // end time
    QLineEdit* Edit2;            // 元/小时
    QPushButton* Button1;        // 确定
    QPushButton* Button2;        // 关闭

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();

private:
    Tjichu_ziliao* owner_ = nullptr;

protected:
    void build() override;
};

extern FormRef<TFjishi_add> Fjishi_add;
