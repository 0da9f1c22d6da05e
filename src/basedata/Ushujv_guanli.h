#pragma once
// "数据管理": the manual backup of the database in use and its restore from a backup file. A new
// window is made for each use, shown modally and freed afterwards.
#include "TForm.h"

class QLabel;
class QPushButton;

class Tshujv_guanli : public TForm {
    Q_OBJECT
public:
    explicit Tshujv_guanli(QWidget* parent = nullptr);

    QLabel* Label1;        // 该操作是将数据库进行备份和恢复
    QLabel* Label2;        // 执行前一定要确认，以避免造成不必要的损失
    QPushButton* Button1;  // 备份
    QPushButton* Button2;  // 恢复
    QPushButton* Button3;  // 退出

    void Button1Click();
    void Button2Click();

    // The stand-alone backup's target for a name picked in the dialog: ".mdb" appended unless
    // the name ends with it, and a new name when that file exists.
    static QString BackupTarget(const QString& picked);

protected:
    void build() override;
};
