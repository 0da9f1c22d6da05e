#include "FloorRefresh.h"

namespace {
std::function<void()> g_all;
std::function<void(const QString&, const QString&)> g_tag;
std::function<void()> g_currentSlot;
}  // namespace

void RefreshFloor() {
    if (g_all) g_all();
}

void RefreshTag(const QString& tag, const QString& state) {
    if (g_tag) g_tag(tag, state);
}

void SetFloorRefreshers(std::function<void()> all, std::function<void(const QString&, const QString&)> tag) {
    g_all = std::move(all);
    g_tag = std::move(tag);
}

void RefreshFloorAtCurrentSlot() {
    if (g_currentSlot) g_currentSlot();
}

void SetFloorCurrentSlotRefresher(std::function<void()> refresher) { g_currentSlot = std::move(refresher); }
