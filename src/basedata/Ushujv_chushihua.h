#pragma once
// "数据初始化": clears groups of business data behind the venue's manager password.
#include "TForm.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TADOConnection;

// The groups of data initialisation in the order they run, each with its statements.
struct InitialisationGroup {
    QString caption;  // the check box
    QStringList statements;
};
const QVector<InitialisationGroup>& InitialisationGroups();
// Runs the statements of the ticked groups (by index into InitialisationGroups()) in order, in
// one transaction: a failure rolls everything back and is thrown as DbError.
void RunInitialisation(TADOConnection& db, const QVector<int>& ticked);

class TFshujv_chushihua : public TForm {
    Q_OBJECT
public:
    explicit TFshujv_chushihua(QWidget* parent = nullptr);

    QLabel* Label1;                      // 请输入初始化密码
    QLineEdit* Edit1;                    // the password, masked
    std::array<QCheckBox*, 7> CheckBox;  // CheckBox1 … CheckBox7, one per group
    QPushButton* Button1;                // 初始化
    QPushButton* Button2;                // 退出

    void FormShow() override;
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFshujv_chushihua> Fshujv_chushihua;
