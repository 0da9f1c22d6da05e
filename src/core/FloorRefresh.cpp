#include "FloorRefresh.h"

namespace {
std::function<void()> g_all;
std::function<void(const QString&, const QString&)> g_tag;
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
