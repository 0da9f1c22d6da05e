/*
 * Declares the supplier list form, which holds its dataset by value and its widgets as pointers.
 */
#pragma once
// The supplier register ("供货商信息"): list, search, add, change and delete.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFgonghuoshang_xinxi : public TForm {
    Q_OBJECT
public:
    explicit TFgonghuoshang_xinxi(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    // The widget pointers hold nothing usable until build() has run; Qt parents own the widgets.
    QGroupBox* GroupBox1;
    QPushButton* Button1;  // 添加
    QPushButton* Button2;  // 修改
    QPushButton* Button3;  // 删除
    QLabel* Label1;        // 供货商名称
    QLineEdit* Edit1;
    QPushButton* Button4;  // 查询
    TDBGridEh* DBGridEh1;

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    // Expects ADOQuery1 to be in an append or edit state already.
    void showEditor();

protected:
    void build() override;
};

extern FormRef<TFgonghuoshang_xinxi> Fgonghuoshang_xinxi;
