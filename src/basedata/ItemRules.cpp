/*
 * Validates items and categories before a save, hands out item codes and brings in a spreadsheet
 * of items. The refusal functions return the first objection as a text for the user, and empty
 * means go on. An import takes two calls in a fixed order: ParseImport turns the sheet into
 * checked rows without writing, then InsertImported writes those rows and relies on the checks
 * having been made. The reserved item is recognised by its name, which is why the functions here
 * compare with roomFee().
 */
#include "ItemRules.h"

#include "BaseDataRules.h"

#include "Dialogs.h"
#include "PinyinInitials.h"

#include <QSet>

namespace ItemRules {

QString roomFee() { return QStringLiteral("房间费"); }
QString roomFeeCode() { return QStringLiteral("9999"); }
QString ingredients() { return QStringLiteral("配料"); }

namespace {

// Pads to at least four digits: 7 gives "0007", while 10000 stays "10000".
QString code4(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

QSet<QString> storedCodes(TADOConnection& db) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 项目编号 from 服务项目 where 项目编号 is not null and 项目编号 <> ''"));
    q.Open();
    QSet<QString> codes;
    codes.reserve(q.RecordCount());
    for (int r = 0; r < q.RecordCount(); ++r) codes.insert(q.valueAt(r, 0).toString());
    return codes;
}

}  // namespace

// With 0001, 0002 and 0004 stored the result is 0003. The code is not reserved by this call, so
// SaveRefusal still has to check it when the item is saved.
QString FirstFreeCode(TADOConnection& db) {
    const QSet<QString> codes = storedCodes(db);
    int n = 1;
    while (codes.contains(code4(n))) ++n;
    return code4(n);
}

int NumberUncodedItems(TADOConnection& db) { return BaseData::FillEmptyItemCodes(db); }

// The checks on the typed text come first, so the database is asked only about a draft that is
// otherwise complete. The name and the code are compared in trimmed form.
QString SaveRefusal(TADOConnection& db, const ItemDraft& item) {
    const QString name = item.name.trimmed();
    if (name == roomFee()) return QStringLiteral("[房间费]为保留关键字，不能删除");
    if (name.isEmpty()) return QStringLiteral("菜品名称不能为空");
    if (item.price.trimmed().isEmpty()) return QStringLiteral("单价不能为空");
    if (!Currency::parse(item.price)) return QStringLiteral("销售价格请输入数字");
    // The cost may be left empty, unlike the price, so it is parsed only when something was typed.
    if (!item.cost.trimmed().isEmpty() && !Currency::parse(item.cost)) return QStringLiteral("成本请输入数字");
    // The item's own id is excluded, or saving an existing item under its unchanged name would be
    // refused as a duplicate.
    const QVariantHash byName{{QStringLiteral("名称"), name}, {QStringLiteral("id"), item.id}};
    if (db.Scalar(QStringLiteral("select count(*) from 服务项目 where 项目名称 = :名称 and id <> :id"), byName)
            .toInt() > 0)
        return QStringLiteral("该商品已经存在");
    const QString code = item.code.trimmed();
    // Items without a code do not clash with each other, so an empty code skips the query.
    if (!code.isEmpty() &&
        db.Scalar(QStringLiteral("select count(*) from 服务项目 where 项目编号 = :编号 and id <> :id"),
                  {{QStringLiteral("编号"), code}, {QStringLiteral("id"), item.id}})
                .toInt() > 0)
        return QStringLiteral("该编号已经存在");
    return {};
}

int UnifySoldOut(TADOConnection& db, Currency count) {
    // Null, empty and "否" all mean that the item is not counted in stock. Items marked "是" are
    // left alone because their 当前库存 is a real quantity.
    return db.Execute(QStringLiteral("update 服务项目 set 当前库存 = :数量 where (参与库存计算 is null or "
                                     "参与库存计算 = '' or 参与库存计算 = '否') and 项目名称 <> :房间费"),
                      {{QStringLiteral("数量"), QVariant::fromValue(count)}, {QStringLiteral("房间费"), roomFee()}});
}

std::optional<Currency> typedMoney(const QString& text, const QString& what) {
    // The text given in what is put before the message, so the caller passes the caption of the
    // field.
    std::optional<Currency> v = Currency::parse(text);
    if (!v) Dialogs::information(what + QStringLiteral("请输入数字"));
    return v;
}

// The waiter setting is checked before the name, so when both are blank the user is asked for the
// setting first.
QString CategoryRefusal(TADOConnection& db, qint64 id, const QString& name, const QString& waiter) {
    if (waiter.trimmed().isEmpty()) return QStringLiteral("请选择是否需要服务生！！");
    if (name.trimmed().isEmpty()) return QStringLiteral("类别名称不能为空");
    if (db.Scalar(QStringLiteral("select count(*) from 美容类别 where 类别 = :类别 and id <> :id"),
                  {{QStringLiteral("类别"), name.trimmed()}, {QStringLiteral("id"), id}})
            .toInt() > 0)
        return QStringLiteral("该类别已经存在");
    return {};
}

// The order is a contract with ParseImport, which reads cells by position and takes the column
// names for its messages from here. Moving an entry means changing the cell numbers there too;
// 计量单位 and id, at positions 11 and 12, are not imported.
QStringList SheetColumns() {
    return {QStringLiteral("项目名称"),
            QStringLiteral("项目编号"),
            QStringLiteral("项目类别"),
            QStringLiteral("项目价格"),
            QStringLiteral("项目描述"),
            QStringLiteral("提成"),
            QStringLiteral("参与库存计算"),
            QStringLiteral("单位成本"),
            QStringLiteral("项目拼音"),
            QStringLiteral("当前库存"),
            QStringLiteral("库存总额"),
            QStringLiteral("计量单位"),
            QStringLiteral("id")};
}

QString ParseImport(TADOConnection& db, const Xlsx::ReadSheet& sheet, QVector<ImportRow>& rows) {
    rows.clear();
    const QStringList columns = SheetColumns();
    // These sets start with what the database holds and grow with each accepted row, so a name or
    // code repeated within the sheet is refused like one already stored.
    QSet<QString> names, codes;
    {
        TADOQuery q(&db);
        q.setSQL(QStringLiteral("select 项目名称, 项目编号 from 服务项目"));
        q.Open();
        for (int r = 0; r < q.RecordCount(); ++r) {
            names.insert(q.valueAt(r, 0).toString());
            const QString code = q.valueAt(r, 1).toString();
            if (!code.isEmpty()) codes.insert(code);
        }
    }
    // Rows collect here and reach the caller's vector only at the end, so a fault halfway leaves
    // that vector empty.
    QVector<ImportRow> read;
    // Index 0 is the heading row and is skipped.
    for (int r = 1; r < sheet.rows.size(); ++r) {
        const QString name = sheet.cell(r, 0).trimmed();
        // Reading ends at the first blank name, so rows below a gap are not imported and not
        // checked.
        if (name.isEmpty()) break;
        const QString at = QStringLiteral("第%1行").arg(r + 1);
        const auto fault = [&](int column, const QString& what) {
            // Users count from 1: a bad price in row index 4 is reported as 第5行第4列【项目价格】.
            return at + QStringLiteral("第%1列【%2】").arg(column + 1).arg(columns[column]) + what;
        };
        ImportRow row;
        row.name = name;
        row.code = sheet.cell(r, 1);
        row.category = sheet.cell(r, 2);
        row.description = sheet.cell(r, 4);
        row.counted = sheet.cell(r, 6);
        row.pinyin = sheet.cell(r, 8);
        struct Money {
            int column;
            Currency ImportRow::*field;
        };
        // Each entry pairs a cell position with the member it fills, so the five amounts share one
        // parse and one fault message.
        for (const Money& m :
             {Money{3, &ImportRow::price}, Money{5, &ImportRow::commission}, Money{7, &ImportRow::cost},
              Money{9, &ImportRow::stock}, Money{10, &ImportRow::stockValue}}) {
            const QString text = sheet.cell(r, m.column).trimmed();
            if (text.isEmpty()) continue;  // an empty money cell is 0
            const std::optional<Currency> v = Currency::parse(text);
            if (!v) return fault(m.column, QStringLiteral("不是有效的数字：") + text);
            row.*(m.field) = *v;
        }
        // The reserved name and code are refused before the duplicate checks, so the user gets the
        // message about the reservation even when the database already holds that item.
        if (name == roomFee()) return fault(0, QStringLiteral("[房间费]为保留关键字"));
        if (row.code.trimmed() == roomFeeCode()) return fault(1, QStringLiteral("9999为保留编号"));
        if (names.contains(name)) return fault(0, QStringLiteral("该商品已经存在：") + name);
        names.insert(name);
        // Rows without a code are let through and do not count as duplicates of each other.
        if (!row.code.isEmpty()) {
            if (codes.contains(row.code)) return fault(1, QStringLiteral("该编号已经存在：") + row.code);
            codes.insert(row.code);
        }
        // A blank pinyin cell is filled from the name in lower case; a value given in the sheet is
        // kept.
        if (row.pinyin.trimmed().isEmpty()) row.pinyin = PinyinInitials(name).toLower();
        read << row;
    }
    rows = std::move(read);
    return {};
}

void InsertImported(TADOConnection& db, const QVector<ImportRow>& rows) {
    // Several rows per statement, so the number of statements (and of round trips to a server)
    // grows slowly with the sheet; each statement text is prepared once.
    constexpr int kRowsPerStatement = 20;
    // Builds the insert for a given number of rows, numbering the parameters by row: two rows use
    // :a0 to :k0 and :a1 to :k1.
    const auto statement = [](int count) {
        QString sql = QStringLiteral(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 项目描述, 提成, 参与库存计算, 单位成本, "
            "项目拼音, 当前库存, 库存总额) values ");
        for (int i = 0; i < count; ++i) {
            if (i) sql += u',';
            sql += QStringLiteral("(:a%1, :b%1, :c%1, :d%1, :e%1, :f%1, :g%1, :h%1, :i%1, :j%1, :k%1)").arg(i);
        }
        return sql;
    };
    // The parameter names of one statement, row by row: a0 … k0, a1 … k1, …
    QVector<QString> names;
    // Eleven letters for eleven columns, 220 names in all. They are made once here rather than for
    // each value bound.
    for (int i = 0; i < kRowsPerStatement; ++i)
        for (char c = 'a'; c <= 'k'; ++c) names << QString(QLatin1Char(c)) + QString::number(i);
    TADOQuery full(&db);
    full.setSQL(statement(kRowsPerStatement));
    db.BeginTrans();
    try {
        for (int first = 0; first < rows.size(); first += kRowsPerStatement) {
            // 45 rows give chunks of 20, 20 and 5. The first two reuse full, and the last gets a
            // statement of its own length in part.
            const int count = std::min<int>(kRowsPerStatement, rows.size() - first);
            TADOQuery part(&db);
            TADOQuery& q = count == kRowsPerStatement ? full : part;
            if (&q == &part) part.setSQL(statement(count));
            // The walk through the names starts again for each statement, since the numbering does
            // too.
            const QString* name = names.constData();
            for (int i = 0; i < count; ++i) {
                const ImportRow& row = rows[first + i];
                // The eleven assignments must keep the order of the column list in the statement,
                // because name simply moves on by one each time. Swapping two lines would put
                // values into the wrong columns.
                q.ParamByName(*name++) = row.name;
                q.ParamByName(*name++) = row.code;
                q.ParamByName(*name++) = row.category;
                q.ParamByName(*name++) = QVariant::fromValue(row.price);
                q.ParamByName(*name++) = row.description;
                q.ParamByName(*name++) = QVariant::fromValue(row.commission);
                q.ParamByName(*name++) = row.counted;
                q.ParamByName(*name++) = QVariant::fromValue(row.cost);
                q.ParamByName(*name++) = row.pinyin;
                q.ParamByName(*name++) = QVariant::fromValue(row.stock);
                q.ParamByName(*name++) = QVariant::fromValue(row.stockValue);
            }
            q.ExecSQL();
        }
        db.CommitTrans();
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
}

}  // namespace ItemRules
