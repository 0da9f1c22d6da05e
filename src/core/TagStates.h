#pragma once
// The words of 手牌表.使用状态 ("预定" is never stored: the floor view derives it).
#include <QString>

namespace TagStates {
inline const QString Free = QStringLiteral("空闲");
inline const QString Busy = QStringLiteral("占用");
inline const QString Off = QStringLiteral("停用");
inline const QString Dirty = QStringLiteral("脏台");
}  // namespace TagStates
