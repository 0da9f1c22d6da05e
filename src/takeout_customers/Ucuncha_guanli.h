#pragma once
// The stored-goods list ("存茶管理"): goods customers keep at the venue; new rows and changes go
// through the editor, deletions are asked first.
#include "DBControls.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QAction;
class QMenuBar;

class TFcuncha_guanli : public TForm {
    Q_OBJECT
public:
    explicit TFcuncha_guanli(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    TDataSource DataSource1;
    TDBGridEh* DBGridEh1;
    QMenuBar* MainMenu1;
    QAction* N1;  // 新增
    QAction* N2;  // 删除
    QAction* N3;  // 退出

    void FormShow() override;
    void N1Click();
    void N2Click();
    void N3Click();
    void DBGridEh1DblClick();

private:
    void showEditor();

protected:
    void build() override;
};

extern FormRef<TFcuncha_guanli> Fcuncha_guanli;
