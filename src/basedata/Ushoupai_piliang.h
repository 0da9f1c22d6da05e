#pragma once
// The batch of tags ("手牌批量增加"): prefix + every number of a range, in one area.
#include "TForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Tjichu_ziliao;

class Tshoupai_piliang : public TForm {
    Q_OBJECT
public:
    explicit Tshoupai_piliang(QWidget* parent = nullptr);

    void OpenFor(Tjichu_ziliao* owner);

    QLineEdit* Edit1;      // 餐台名称： from
    QLineEdit* Edit2;      // 至
    QLineEdit* Edit3;      // 标记字符：
    QComboBox* ComboBox1;  // 所在区域：
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();

private:
    Tjichu_ziliao* owner_ = nullptr;

protected:
    void build() override;
};

extern FormRef<Tshoupai_piliang> shoupai_piliang;
