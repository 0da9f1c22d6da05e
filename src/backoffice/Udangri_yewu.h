#pragma once
// The settled-bill query ("业务查询"): the bills settled in a time span, optionally of one type,
// with the clicked bill's lines; reprints, deletes and edits the selected bill. Created once at
// start-up and shown non-modally, maximised.
#include "DBGridEh.h"
#include "Dataset.h"
#include "SalesQueries.h"
#include "TForm.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;

class Tdangri_yewu : public TForm {
    Q_OBJECT
public:
    explicit Tdangri_yewu(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;        // 查询条件
    QRadioButton* RadioButton1;  // 当日
    QRadioButton* RadioButton2;  // 任意时间段
    QDateEdit* DateTimePicker1;  // start day
    QTimeEdit* DateTimePicker3;  // start time (12:00:00 until changed)
    QLabel* Label1;              // 到
    QDateEdit* DateTimePicker2;  // end day
    QTimeEdit* DateTimePicker4;  // end time (12:00:00 until changed)
    QPushButton* Button1;        // 查询
    QCheckBox* CheckBox1;        // 消费类型
    QComboBox* ComboBox1;        // 全部帐单, 结帐帐单, 免费帐单, 挂帐帐单, 外卖未收
    QPushButton* Button2;        // 补偿打印
    QPushButton* Button3;        // 删除
    QPushButton* Button4;        // 修改账单
    QGroupBox* GroupBox2;        // 业务总单
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;
    QGroupBox* GroupBox3;  // 业务详单
    TDBGridEh* DBGridEh2;
    TADOQuery ADOQuery2;

    void FormShow() override;
    void Button1Click();        // 查询
    void Button2Click();        // 补偿打印
    void Button3Click();        // 删除
    void Button4Click();        // 修改账单
    void DBGridEh1CellClick();  // the clicked bill's lines

    // The time span chosen.
    SalesQueries::Range range() const;

private:
    // Moves to the grid's selected bill; false when no bill is selected.
    bool selectedBill();
    void showPickers();
    std::optional<SalesQueries::Statement> last_;  // the list shown, run again after a change

protected:
    void build() override;
};

extern FormRef<Tdangri_yewu> dangri_yewu;

// Deletes a settled bill in one transaction: the master row by its id (nothing else happens
// when it is already gone), the card payment back to its card, each line's stock restored, the
// lines deleted. False when the bill was already deleted. Throws DbError.
bool DeleteSettledBill(TADOConnection& db, qint64 id, const QString& ingredientMode);
