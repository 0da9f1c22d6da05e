#pragma once
// The single-tag editor ("餐位设置"): edits the base-data window's current tag row. A renamed
// tag takes its reservations along.
#include "DBControls.h"
#include "TForm.h"

class QLabel;
class QPushButton;
class Tjichu_ziliao;

class Tshoupai_add : public TForm {
    Q_OBJECT
public:
    explicit Tshoupai_add(QWidget* parent = nullptr);

    // Shows the editor on the owner's current tag row; `oldTag` is its 手牌号 before editing,
    // empty for a new tag.
    void OpenFor(Tjichu_ziliao* owner, const QString& oldTag);

    QString OldTag;
    QLabel* Label1;            // 餐台名称
    TDBEdit* DBEdit1;          // 手牌号
    QLabel* Label2;            // 所在区域
    TDBComboBox* DBComboBox1;  // 包房区域
    QLabel* Label3;            // 餐台编号
    TDBEdit* DBEdit2;          // 名称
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

extern FormRef<Tshoupai_add> shoupai_add;
