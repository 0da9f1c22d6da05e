/*
 * Holds the table of operator rights, answers whether a position is allowed, and checks and stores
 * operator passwords. HasRight() picks the logged-in operator's string for a group and leaves the
 * decision to allows(), which denies whatever it cannot find. Password checks go through the
 * stored hash, and a successful one may write the row again.
 */
#include "Rights.h"

#include "Dataset.h"
#include "Password.h"
#include "Udm.h"

#include <stdexcept>

namespace OperatorRights {

// A group's number must equal its place in the table plus one, because group() finds it by index.
// Position order is the meaning of the stored strings: a caption inserted in the middle shifts the
// rights of existing operators.
const std::array<Group, 9>& groups() {
    static const std::array<Group, 9> table = {{
        {1,
         QStringLiteral("基础设置"),
         {QStringLiteral("基础资料"), QStringLiteral("服务员设置"), QStringLiteral("供货商设置"),
          QStringLiteral("口味管理")}},
        {2,
         QStringLiteral("日常业务"),
         {QStringLiteral("挂单查看及归还"), QStringLiteral("开单"), QStringLiteral("结帐"), QStringLiteral("外卖"),
          QStringLiteral("帐单删除"), QStringLiteral("赠单"), QStringLiteral("退菜"), QStringLiteral("挂单"),
          QStringLiteral("免单")}},
        {3,
         QStringLiteral("库存管理"),
         {QStringLiteral("商品采购"), QStringLiteral("采购退货"), QStringLiteral("库存查询"),
          QStringLiteral("商品报损"), QStringLiteral("往来帐务")}},
        {4,
         QStringLiteral("会员管理"),
         {QStringLiteral("会员管理"), QStringLiteral("会员卡续费"), QStringLiteral("会员明细查询"),
          QStringLiteral("存货管理")}},
        {5, QStringLiteral("积分管理"), {QStringLiteral("积分兑换"), QStringLiteral("积分兑换查询")}},
        {6, QStringLiteral("回访管理"), {QStringLiteral("客户回访"), QStringLiteral("回访查询")}},
        {7,
         QStringLiteral("业务查询"),
         {QStringLiteral("业务查询"), QStringLiteral("商品销售查询"), QStringLiteral("提成查询"),
          QStringLiteral("收支明细查询"), QStringLiteral("外卖订单查询"), QStringLiteral("退菜明细查询"),
          QStringLiteral("日销售汇总"), QStringLiteral("日销售统计图"), QStringLiteral("来电记录查询")}},
        {8,
         QStringLiteral("系统设置"),
         {QStringLiteral("权限管理"), QStringLiteral("数据初始化"), QStringLiteral("手工数据备份"),
          QStringLiteral("手工数据还原"), QStringLiteral("自动数据备份")}},
        {9, QStringLiteral("帮助"), {QStringLiteral("帮助文件"), QStringLiteral("关于")}},
    }};
    return table;
}

const Group& group(int number) {
    if (number < 1 || number > 9) throw std::out_of_range("rights group");
    return groups()[static_cast<size_t>(number - 1)];
}

// 34 is more than the longest position list above, so positions appended to a group are allowed as
// well.
QString allAllowed() { return QString(34, u'1'); }
QString newOperator() { return QString(31, u'0'); }

// With rights "101", positions 1 and 3 are allowed, 2 is denied by its character and 4 by the
// length.
bool allows(const QString& rights, int position) {
    return position >= 1 && position <= rights.size() && rights[position - 1] == u'1';
}

}  // namespace OperatorRights

bool HasRight(int group, int position) {
    if (group < 1 || group > 9) return false;
    return OperatorRights::allows(Rights[static_cast<size_t>(group - 1)], position);
}

bool VerifyOperatorPassword(TADOConnection& db, const QString& user, const QString& typed) {
    // coalesce turns a NULL password into an empty text, so an invalid result can only mean that
    // no row was found.
    const QVariant stored = db.Scalar(QStringLiteral("select coalesce(密码,'') from 登陆 where 用户=:用户"),
                                      {{QStringLiteral("用户"), user}});
    if (!stored.isValid()) return false;  // no such operator
    bool rehash = false;
    if (!Password::verify(stored.toString(), typed, &rehash)) return false;
    // The typed text is known to be right only here, which makes this the moment to renew the
    // stored form.
    if (rehash) StoreOperatorPassword(db, user, typed);
    return true;
}

void StoreOperatorPassword(TADOConnection& db, const QString& user, const QString& plain) {
    db.Execute(QStringLiteral("update 登陆 set 密码=:密码 where 用户=:用户"),
               {{QStringLiteral("密码"), Password::hash(plain)}, {QStringLiteral("用户"), user}});
}
