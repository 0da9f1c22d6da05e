#pragma once
// The methods of a timed-charge standard (计时设置.不足计费单位的计算方法): written by the timing
// editor, read by the room-fee computation.
#include <QString>

inline const QString kChargeOneUnit = QStringLiteral("按一个计费单位");
inline const QString kChargeHalfHour = QStringLiteral("不足半个小时不收，超过半个小时按一个计费单位");
inline const QString kChargeSlices = QStringLiteral("按时间片");
