#include "FloorRefresh.h"

#include "Dataset.h"
#include "Openers.h"

namespace {
std::function<void()> g_all;
std::function<void(const QString&, const QString&)> g_tag;
std::function<void()> g_currentSlot;

// The refresh after a window's action: the action is done (committed) whatever the refresh
// meets. A floor that cannot be read keeps its last tiles and says so itself; the failure goes
// to the error log, not to the window whose action succeeded.
void afterAction(const std::function<void()>& refresh) {
    if (!refresh) return;
    try {
        refresh();
    } catch (const DbError& e) {
        LogErrorText(QStringLiteral("餐台状态没有刷新：") + e.logText());
    }
}
}  // namespace

void RefreshFloor() { afterAction(g_all); }

void RefreshTag(const QString& tag, const QString& state) {
    if (g_tag) afterAction([&] { g_tag(tag, state); });
}

void SetFloorRefreshers(std::function<void()> all, std::function<void(const QString&, const QString&)> tag) {
    g_all = std::move(all);
    g_tag = std::move(tag);
}

void RefreshFloorAtCurrentSlot() { afterAction(g_currentSlot); }

void SetFloorCurrentSlotRefresher(std::function<void()> refresher) { g_currentSlot = std::move(refresher); }
