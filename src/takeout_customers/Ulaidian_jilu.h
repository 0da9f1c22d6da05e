#pragma once
// The call history ("历史来电记录"): lists, searches and deletes logged calls and plays their
// recordings through the main window's media player. Opened modally.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

#include <QDate>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The calls whose 电话号码 contains `part` (every call for an empty one), with 来电日期 in
// [from, to] when `days` is given, newest first (编号 descending). Throws DbError.
struct CallDays {
    QDate from, to;
};
void OpenCallHistory(TADOQuery& q, TADOConnection& db, const QString& part, const std::optional<CallDays>& days);

class Tlaidian_jilu : public TForm {
    Q_OBJECT
public:
    explicit Tlaidian_jilu(QWidget* parent = nullptr);

    QLineEdit* Edit1;      // 电话号码
    QCheckBox* CheckBox1;  // 来电日期
    QDateEdit* dp1;
    QDateEdit* dp2;
    QPushButton* Button1;  // 查询
    QPushButton* Button2;  // 逐个删除
    QPushButton* Button3;  // 全部清空
    QPushButton* Button4;  // 播放录音
    QPushButton* Button5;  // 停止播放
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void build() override;
};

extern FormRef<Tlaidian_jilu> laidian_jilu;
