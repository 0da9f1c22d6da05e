/*
 * Writes the rows of 店内消费记录 for ordered items, returns and opening fees, and occupies the tags
 * they belong to. Orders and returns build a set of column values and share one insert helper that
 * hands back the new id; the fee lines are inserted by plain SQL as part of opening a tag. Tags
 * are locked before their lines are touched, and the state that allows a write is checked under
 * those locks. A return or an opening that is refused leaves its transaction without committing.
 */
#include "OrderLines.h"

#include "Clock.h"
#include "Dataset.h"
#include "TagStates.h"
#include "WriteLocks.h"

#include <QVariantHash>

namespace {

const QString kNo = QStringLiteral("否");
const QString kReturn = QStringLiteral("退菜");

// Wraps a Currency for a QVariant parameter or field; quantities go through it too, as they are
// Currency values here.
QVariant money(Currency c) { return QVariant::fromValue(c); }

// Inserts one row of 店内消费记录 and returns the id the insert gave it.
qint64 insertLine(TADOConnection& db, const QVariantHash& values) {
    // The query matches nothing and serves only to append to. The id is read from the same row
    // after Post, so no second query has to search for it.
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select * from 店内消费记录 where 1 = 0"));
    q.Open();
    q.setEditTable(QStringLiteral("店内消费记录"));
    q.Append();
    for (auto it = values.begin(); it != values.end(); ++it) q.FieldByName(it.key()) = it.value();
    q.Post();
    return q.FieldByName(QStringLiteral("id")).AsLargeInt();
}

}  // namespace

// If several rows carry the category name, the one with the lowest id counts. An unknown category
// returns the defaults of LineCategory.
LineCategory ReadLineCategory(TADOConnection& db, const QString& category) {
    TADOQuery q(&db);
    q.setSQL(
        QStringLiteral("select 是否参与打折, 后厨打印机, 是否需要服务生 from 美容类别 where 类别 = :类别 order by id") +
        db.dialect().limit(1));
    q.ParamByName(QStringLiteral("类别")) = category;
    q.Open();
    LineCategory c;
    if (q.IsEmpty()) return c;
    // Only an explicit "否" replaces the default; an empty or other value leaves it as it is.
    if (q.FieldByName(QStringLiteral("是否参与打折")).AsString() == kNo) c.discount = kNo;
    c.printer = q.FieldByName(QStringLiteral("后厨打印机")).AsString();
    c.needsTechnician = q.FieldByName(QStringLiteral("是否需要服务生")).AsString();
    return c;
}

// The amounts are worked out here: 2 at a price of 15 with a unit cost of 6 store 金额 30 and 库存金额
// 12, while the commission is stored as given. 可退数量 starts at the full quantity and is what later
// returns draw on.
qint64 InsertOrderLine(TADOConnection& db, const OrderLine& line) {
    const QVariantHash values{
        {QStringLiteral("手牌号"), line.tag},
        {QStringLiteral("主牌"), line.mainTag},
        {QStringLiteral("消费项目"), line.item},
        {QStringLiteral("项目编号"), line.code},
        {QStringLiteral("单价"), money(line.price)},
        {QStringLiteral("消费数量"), money(line.quantity)},
        {QStringLiteral("可退数量"), money(line.quantity)},
        {QStringLiteral("金额"), money(line.quantity * line.price)},
        {QStringLiteral("库存金额"), money(line.quantity * line.unitCost)},
        {QStringLiteral("提成"), money(line.commission)},
        {QStringLiteral("技师"), line.technician},
        {QStringLiteral("口味"), line.taste},
        {QStringLiteral("赠单"), kNo},
        {QStringLiteral("退菜"), kNo},
        {QStringLiteral("状态"), QStringLiteral("即起")},
        {QStringLiteral("新老"), QStringLiteral("新单")},
        {QStringLiteral("打印过"), kNo},
        {QStringLiteral("参与打折"), line.discount == kNo ? kNo : QStringLiteral("是")},
        {QStringLiteral("打印机"), line.printer},
        {QStringLiteral("消费时间"), Clock::nowText()},
        {QStringLiteral("时间编码"), Clock::tickCount()},
    };
    // Under the tag lock, only while the tag is still open under the main tag: a line written
    // once its bill was settled would land in no bill.
    return WriteLocks::OnOpenTag(db, line.tag, line.mainTag, [&] { return insertLine(db, values); });
}

