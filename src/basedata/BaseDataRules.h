#pragma once
// The rules of the base-data window that touch the database, without a window: item codes for
// handhelds, the checks on tags and areas, the batch of tags, and the texts the editors accept.
#include "Dataset.h"

#include <QString>
#include <QStringList>

namespace BaseData {

// ---- Item codes (服务项目.项目编号) -----------------------------------------------------------
// The reserved item whose code stays when the codes are cleared.
inline const QString kRoomFeeItem = QStringLiteral("房间费");
// Empties every item's code except the reserved item's.
void ClearItemCodes(TADOConnection& db);
// Gives every item without a code (null or empty) the lowest free four-digit code, in id order,
// in one transaction. Returns how many items got a code.
int FillEmptyItemCodes(TADOConnection& db);

// ---- Tags (手牌表) and areas (包房区域) -------------------------------------------------------
inline const QString kTagNameTaken = QStringLiteral("该餐台名称已经存在！！");
inline const QString kTagNumberTaken = QStringLiteral("该餐台编号已经存在！！");
inline const QString kTagNameEmpty = QStringLiteral("餐台名称不能为空！！");
inline const QString kTagBusyRename = QStringLiteral("此餐台正在消费，不能修改名称");
inline const QString kTagBusyDelete = QStringLiteral("此餐位正在消费，不能删除");
inline const QString kAreaNameTaken = QStringLiteral("该区域名称已经存在！！");
inline const QString kAreaNameEmpty = QStringLiteral("区域名称不能为空！！");
inline const QString kBatchRangeWrong = QStringLiteral("餐台范围填写错误！！");
inline const QString kBatchAreaWrong = QStringLiteral("包房区域填写错误！！");

// Whether a tag has lines in 店内消费记录.
bool TagHasOpenLines(TADOConnection& db, const QString& tagNo);
// Whether a tag may not be renamed or deleted: open lines, "占用", or another tag's 主牌.
bool TagInUse(TADOConnection& db, const QString& tagNo);
// Why a tag row (`id`, or 0 for a new one) may not carry that 手牌号 and 名称: empty when it may.
QString TagClash(TADOConnection& db, qint64 id, const QString& tagNo, const QString& handheldNo);
// Why an area row (`id`, 0 for a new one) may not carry that name: empty when it may.
QString AreaClash(TADOConnection& db, qint64 id, const QString& name);

// The batch of tags prefix + n for n from `from` to `to`. Checks everything first; on success
// inserts all in one transaction and returns an empty text, else the message and nothing is
// inserted. A reversed range inserts nothing and succeeds.
QString AddTagBatch(TADOConnection& db, const QString& from, const QString& to, const QString& prefix,
                    const QString& area);

// ---- Texts the editors accept ------------------------------------------------------------------
// An integer, negatives allowed.
bool IsInteger(const QString& text);
// "hh:mm:ss"; "24:00:00" too when `endOfDay`.
bool IsTimeOfDay(const QString& text, bool endOfDay);

}  // namespace BaseData
