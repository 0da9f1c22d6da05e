#pragma once
// The one way a subsystem reaches another subsystem's window or the main window: a typed slot
// here, filled by the program at start-up (src/app). A subsystem never includes another
// subsystem's header; an unset slot does nothing.
#include <QString>

#include <functional>

// A customer picked in the customer list's chooser mode.
struct PickedCustomer {
    QString id;     // 会员卡表.id
    QString name;   // 姓名
    QString phone;  // 联系电话
};

namespace Audio {
class Player;
}

struct Openers {
    // The main window's error log ("date time：text", saved as bug.txt).
    std::function<void(const QString& text)> logError;
    // The customer list shown modally as a chooser in `pickMode` ("手工预定", …); each pick
    // is handed to `picked`.
    std::function<void(const QString& pickMode, const std::function<void(const PickedCustomer&)>& picked)> pickCustomer;
    // The main window's reservation-slot box, filled again after the slots or their setting changed.
    std::function<void()> refillSlotCombo;
    // The main window's button 返回当前时间段预定信息 (Button6Click).
    std::function<void()> showCurrentReservations;
    // The settled-bill editor shown modally on the bill with this 流水号; true when it saved.
    std::function<bool(const QString& billNo)> settledBillEditor;
    // The takeout order editor on order `orderNo` (its 流水号), modal; a paid order opens
    // read-only. Called by a double-click in the takeout list.
    std::function<void(const QString& orderNo, bool paid)> editTakeoutOrder;
    // Logs the operator off: hides the main window and every other window and shows the login
    // window again, emptied.
    std::function<void()> logOff;
    // The operator's rights read again and applied to the main window (after a restore).
    std::function<void()> reloadRights;
    // The ordering window reloads its line grid when it is open on `tag` (lines were added
    // elsewhere, by a handheld).
    std::function<void(const QString& tag)> reloadOrderingLines;
    // The main window's list of today's calls, read again (after a phone-order window closed).
    std::function<void()> reloadTodaysCalls;
    // The main window's media player, which plays call recordings.
    std::function<Audio::Player*()> mediaPlayer;
    // The call history (历史来电记录), modal.
    std::function<void()> callHistory;
    // 外卖快开: opens the phone-order window for the text of the main window's box and returns
    // the text the box keeps.
    std::function<QString(const QString& text)> quickPhoneOrder;
};

// The program's openers.
extern Openers Open;

// Logs through Open.logError when it is set.
void LogErrorText(const QString& text);
