#pragma once
// The staff list ("员工列表"): waiters and technicians with their grade and whether they are busy.
#include "DBControls.h"

#include <memory>
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class CurrentRowEditor;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfuwuyuan_list : public TForm {
    Q_OBJECT
public:
    explicit Tfuwuyuan_list(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;  // 服务员列表
    TADOQuery ADOQuery2;  // 技师提成设置, for the grade drop-down
    TDataSource DataSource1;
    TDBGridEh* DBGridEh1;
    QGroupBox* GroupBox1;  // 查询条件
    QLabel* Label1;        // 姓名
    QLineEdit* Edit1;
    QPushButton* Button1;      // 查询
    QGroupBox* GroupBox2;      // 详细信息
    TDBEdit* DBEdit1;          // 姓名
    TDBComboBox* DBComboBox1;  // 性别
    TDBEdit* DBEdit2;          // 职务
    TDBComboBox* DBComboBox2;  // 职称
    TDBEdit* DBEdit3;          // 生日
    QPushButton* Button2;      // 添加 / 保存
    QPushButton* Button3;      // 编辑 / 取消
    QPushButton* Button4;      // 删除
    QPushButton* Button5;      // 更改状态
    QPushButton* Button6;      // 退出

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    // Posts a pending change of the current person; false when the database refused it.
    bool SaveRow();

private:
    void openList(const QString& name);
    std::unique_ptr<TListEditorCaptions> captions_;
    CurrentRowEditor* rows_;

protected:
    void build() override;
};

extern FormRef<Tfuwuyuan_list> fuwuyuan_list;
