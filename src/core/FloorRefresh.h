#pragma once
// How windows that change a tag's state refresh the floor view on the main window. The floor
// view installs the two refreshers when it is built; without one, refreshing does nothing.
// These are the refreshes after an action: they never throw (a floor that cannot be read says
// so itself, and the action that called them is not reported as failed).
#include <QString>

#include <functional>

// The whole floor (all areas).
void RefreshFloor();
// One tag's tile, with its new state.
void RefreshTag(const QString& tag, const QString& state);

void SetFloorRefreshers(std::function<void()> all, std::function<void(const QString&, const QString&)> tag);

// The whole floor at today's date and the current slot (the main window's
// "返回当前时间段预定信息"), for windows that change tags and groups.
void RefreshFloorAtCurrentSlot();
void SetFloorCurrentSlotRefresher(std::function<void()> refresher);
