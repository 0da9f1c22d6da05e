#pragma once
// The stock summary ("库存总表"): quantity, unit cost and value of the items in stock.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFkucun_zongbiao : public TForm {
    Q_OBJECT
public:
    explicit TFkucun_zongbiao(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    QRadioButton* RadioButton1;  // 全   部
    QRadioButton* RadioButton2;  // 商品类别
    QComboBox* ComboBox1;        // categories
    QRadioButton* RadioButton3;  // 具体商品
    QLineEdit* Edit1;            // 拼音
    QLineEdit* Edit2;            // 名称
    QCheckBox* CheckBox1;        // 只显示参与库存计算的商品
    QPushButton* Button1;        // 查询
    TDBGridEh* DBGridEh1;

    void FormShow() override;
    void Button1Click();
    void Edit1Change();

    // The list's statement: the items in stock (not "房间费"), narrowed by `condition`.
    static QString ListSql(bool stockKeptOnly, const QString& condition);

private:
    void openList(const QString& condition, const QVariantHash& params);

protected:
    void build() override;
};

extern FormRef<TFkucun_zongbiao> Fkucun_zongbiao;
