#pragma once
// Operator rights: nine groups (登陆.right1 … right9), one character per position, "1" allows.
// The positions and their captions live in one table here; every check goes through HasRight.
#include <QString>
#include <QStringList>

#include <array>

class TADOConnection;

namespace OperatorRights {

struct Group {
    int number;             // 1 … 9
    QString caption;        // "基础设置", shown in the users window as "1. 基础设置"
    QStringList positions;  // captions of the positions, in position order (position 1 first)
    QString column() const { return QStringLiteral("right") + QString::number(number); }
};

// The nine groups in order.
const std::array<Group, 9>& groups();
// Group `number` (1 … 9); throws std::out_of_range for any other number.
const Group& group(int number);

// A string that allows everything (34 "1"): operators whose rights were never set.
QString allAllowed();
// The rights of a new operator in every group (31 "0").
QString newOperator();

// True only when position `position` (1-based) of `rights` is '1'; a missing position denies.
bool allows(const QString& rights, int position);

}  // namespace OperatorRights

// The logged-in operator's right: group 1 … 9, position 1 … n, read from Rights.
bool HasRight(int group, int position);

// Operator passwords in 登陆.密码 are stored as salted hashes. True when `user` exists and
// `typed` matches; a stored plain value that matches is replaced by its hash. Throws DbError.
bool VerifyOperatorPassword(TADOConnection& db, const QString& user, const QString& typed);
// Stores `plain` as the operator's password (hashed). Throws DbError.
void StoreOperatorPassword(TADOConnection& db, const QString& user, const QString& plain);
