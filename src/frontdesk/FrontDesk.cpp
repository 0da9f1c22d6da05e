/*
 * Fills the callback slots through which the front desk's windows open one another.
 * ConnectFrontDesk installs the ordering window's hooks first, then the links into checkout, and
 * last the floor view's commands, for which floorView must already exist. The bill and ordering
 * windows are looked up when a callback runs, so a missing one makes the command do nothing.
 */
#include "FrontDesk.h"

#include "FloorView.h"
#include "KitchenTickets.h"
#include "TableWindows.h"
#include "Ujiezhang.h"
#include "Ukaidan.h"
#include "Ulianhe_jiezhang.h"
#include "Uxiaofei.h"

#include "Currency.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "Udm.h"

#include <QLabel>

namespace {
void openOrdering(const QString& tag, const QString& mainTag) {
    if (!xiaofei) return;
    xiaofei->TagNo = tag;
    xiaofei->MainTag = mainTag;
    xiaofei->ShowModal();
}

}  // namespace

std::function<void(const QString& tagNo, const QString& mainTag)> OpenCheckout;

void ConnectKitchen() {
    Txiaofei::EndOfOrdering.closing = [](Txiaofei& w) {
        if (!EndOrdering(w.TagNo, KitchenTemplates::BySetting, BillPrintedAfterOrdering())) return;
        w.Label2->clear();
        RefreshFloor();  // the floor view's refresh also puts the unpaid total into the status bar
    };
    Txiaofei::EndOfOrdering.checkout = [](Txiaofei& w) {
        if (!EndOrdering(w.TagNo, KitchenTemplates::FormOnly, false)) return;  // stays open to try again
        w.CloseState = QStringLiteral("结帐关闭");
        // Copied before Close, so the checkout gets this bill's tags whatever closing does to the
        // window's own fields.
        const QString tag = w.TagNo;
        const QString mainTag = w.MainTag;
        w.Close();
        if (OpenCheckout) OpenCheckout(tag, mainTag);
    };
    Txiaofei::EndOfOrdering.hurry = [](Txiaofei& w) {
        w.DBGrid2->syncCursor();
        TADOQuery& q = w.ADOQuery2;
        if (!q.Active() || q.IsEmpty() || q.RecNo() < 1) return;
        if (q.FieldByName(QStringLiteral("新老")).AsString() == QStringLiteral("新单")) {
            Dialogs::information(QStringLiteral("新单未结束点菜，不能催单"));
            return;
        }
        if (q.FieldByName(QStringLiteral("可退数量")).AsCurrency() <= Currency()) {
            Dialogs::information(QStringLiteral("可退数量为0，不能催单"));
            return;
        }
        PrintHurryTicket(w.TagNo, q.FieldByName(QStringLiteral("id")).AsLargeInt());
    };
}

void ConnectFrontDesk() {
    ConnectKitchen();
    // The ordering window's checkout hook reads this at the moment of the click, so setting it
    // after ConnectKitchen is early enough.
    OpenCheckout = OpenCheckoutFromOrdering;
    Tjiezhang::OpenCombinedCheckout = OpenCombinedCheckoutFor;
    // A newly opened table is its own main tag, hence the tag twice.
    Tkaidan::OpenOrdering = [](const QString& tag) { openOrdering(tag, tag); };
    // Without a floor view the links set above still stand, but the table windows are not
    // connected.
    if (!floorView) return;
    floorView->open.openBill = [](const QString& tag) {
        if (!kaidan) return;
        kaidan->TagNo = tag;
        kaidan->ShowModal();
    };
    floorView->open.ordering = openOrdering;
    floorView->open.checkout = OpenCheckoutWindow;
    ConnectTableWindows();
}
