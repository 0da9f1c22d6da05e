#pragma once
// The supplier editor ("供货商编辑"): edits the supplier list's current row (being appended or
// edited); "确定" posts it, any other way out cancels it.
#include "Dataset.h"
#include "TForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFgonghuoshang_add : public TForm {
    Q_OBJECT
public:
    explicit TFgonghuoshang_add(QWidget* parent = nullptr);

    // The list's dataset, in Append or Edit state while the editor shows. Set by the list.
    TADOQuery* Suppliers = nullptr;

    QLineEdit* Edit1;       // 单位编号
    QLineEdit* Edit2;       // 单位全称
    QLineEdit* Edit3;       // 联系人
    QLineEdit* Edit4;       // 联系电话
    QLineEdit* Edit5;       // 联系地址
    QPlainTextEdit* Memo1;  // 备注
    QPushButton* Button1;   // 确定
    QPushButton* Button2;   // 取消

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<TFgonghuoshang_add> Fgonghuoshang_add;
