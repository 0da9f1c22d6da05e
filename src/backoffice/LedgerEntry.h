#pragma once
// The entry dialog of other income and other expenses: one window class for both, differing only
// in the sign of the amount, the category tables, the captions and the starting amount.
#include "Ledger.h"
#include "TForm.h"

#include <QString>
#include <QVariantHash>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TADOConnection;

// Appends the first column of every row of `sql` to `box`'s list.
void AddQueryItems(QComboBox* box, TADOConnection& db, const QString& sql, const QVariantHash& params = {});

class TLedgerEntry : public TForm {
    Q_OBJECT
public:
    // The id of the 消费主表 row to change, empty for a new row; set by the caller before every show.
    QString EntryId;

    QLabel* Label1;              // 资金类型
    QComboBox* ComboBox1;        // category
    QLabel* Label2;              // 金额
    QLineEdit* Edit1;            // amount
    QLabel* Label3;              // 经手人
    QComboBox* ComboBox2;        // handler (not stored)
    QLabel* Label4;              // 时间
    QDateEdit* DateTimePicker1;  // date
    QLabel* Label5;              // 收入小类 / 资金小类
    QComboBox* ComboBox3;        // subcategory
    QLabel* Label6;              // 备注
    QLineEdit* Edit2;            // remark
    QPushButton* Button1;        // 确定
    QPushButton* Button2;        // 取消
    QPushButton* Button3;        // 自定义

    void FormShow() override;
    // Choosing a category fills the subcategory list.
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    Ledger::Kind kind() const { return kind_; }

protected:
    TLedgerEntry(Ledger::Kind kind, QWidget* parent);

private:
    void fillCategories();
    void fillSubcategories();
    QString startAmount() const;
    Ledger::Kind kind_;
    QString categoryTable_;     // 收入类别 / 支出类别
    QString subcategoryTable_;  // 收入小类 / 支出小类
    bool loadedRow_ = false;    // the last showing loaded a row's subcategory and remark

protected:
    void build() override;
};
