#pragma once
// The delivery-staff list ("配送员列表") and its editor ("配送员管理").
#include "DBControls.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

#include <functional>

class QLabel;
class QPushButton;

class Tpeisongyuan_list : public TForm {
    Q_OBJECT
public:
    explicit Tpeisongyuan_list(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;  // 送餐员列表
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;  // 新建
    QPushButton* Button2;  // 修改
    QPushButton* Button3;  // 删除
    QPushButton* Button4;  // 退出

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Reads the list again (dropping a change that was not posted).
    void Reload();

protected:
    void build() override;
};

class Tpeisongyuan_add : public TForm {
    Q_OBJECT
public:
    explicit Tpeisongyuan_add(QWidget* parent = nullptr);

    // The list's row being added or edited, set by the list.
    TADOQuery* Staff = nullptr;
    TDataSource DataSource1;
    QLabel* Label1;        // 员工姓名
    TDBEdit* DBEdit1;      // 姓名
    QLabel* Label2;        // 联系电话
    TDBEdit* DBEdit2;      // 电话
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消
    // Called whenever the editor closes; the list reloads.
    std::function<void()> OnClosed;

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<Tpeisongyuan_list> peisongyuan_list;
extern FormRef<Tpeisongyuan_add> peisongyuan_add;
