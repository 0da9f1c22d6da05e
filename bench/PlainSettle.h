#pragma once
// A settle of an open bill written by hand as prepared statements (prepared once, as a
// hand-written program would), doing what the checkout's settle does on the same engine, in
// the same order, with the same locks: read the stock rule; in one transaction lock the tags
// and read them again, lock the lines shown, free the tags, take the bill numbers under their
// lock, write the master row (every value bound, nulls kept out as the settle does), move the
// lines shown to the bill (on a server one statement deletes and copies them), commit. The bill numbers are the next ones, as the settle's.
#include "Clock.h"
#include "Dataset.h"
#include "SqlDialect.h"
#include "Ujiezhang.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>
#include <cstdio>

class PlainSettle {
public:
    explicit PlainSettle(TADOConnection& c) : d_(c.dialect()) {
        db_ = c.database();
        pg_ = c.engine() == DbEngine::Postgres;
        // The tags and their groups as the program's tag lock finds them (each through its index).
        const QString tagWhere = QStringLiteral(" where 手牌号 in (select 手牌号 from 手牌表 where ") +
                                 d_.textIn(QStringLiteral("手牌号"), QStringLiteral("牌")) +
                                 QStringLiteral(" union select 手牌号 from 手牌表 where ") +
                                 d_.textIn(QStringLiteral("主牌"), QStringLiteral("组")) +
                                 QStringLiteral(") order by 手牌号");
        const QString shown =
            d_.idIn(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and 主牌 = :主牌");
        prepare(rule_, QStringLiteral("select 模式, 允许负数 from 库存减少模式 order by id limit 1"));
        if (!d_.forUpdate().isEmpty())
            prepare(tagLock_, QStringLiteral("select 手牌号 from 手牌表") + tagWhere + d_.forUpdate());
        prepare(tagRead_, QStringLiteral("select 手牌号, 使用状态, 主牌, 进店时间, 押金 from 手牌表") + tagWhere);
        prepare(lineLock_, QStringLiteral("select id from 店内消费记录 where ") + shown +
                               QStringLiteral(" order by id") + d_.forUpdate());
        const QString left = QStringLiteral("exists (select 1 from 店内消费记录 where 主牌 = :主牌 and not (") +
                             d_.idIn(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral("))");
        prepare(freeTags_, QStringLiteral("update 手牌表 set 押金 = 0, 使用状态 = case when ") + left +
                               QStringLiteral(" then 使用状态 else '空闲' end, 人数 = case when ") + left +
                               QStringLiteral(" then 人数 else 0 end, 主牌 = case when ") + left +
                               QStringLiteral(" then 主牌 else '' end where 主牌 = :主牌"));
        const QString lock = d_.serialLock(QStringLiteral("消费主表.流水号"));
        if (!lock.isEmpty()) prepare(numberLock_, lock);
        prepare(numbers_,
                QStringLiteral("select (select max(流水号) from 消费主表 where 流水号 <> '' and 结帐日期 >= :从 "
                               "and 结帐日期 < :到), (select max(流水号) from 消费主表 where 流水号 >= :最小 "
                               "and 流水号 <= :最大), (select coalesce(max(总流水号), 0) from 消费主表)"));
        prepare(master_,
                QStringLiteral(
                    "insert into 消费主表 (流水号, 总流水号, 时间, 结帐日期, 类型, 会员姓名, 会员级别, 会员卡号, "
                    "打折比率, 消费金额, 优惠, 抹零, 应收, 实收, 现金收取, 收现金, 会员卡收取, 客户单位, 找零, "
                    "发票金额, 押金, 年份, 月份, 挂单年份, 挂单月份, 手牌号, 进店时间, 交款完毕) values (:a, :b, "
                    ":c, :d, :e, :f, :g, :h, :i, :j, :k, :l, :m, :n, :o, :p, :q, :r, :s, :t, :u, :v, :w, :x, "
                    ":y, :z, :aa, :ab)"));
        // On a server the lines are deleted and copied by one statement, as the settle does.
        const QString insertLines = QStringLiteral(
            "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, 提成, 参与打折, "
            "退菜, "
            "退菜原因, 库存金额, 消费日期) select :流水号, :总流水号, coalesce(手牌号, ''), coalesce(消费项目, ''), "
            "coalesce(单价, 0), coalesce(消费数量, 0), coalesce(金额, 0), coalesce(技师, ''), coalesce(提成, 0), "
            "coalesce(参与打折, ''), coalesce(退菜, ''), coalesce(退菜原因, ''), coalesce(库存金额, 0), "
            "coalesce(消费时间, :日期) from ");
        if (pg_) {
            prepare(copy_, QStringLiteral("with gone as (delete from 店内消费记录 where ") + shown +
                               QStringLiteral(" returning *) ") + insertLines + QStringLiteral("gone order by id"));
        } else {
            prepare(copy_,
                    insertLines + QStringLiteral("店内消费记录 where ") + shown + QStringLiteral(" order by id"));
            prepare(delete_, QStringLiteral("delete from 店内消费记录 where ") + shown);
        }
    }

    // Settles the bill of `tag` (its own main tag) with the lines of ids `shown`; false when a
    // statement failed (said on the standard error).
    [[gnu::noinline]] bool settle(const QString& tag, const QList<qint64>& shown) {  // apart in a profile
        ok_ = true;
        // Whether the stock goes down at the checkout (here it does not).
        run(rule_, {});
        if (rule_.q.next() && rule_.q.value(0).toString() == QStringLiteral("结帐")) ok_ = false;
        rule_.q.finish();
        QSqlQuery tx(db_);
        exec(tx, d_.beginTransaction());
        const QString tags = SqlDialect::textListValue({tag}), ids = SqlDialect::idListValue(shown);
        if (tagLock_.isPrepared) {
            run(tagLock_, {{QStringLiteral("牌"), tags}, {QStringLiteral("组"), tags}});
            while (tagLock_.q.next()) {}
            tagLock_.q.finish();
        }
        run(tagRead_, {{QStringLiteral("牌"), tags}, {QStringLiteral("组"), tags}});
        while (tagRead_.q.next()) {}
        tagRead_.q.finish();
        const QVariantHash byIds{{QStringLiteral("ids"), ids}, {QStringLiteral("主牌"), tag}};
        run(lineLock_, byIds);
        int locked = 0;
        while (lineLock_.q.next()) ++locked;
        lineLock_.q.finish();
        if (locked != shown.size()) ok_ = false;
        run(freeTags_, byIds);
        if (numberLock_.isPrepared) {
            run(numberLock_, {});
            numberLock_.q.finish();
        }
        const QDate today = Clock::today();
        const QString day = Clock::dateText(today).remove(u'-');
        run(numbers_, {{QStringLiteral("从"), Clock::dateText(today)},
                       {QStringLiteral("到"), Clock::dateText(today.addDays(1))},
                       {QStringLiteral("最小"), day + QStringLiteral("0000")},
                       {QStringLiteral("最大"), day + QStringLiteral("9999")}});
        qint64 counter = 0, running = 0;
        if (numbers_.q.next()) {
            for (int c = 0; c < 2; ++c) {
                const QString serial = numbers_.q.value(c).toString();
                if (serial.startsWith(day)) counter = std::max(counter, serial.mid(8).toLongLong());
            }
            running = numbers_.q.value(2).toLongLong();
        }
        numbers_.q.finish();
        const QString serial = day + QStringLiteral("%1").arg(counter + 1, 4, 10, QLatin1Char('0'));
        const QString now = Clock::dateTimeText(Clock::now());
        const QVariant total = QStringLiteral("25"), zero = QStringLiteral("0"), none = QStringLiteral(""), null;
        // Every value the settle writes is bound, as the bill's own values are.
        const QVariantList row{serial,
                               running + 1,
                               now,
                               Clock::dateText(today),
                               QStringLiteral("堂食结账"),
                               none,
                               none,
                               none,
                               QStringLiteral("10"),
                               total,
                               zero,
                               zero,
                               total,
                               total,
                               total,
                               total,
                               null,
                               none,
                               zero,
                               zero,
                               zero,
                               today.year(),
                               today.month(),
                               null,
                               null,
                               tag,
                               QStringLiteral("2026-12-17 18:00:00"),
                               pg_ ? QVariant(true) : QVariant(1)};
        for (int i = 0; i < row.size(); ++i) master_.q.bindValue(i, row[i]);
        exec(master_.q);
        run(copy_, {{QStringLiteral("流水号"), serial},
                    {QStringLiteral("总流水号"), running + 1},
                    {QStringLiteral("日期"), now},
                    {QStringLiteral("ids"), ids},
                    {QStringLiteral("主牌"), tag}});
        if (copy_.q.numRowsAffected() != shown.size()) ok_ = false;
        if (delete_.isPrepared) run(delete_, byIds);
        exec(tx, QStringLiteral("commit"));
        return ok_;
    }

private:
    // A statement prepared once, its named parameters bound by position.
    struct Statement {
        QSqlQuery q;
        ParsedSql parsed;
        bool isPrepared = false;
    };
    void prepare(Statement& s, const QString& sql) {
        s.parsed = parseNamedParameters(sql);
        s.q = QSqlQuery(db_);
        s.q.setForwardOnly(true);
        s.isPrepared = s.q.prepare(s.parsed.sql);
        if (!s.isPrepared) std::fprintf(stderr, "%s\n", qPrintable(s.q.lastError().text()));
    }
    void run(Statement& s, const QVariantHash& values) {
        for (int i = 0; i < s.parsed.names.size(); ++i) s.q.bindValue(i, values.value(s.parsed.names[i]));
        exec(s.q);
    }
    void exec(QSqlQuery& q) {
        if (!q.exec()) fail(q);
    }
    // Transaction statements are not prepared (a server refuses to).
    void exec(QSqlQuery& q, const QString& sql) {
        if (!q.exec(sql)) fail(q);
    }
    void fail(const QSqlQuery& q) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        ok_ = false;
    }
    const SqlDialect& d_;
    QSqlDatabase db_;
    bool pg_ = false;
    bool ok_ = true;
    Statement rule_, tagLock_, tagRead_, lineLock_, freeTags_, numberLock_, numbers_, master_, copy_, delete_;
};

// The ids of the lines a checkout window shows (what its settle settles).
inline QList<qint64> ShownLineIds(const Tjiezhang& w) {
    QList<qint64> ids;
    const int id = w.ADOQuery1.FieldIndex(QStringLiteral("id"));
    for (int r = 0; r < w.ADOQuery1.RecordCount(); ++r) ids << w.ADOQuery1.valueAt(r, id).toLongLong();
    return ids;
}
