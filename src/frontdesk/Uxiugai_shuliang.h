#pragma once
// The quantity dialog of the settled-bill editor: the caller sets Quantity and shows it
// modally; 确定 replaces Quantity with the typed number and closes with mrOk. Closing it any
// other way leaves Quantity as it was set.
#include "Currency.h"
#include "TForm.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class TFxiugai_shuliang : public TForm {
    Q_OBJECT
public:
    explicit TFxiugai_shuliang(QWidget* parent = nullptr);

    Currency Quantity;

    QLabel* Label1;        // 数量
    QLineEdit* Edit1;      // the new quantity: "1" at first, then the last typed text
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<TFxiugai_shuliang> Fxiugai_shuliang;
