#pragma once
// The menu-layout dialog Tfrm_menu: edits the list of menu entries (caption and command code)
// that handhelds download with command 0x43. It opens on the default list; on "确定" the
// control stores the grid's rows as the current list and in palm_menu.txt.
#include "TForm.h"

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrm_menu : public TForm {
    Q_OBJECT
public:
    using Menu = QList<QPair<QString, int>>;
    // defaults: the control's default menu list, which fills the grid.
    explicit Tfrm_menu(const Menu& defaults, QWidget* parent = nullptr);

    QTableWidget* menu_list;  // "菜单名称", "执行命令"
    QLineEdit* Edit1;         // "菜单名称"
    QComboBox* ComboBox1;     // "执行命令"
    QLabel* Label4;           // "命令代码": the code of the chosen command
    QPushButton* Button1;     // "添加"
    QPushButton* Button2;     // "修改"
    QPushButton* Button3;     // "删除"
    QPushButton* Button4;     // "取消"
    QPushButton* Button5;     // "确定"

    // The grid's rows in order: caption and code text.
    QList<QPair<QString, QString>> rows() const;

    void ComboBox1Change();
    void menu_listClick(int row);
    void Button1Click();  // 添加
    void Button2Click();  // 修改: nothing
    void Button3Click();  // 删除
    void Button4Click();  // 取消
    void Button5Click();  // 确定

private:
    // Sets the code of the row with this caption, or appends a row.
    void setValue(const QString& caption, const QString& code);
};
