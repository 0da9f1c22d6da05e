#pragma once
// The follow-up entry ("客户回访"): customers are picked from a checkable list into the selected
// list, and one call result is recorded for every selected customer at once.
#include "TForm.h"

#include <QVariantHash>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;

class TFkehu_huifang : public TForm {
    Q_OBJECT
public:
    explicit TFkehu_huifang(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;        // 待选客户
    QCheckBox* CheckBox1;        // 会员级别
    QComboBox* ComboBox1;        // card types
    QCheckBox* CheckBox2;        // 客户姓名
    QLineEdit* Edit1;            //
    QCheckBox* CheckBox3;        // 会员卡号
    QLineEdit* Edit2;            //
    QPushButton* Button1;        // 查询
    QTreeWidget* ListView1;      // 自动编号, 会员卡号, 客户姓名, 会员卡类型
    QPushButton* Button2;        // >>
    QPushButton* Button3;        // <<
    QGroupBox* GroupBox2;        // 已选客户
    QTreeWidget* ListView2;      // 自动编号, 会员卡号, 客户姓名
    QGroupBox* GroupBox3;        // 回访结果
    QDateEdit* DateTimePicker1;  // 回访日期
    QTimeEdit* DateTimePicker2;  // time of the call
    QComboBox* ComboBox2;        // 回访人员
    QRadioButton* RadioButton1;  // 回访成功
    QRadioButton* RadioButton2;  // 回访失败
    QLineEdit* Edit3;            // 失败原因
    QComboBox* ComboBox3;        // 客户满意度
    QLineEdit* Edit4;            // 回访备注
    QPushButton* Button4;        // 确定
    QPushButton* Button5;        // 退出

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

private:
    void fillCandidates(const QString& where, const QVariantHash& params);

protected:
    void build() override;
};

extern FormRef<TFkehu_huifang> Fkehu_huifang;
