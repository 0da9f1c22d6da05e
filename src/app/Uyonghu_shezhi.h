#pragma once
// The users window: the operators with their nine rights groups, the check list of the selected
// group's positions (each click stores the group at once), and adding, editing and deleting
// operators.
#include "Dataset.h"
#include "TForm.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tcaozuoyuan_add;

class Tyonghu_shezhi : public TForm {
    Q_OBJECT
public:
    explicit Tyonghu_shezhi(QWidget* parent = nullptr);

    QTreeWidget* TreeView1;
    QListWidget* clb;
    QPushButton* Button1;  // 新建
    QPushButton* Button2;  // 编辑
    QPushButton* Button3;  // 删除
    QPushButton* Button4;  // 退出
    QLabel* Label2;        // column of the selected group ("right1" … "right9"), hidden
    QLabel* Label3;        // user name of the selected operator, hidden
    TADOQuery ADOQuery1;   // the operator table

    // The editor opened last by 编辑 (shown without blocking), while it is open.
    QPointer<Tcaozuoyuan_add> Editor;

    void FormShow() override;
    void TreeView1Change(QTreeWidgetItem* node);
    void clbClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    // Re-reads the operator table (the editor calls it when it closes).
    void ReopenOperators();

private:
    void buildTree();
    bool filling_ = false;

protected:
    void build() override;
};

extern FormRef<Tyonghu_shezhi> yonghu_shezhi;
