#pragma once
// Connects the front desk's windows once they exist: the floor view's commands open the
// windows that carry them out.
#include <QString>

#include <functional>

void ConnectFrontDesk();

// Opens the checkout window for a tag and its main tag after "结帐F5" (sets its TagNo,
// MainTag and the payment label "顾客支付", shows it modally). Installed by ConnectFrontDesk;
// unset, "结帐F5" ends the ordering and closes the ordering window only.
extern std::function<void(const QString& tagNo, const QString& mainTag)> OpenCheckout;

// Installs the ordering window's end of ordering: its close, "结帐F5" and "催菜".
void ConnectKitchen();
