#pragma once
// The shape the two keyboard pickers share: a tag edit "选台" with "确定" over a grid of tags.
// Enter or a double click in the grid acts on the grid's tag; "确定" (or Enter in the edit)
// acts on the typed tag once it is found in 手牌表.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TQuickPicker : public TForm {
    Q_OBJECT
public:
    TQuickPicker(const QString& caption, const QString& sql, const QVector<TColumnEh>& columns, QWidget* parent);

    QLabel* Label1;  // 选台
    QLineEdit* Edit1;
    QPushButton* Button1;  // 确定
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;

    void FormShow() override;
    void Button1Click();       // the typed tag (trimmed, matched exactly)
    void DBGridEh1DblClick();  // the grid's current tag; also Enter in the grid

protected:
    // Acts on a tag found in 手牌表, by its state read now.
    virtual void act(const QString& tag, const QString& state, const QString& mainTag) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actOn(const QString& tag);
    QString sql_;
    QString caption_;  // built with the window
    QVector<TColumnEh> columns_;

protected:
    void build() override;
};
