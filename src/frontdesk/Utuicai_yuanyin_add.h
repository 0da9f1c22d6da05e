#pragma once
// The reason editor: the return reasons (退菜原因) with the numbers handhelds pick them by.
#include "Dataset.h"
#include "TForm.h"

class QPushButton;
class TDBGridEh;

class TFtuicai_yuanyin_add : public TForm {
    Q_OBJECT
public:
    explicit TFtuicai_yuanyin_add(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;  // 新增
    QPushButton* Button2;  // 保存
    QPushButton* Button3;  // 删除
    QPushButton* Button4;  // 退出

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    void build() override;
};

extern FormRef<TFtuicai_yuanyin_add> Ftuicai_yuanyin_add;
