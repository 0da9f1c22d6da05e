#pragma once
// The stored-goods editor ("存茶数据修改"): edits the stored-goods list's current row; the
// customer comes from the customer chooser, the item from its pinyin code.
#include "DBControls.h"
#include "TForm.h"

class QPushButton;

class TFcuncha_add : public TForm {
    Q_OBJECT
public:
    explicit TFcuncha_add(QWidget* parent = nullptr);

    // The list's rows, appended or in edit; set by the list before it shows the editor.
    void setSource(TDataSource* source);
    TDataSource* Source() const { return source_; }

    TDBEdit* DBEdit1;      // 客户编号
    TDBEdit* DBEdit2;      // 客户姓名
    TDBEdit* DBEdit3;      // 联系电话
    TDBEdit* DBEdit4;      // 存放编号
    TDBEdit* DBEdit5;      // 商品名称
    QPushButton* Button1;  // 选择客户
    QPushButton* Button2;  // 确定
    QPushButton* Button3;  // 退出

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Enter in 商品名称: the typed text as a pinyin code.
    void DBEdit5KeyPress();

private:
    void setField(const QString& field, const QString& value);
    TDataSource* source_ = nullptr;

protected:
    void build() override;
};

extern FormRef<TFcuncha_add> Fcuncha_add;