// Takes the quantity off 可退数量 of the original line and adds a negative line for it. Returning 1 of
// 3 at a price of 20 leaves 2 returnable and adds a line of -1 and -20; the original keeps its
// quantity and amount of 3 and 60, so the two add up to 40. A return that cannot be made gives
// nullopt.
std::optional<qint64> ReturnOrderLine(TADOConnection& db, const ReturnRequest& r) {
    // A negative quantity would raise 可退数量 instead of lowering it.
    if (r.quantity <= Currency()) return std::nullopt;
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) -> std::optional<qint64> {
        // The line's tag and bill, read before the locks, then taken in their order: the tags
        // (still occupied under that bill, the return's own tag too), then the line, which must
        // still belong to that bill.
        TADOQuery owner(&db);
        owner.setSQL(QStringLiteral("select 手牌号, 主牌 from 店内消费记录 where id = :id"));
        owner.ParamByName(QStringLiteral("id")) = r.lineId;
        owner.Open();
        if (owner.IsEmpty()) return std::nullopt;
        const QString lineTag = owner.Fields(0).AsString();
        const QString mainTag = owner.Fields(1).AsString();
        // The caller may insist on a bill; a line that has moved to another one is refused before
        // any lock is taken.
        if (!r.requireMainTag.isEmpty() && mainTag != r.requireMainTag) return std::nullopt;
        QStringList tags{lineTag};
        // The return may be written under another tag than the line's own; that tag is locked as
        // well, and the same tag is not listed twice.
        if (!r.tag.isEmpty() && r.tag != lineTag) tags << r.tag;
        WriteLocks::LockOpenTags(db, tags, mainTag);
        // The same condition serves the locking select and the update below. It demands enough
        // returnable quantity and excludes lines that are returns themselves; coalesce keeps rows
        // whose 退菜 is NULL, which a bare <> would drop.
        QString where = QStringLiteral(" where id = :id and 可退数量 >= :数量 and coalesce(退菜, '') <> :退菜");
        QVariantHash p{{QStringLiteral("id"), r.lineId},
                       {QStringLiteral("数量"), money(r.quantity)},
                       {QStringLiteral("退菜"), kReturn}};
        where += QStringLiteral(" and 主牌 = :主牌");
        // The bill was read before the locks, so it is tested again on the locked row.
        p.insert(QStringLiteral("主牌"), mainTag);
        if (!r.requireCode.isEmpty()) {
            where += QStringLiteral(" and 项目编号 = :编号");
            p.insert(QStringLiteral("编号"), r.requireCode);
        }
        TADOQuery line(&db);
        line.setSQL(QStringLiteral("select * from 店内消费记录") + where + db.dialect().forUpdate());
        for (auto it = p.begin(); it != p.end(); ++it) line.ParamByName(it.key()) = it.value();
        line.Open();
        if (line.IsEmpty()) return std::nullopt;
        auto field = [&](const char* name) { return line.FieldByName(QString::fromUtf8(name)); };
        const Currency left = field("可退数量").AsCurrency() - r.quantity;
        // Commission is kept only for what remains: 2 left at 5 per unit make 10. The value joins
        // `p` after the select has been filled, because only the update has a :提成 parameter.
        p.insert(QStringLiteral("提成"), money(left * r.commissionPerUnit));
        // Relative and conditional: a return written meanwhile elsewhere is never undone.
        if (db.Execute(QStringLiteral("update 店内消费记录 set 可退数量 = 可退数量 - :数量, 提成 = :提成") + where,
                       p) != 1)
            return std::nullopt;

        const QString item = field("消费项目").AsString();
        TADOQuery now(&db);
        // Cost and printer come from the item and its category as they are now, not from the old
        // line. The left join keeps an item whose category is gone; if the item itself is gone,
        // cost is 0 and the printer empty, so no kitchen ticket is printed for the return.
        now.setSQL(QStringLiteral(
                       "select a.单位成本, b.后厨打印机 from 服务项目 a left join 美容类别 b on b.类别 = a.项目类别 "
                       "where a.项目名称 = :名称 order by b.id") +
                   db.dialect().limit(1));
        now.ParamByName(QStringLiteral("名称")) = item;
        now.Open();
        const Currency unitCost = now.IsEmpty() ? Currency() : now.Fields(0).AsCurrency();
        const QString printer = now.IsEmpty() ? QString() : now.Fields(1).AsString();
        // The price, unlike the cost, is the one on the original line, so the guest is credited
        // what was charged per unit.
        const Currency price = field("单价").AsCurrency();
        QVariantHash values{
            {QStringLiteral("手牌号"), r.tag.isEmpty() ? field("手牌号").AsString() : r.tag},
            {QStringLiteral("主牌"), field("主牌").AsString()},
            {QStringLiteral("消费项目"), item},
            {QStringLiteral("项目编号"), field("项目编号").AsString()},
            {QStringLiteral("单价"), money(price)},
            {QStringLiteral("消费数量"), money(-r.quantity)},
            {QStringLiteral("可退数量"), money(-r.quantity)},
            {QStringLiteral("金额"), money(-(price * r.quantity))},
            // The value the stock gets back when the return is put back into stock.
            {QStringLiteral("库存金额"), money(-(unitCost * r.quantity))},
            {QStringLiteral("技师"), field("技师").AsString()},
            {QStringLiteral("参与打折"), field("参与打折").AsString()},
            {QStringLiteral("口味"), r.reason},
            {QStringLiteral("退菜原因"), r.reason},
            {QStringLiteral("退菜"), kReturn},
            {QStringLiteral("状态"), kReturn},
            {QStringLiteral("新老"), QStringLiteral("新单")},
            {QStringLiteral("打印过"), kNo},
            {QStringLiteral("打印机"), printer},
            {QStringLiteral("提成"), money(Currency())},
            {QStringLiteral("消费时间"), Clock::nowText()},
            {QStringLiteral("时间编码"), Clock::tickCount()},
        };
        // Inserted before the commit, so the reduced original and the negative line are stored
        // together or not at all.
        const qint64 id = insertLine(db, values);
        tx.Commit();
        return id;
    });
}

