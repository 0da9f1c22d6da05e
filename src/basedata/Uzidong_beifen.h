#pragma once
// "数据自动备份": whether the program copies the database when it ends, and to which folder.
#include "TForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFzidong_beifen : public TForm {
    Q_OBJECT
public:
    explicit TFzidong_beifen(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;  // 关闭程序时自动备份
    QLabel* Label1;        // 备份路径
    QLineEdit* Edit1;      // the folder
    QPushButton* Button1;  // 选择
    QPushButton* Button2;  // 确定
    QPushButton* Button3;  // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<TFzidong_beifen> Fzidong_beifen;
