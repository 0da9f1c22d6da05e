#pragma once
// The area editor ("包房设置"): edits the base-data window's current area row. A renamed area
// takes its tags along; a new area moves none.
#include "DBControls.h"
#include "TForm.h"

class QLabel;
class QPushButton;
class Tjichu_ziliao;

class Tbaofang_add : public TForm {
    Q_OBJECT
public:
    explicit Tbaofang_add(QWidget* parent = nullptr);

    // Shows the editor on the owner's current area row (appended or in edit). `oldName` is the
    // name before editing; empty for a new area.
    void OpenFor(Tjichu_ziliao* owner, const QString& oldName);

    QString OldName;
    QLabel* Label1;            // 包房类型
    TDBEdit* DBEdit1;          // 包房区域
    QLabel* Label2;            // 计时标准
    TDBComboBox* DBComboBox1;  // 计时标准
    QLabel* Label3;            // 收取裕资
    TDBEdit* DBEdit3;          // 收取浴资
    QPushButton* Button1;      // 确定
    QPushButton* Button2;      // 取消

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();

private:
    Tjichu_ziliao* owner_ = nullptr;

protected:
    void build() override;
};

extern FormRef<Tbaofang_add> baofang_add;
