#pragma once
// The add window of the settled-bill editor: adds items (with a technician and commission where
// the item's category needs one) to the working lines of a bill, and deletes, gives away and
// re-counts those lines. It works on the working copy only; the editor saves.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TItemListView;

class TFzengjia_zhangdan : public TForm {
    Q_OBJECT
public:
    explicit TFzengjia_zhangdan(QWidget* parent = nullptr);

    // Set by the editor.
    QString TagNo;   // the bill's tag, written into each added line
    QString BillNo;  // the bill's 流水号: the working lines shown and added

    TItemListView* ListView1;  // items: 当前库存, 项目价格, 项目编号, 项目拼音, 项目名称
    QLabel* Label1;            // 拼音及编码
    QLineEdit* Edit1;          // no function
    QLabel* Label2;            // 菜品分类
    QComboBox* ComboBox1;      // no function
    QLabel* Label3;            // 消费数量
    QLineEdit* Edit2;          // the quantity added, "1" at each showing
    QPushButton* Button1;      // 添加>>
    TADOQuery ADOQuery1;       // the working lines of BillNo
    TDBGridEh* DBGridEh1;      // 消费清单
    QPushButton* Button2;      // 删菜
    QPushButton* Button3;      // 赠菜 / 不赠
    QPushButton* Button4;      // 结束

    void FormShow() override;
    void FormClose() override;
    void Button1Click();  // add the selected item
    void Button2Click();  // delete the current line
    void Button3Click();  // gift on / off
    void Button4Click();  // close
    // The grid moved to another line: the gift button's caption.
    void ADOQuery1AfterScroll();
    // A quantity typed into the grid for the current line.
    void ADOQuery1QuantityChange(const QString& text);

    // Reopens the grid on BillNo.
    void OpenLines();

protected:
    void build() override;
};

extern FormRef<TFzengjia_zhangdan> Fzengjia_zhangdan;
