#include "FrontDesk.h"

#include "FloorView.h"
#include "KitchenTickets.h"
#include "Ujiezhang.h"
#include "Ukaidan.h"
#include "Uxiaofei.h"

namespace {
void openOrdering(const QString& tag, const QString& mainTag) {
    if (!xiaofei) return;
    xiaofei->TagNo = tag;
    xiaofei->MainTag = mainTag;
    xiaofei->ShowModal();
}
}  // namespace

void ConnectFrontDesk() {
    ConnectKitchen();
    Tkaidan::OpenOrdering = [](const QString& tag) { openOrdering(tag, tag); };
    OpenCheckout = OpenCheckoutFromOrdering;
    if (!floorView) return;
    floorView->open.openBill = [](const QString& tag) {
        if (!kaidan) return;
        kaidan->TagNo = tag;
        kaidan->ShowModal();
    };
    floorView->open.ordering = openOrdering;
    floorView->open.checkout = OpenCheckoutWindow;
}