// Adds up to two lines, depending on the area of the tag: a bath fee and a room fee. Both use the
// tag as its own main tag and start as "老单", so the end of ordering does not take them for new
// lines. A tag without a matching area gets neither. There is no transaction here; OpenTags calls
// it inside its own.
void AddOpeningFeeLines(TADOConnection& db, const QString& tag, const QString& now) {
    TADOQuery area(&db);
    area.setSQL(
        QStringLiteral("select a.计时标准, a.收取浴资 from 手牌表 t join 包房区域 a on a.包房区域 = t.包房区域 "
                       "where t.手牌号 = :手牌号"));
    area.ParamByName(QStringLiteral("手牌号")) = tag;
    area.Open();
    if (area.IsEmpty()) return;
    const QString standard = area.FieldByName(QStringLiteral("计时标准")).AsString();
    const Currency bathFee = area.FieldByName(QStringLiteral("收取浴资")).AsCurrency();
    // One unit, so price and amount are the same: a fee of 38 stores 38 in both.
    if (bathFee != Currency()) {
        db.Execute(
            QStringLiteral(
                "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 金额, 消费数量, 可退数量, 技师, 消费时间, "
                "参与打折, 退菜, 提成, 库存金额, 新老) values (:手牌号, :手牌号, '浴资', :价, :价, 1, 1, '', "
                ":时间, '否', '否', 0, 0, '老单')"),
            {{QStringLiteral("手牌号"), tag}, {QStringLiteral("价"), money(bathFee)}, {QStringLiteral("时间"), now}});
    }
    // An area with any 计时标准 gets a room line whose price, quantity and amount are all 0 at
    // opening.
    if (!standard.isEmpty()) {
        db.Execute(
            QStringLiteral(
                "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 项目编号, 单价, 消费数量, 金额, 可退数量, 提成, "
                "库存金额, 技师, 消费时间, 参与打折, 时间编码, 新老) values (:手牌号, :手牌号, '房间费', '9999', "
                "0, 0, 0, 0, 0, 0, '', :时间, '否', :时间编码, '老单')"),
            {{QStringLiteral("手牌号"), tag},
             {QStringLiteral("时间"), now},
             {QStringLiteral("时间编码"), Clock::tickCount()}});
    }
}

// Opens all the tags or none. The result is empty on success, otherwise the first tag that could
// not be opened: with "A1" and the group "A2", "A3", a busy "A2" returns "A2" and "A1" stays free
// too. On success all three carry "A1" as 主牌.
QString OpenTags(TADOConnection& db, const QString& tag, const QStringList& group, int guests,
                 std::optional<Currency> deposit, const QString& now) {
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // Every tag to open, locked in 手牌号 order before anything is written (a cashier opening
        // the same tags from the other end waits), each still free; then the tags, then the
        // opening tag's fee lines.
        const QStringList tags = QStringList{tag} + group;
        const QList<WriteLocks::TagRow> rows = WriteLocks::LockTags(db, tags, {});
        // The check follows the caller's order, not the lock order, and a tag with no row counts
        // as not free. It finishes before the first update, so returning here has written nothing.
        for (const QString& t : tags) {
            const WriteLocks::TagRow* r = WriteLocks::Find(rows, t);
            if (!r || r->state != TagStates::Free) return t;
        }
        // One parameter set serves both updates: 手牌号 picks the opening tag in the first, 组 the
        // other tags in the second.
        QVariantHash p{{QStringLiteral("占用"), TagStates::Busy},
                       {QStringLiteral("主牌"), tag},
                       {QStringLiteral("时间"), now},
                       {QStringLiteral("人数"), guests},
                       {QStringLiteral("手牌号"), tag},
                       {QStringLiteral("组"), SqlDialect::textListValue(group)}};
        const QString occupy =
            QStringLiteral("update 手牌表 set 使用状态 = :占用, 主牌 = :主牌, 进店时间 = :时间, 人数 = :人数");
        // The deposit goes on the opening tag only. Without one, 押金 is left out of the statement
        // and keeps its old value.
        if (deposit) p.insert(QStringLiteral("押金"), QVariant::fromValue(*deposit));
        db.Execute(occupy + (deposit ? QStringLiteral(", 押金 = :押金") : QString()) +
                       QStringLiteral(" where 手牌号 = :手牌号"),
                   p);
        if (!group.isEmpty())
            db.Execute(occupy + QStringLiteral(" where ") +
                           db.dialect().textIn(QStringLiteral("手牌号"), QStringLiteral("组")),
                       p);
        // Fees go to the opening tag alone, before the commit, so it is never stored as occupied
        // without them.
        AddOpeningFeeLines(db, tag, now);
        tx.Commit();
        return QString();
    });
}
