#pragma once
// Opening a bill: a free tag becomes occupied with its arrival time, guests and deposit, the
// area's automatic fee lines are added, further free tags can join under the same main tag,
// and ordering follows.
#include "TForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class Tkaidan : public TForm {
    Q_OBJECT
public:
    explicit Tkaidan(QWidget* parent = nullptr);

    QString TagNo;  // the tag to open, set by the caller

    QLabel* Label1;
    QLabel* Label2;  // the tag
    QLabel* Label3;
    QLabel* Label4;  // its area
    QLabel* Label5;
    QLineEdit* Edit1;      // guests
    QLabel* Label6;        // "押金收取："
    QLineEdit* Edit7;      // deposit
    QCheckBox* cb1;        // 开单后立刻添加开单项目
    QCheckBox* CheckBox1;  // 开多台
    QTabWidget* PageControl1;
    QListWidget* ListBox1;  // other free tags
    QListWidget* ListBox2;  // tags opened with this one
    QPushButton* Button3;   // >>
    QPushButton* Button4;   // <<
    QPlainTextEdit* Memo1;  // 开单备注
    QWidget* Panel1;        // the buttons
    QPushButton* Button1;   // 确定
    QPushButton* Button2;   // 取消

    void FormShow() override;
    void CheckBox1Click();
    void Button3Click();
    void Button4Click();
    void Button1Click();

    // Opens the ordering window for the new bill; replaced by tests.
    static std::function<void(const QString& tag)> OpenOrdering;

protected:
    void build() override;
};

extern FormRef<Tkaidan> kaidan;
