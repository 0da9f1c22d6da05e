#pragma once
// The single sold-out dialog ("菜品估清"): the sold-out count of one item outside stock counting.
#include "TForm.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TFcaipin_guqing : public TForm {
    Q_OBJECT
public:
    explicit TFcaipin_guqing(QWidget* parent = nullptr);

    QLabel* Label1;        // 菜品名称：
    QLabel* Label2;        // the item's name, written by the caller before showing
    QLabel* Label3;        // 当前数量：
    QLabel* Label4;        // the stored count
    QLabel* Label5;        // 估清数量：
    QLineEdit* Edit1;      // the new count, prefilled with the stored one
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();

    // Shows the dialog for `itemName` and returns the item's count as stored when it closes
    // (the typed count after 确定, the old one after 取消); nullopt when the item is unknown.
    std::optional<QString> AskCount(const QString& itemName);

protected:
    void build() override;
};

extern FormRef<TFcaipin_guqing> Fcaipin_guqing;
