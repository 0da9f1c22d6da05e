#pragma once
// The customer list ("客户资料"): customers and member cards in one grid, with search, new,
// edit, delete (logged), spreadsheet export, and the chooser mode through which other windows
// pick a customer.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// What a double-click hands to the window that opened the chooser. Only the fields of the
// mode are filled; the rest are empty. The customer id travels as text.
//
//   PickMode     filled                                                          then
//   "销售"       District, Name, Address, Phone, Note, CustomerId                clears PickMode
//   "销售2"      District, Name, Position, Address, Phone, CustomerId, Company,  clears PickMode,
//                Note                                                            raises PickCaller
//   "积分兑换"   CardType, CardNo, Name, Company, Address, Phone, CustomerId,    raises PickCaller
//                Points
//   "手工预定"   Name, Phone, CustomerId
//   "存茶添加"   CustomerId, Name, Phone
struct CustomerPick {
    QString Mode;        // the mode the pick was made in
    QString CustomerId;  // 会员卡表.id
    QString Name;        // 姓名
    QString Phone;       // 联系电话
    QString Address;     // 联系地址
    QString District;    // 客户地区
    QString Note;        // 客户备注
    QString Position;    // 职位
    QString Company;     // 客户单位
    QString CardType;    // 会员卡类型
    QString CardNo;      // 卡号
    QString Points;      // 当前积分
    bool empty() const { return CustomerId.isEmpty(); }
};

class Tkehu_list : public TForm {
    Q_OBJECT
public:
    explicit Tkehu_list(QWidget* parent = nullptr);

    // Chooser mode, set by the opening window before it shows the list; empty: the plain list.
    QString PickMode;
    // The last pick (see CustomerPick). Cleared when a pick starts.
    CustomerPick Picked;
    // Called after each pick with the filled fields (for openers that show the list without
    // waiting, and the phone-order windows that fill their own controls). Set by the opener.
    std::function<void(const CustomerPick&)> OnPicked;
    // The opening window, brought to the front after a pick in "销售2" and "积分兑换".
    QWidget* PickCaller = nullptr;

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;
    QLabel* Label1;        // 客户姓名
    QComboBox* ComboBox1;  // name box
    QLabel* Label2;        // 客户电话
    QComboBox* ComboBox2;  // phone box
    QLabel* Label3;        // count line
    QPushButton* Button1;  // 查询
    QPushButton* Button2;  // 新建
    QPushButton* Button3;  // 修改
    QPushButton* Button4;  // 删除
    QPushButton* Button5;  // 导出至excel文件
    QPushButton* Button6;  // 退出
    QPushButton* Button7;  // import (hidden)
    QPushButton* Button8;  // import instructions (hidden)

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void DBGridEh1DblClick();
    void DBGridEh1TitleClick(int column);

    // The columns each chooser mode fills.
    static QStringList PickColumns(const QString& mode);

private:
    void openList(const QString& where, const QVariantHash& params);
    void showCount();
    void fillBoxes();

protected:
    void build() override;
};

extern FormRef<Tkehu_list> kehu_list;
