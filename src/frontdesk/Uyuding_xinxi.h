#pragma once
// The reservation list ("预定信息查看"): reservations by tag and date, and their cancellation.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

class TFyuding_xinxi : public TForm {
    Q_OBJECT
public:
    explicit TFyuding_xinxi(QWidget* parent = nullptr);

    QCheckBox* cb1;        // 餐台号
    QComboBox* ComboBox1;  // the tag
    QCheckBox* cb2;        // 预定日期
    QDateEdit* dp1;        // 从
    QDateEdit* dp2;        // to
    QPushButton* Button1;  // 查询
    QPushButton* Button2;  // 取消预定
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;
    QPlainTextEdit* Memo1;  // 备注信息 of the current row

    // The one way the list is opened: both dates today; with a tag the list filters on it,
    // without one on the dates; "查询" runs, then the window is shown modally.
    void OpenFor(const QString& tag);

    void Button1Click();
    void Button2Click();

private:
    void showNote();

protected:
    void build() override;
};

extern FormRef<TFyuding_xinxi> Fyuding_xinxi;
