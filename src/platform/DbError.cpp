/*
 * Turns an engine's error code into a failure kind, and a kind into the message the operator
 * reads. The engine decides whether a code is read as a SQLite number or as an SQLSTATE string,
 * and a code neither mapping knows ends as Other. The DbError constructor composes its message
 * once, from the kind's text and the database's own, so a replacement text set later reaches only
 * errors built after it.
 */
#include "DbError.h"

#include <sqlite3.h>

#include <array>

namespace {

// Counts the kinds from the last enumerator, so Contention has to stay last: a kind added after it
// would index past the end of the replacement array.
constexpr size_t kKinds = static_cast<size_t>(DbErrorKind::Contention) + 1;

// Texts the program put in place of the general ones (empty: the general one).
std::array<QString, kKinds>& replacedTexts() {
    // Built on the first call, so a text can be set even while other static objects are still
    // being initialised.
    static std::array<QString, kKinds> texts;
    return texts;
}

QString generalText(DbErrorKind kind) {
    switch (kind) {
        case DbErrorKind::DiskFull:
            return QStringLiteral("磁盘空间不足（或磁盘出错），数据没有保存。请腾出磁盘空间或检查磁盘后重试。");
        case DbErrorKind::ReadOnly:
            return QStringLiteral(
                "数据文件或它所在的文件夹不能写入（只读），数据没有保存。请检查该文件和文件夹的权限后重试。");
        case DbErrorKind::Busy:
            return QStringLiteral("数据正被其他程序或工作站占用（已锁定），本次操作没有完成，请稍后重试。");
        case DbErrorKind::Damaged:
            return QStringLiteral("数据文件已损坏，本次操作没有完成。请退出程序，用备份的数据文件恢复。");
        case DbErrorKind::FileGone:
            return QStringLiteral(
                "数据文件在程序运行时被删除或移走，本次操作没有保存。请退出程序，恢复该文件后重新启动。");
        case DbErrorKind::ConnectionLost:
            // Said of reads as well as writes: "not saved" would be wrong for a list that did not load.
            return QStringLiteral(
                "与服务器的连接已断开（服务器重新启动、停止或网络不通），本次操作没有完成，请稍后重试。");
        case DbErrorKind::Timeout:
            return QStringLiteral(
                "服务器在规定的时间内没有完成本次操作（服务器忙、数据被锁住或网络不通），请稍后重试。");
        case DbErrorKind::Contention:
            return QStringLiteral("其他工作站正在同时修改相同的数据，本次操作没有完成，请稍后重试！！");
        case DbErrorKind::Other:
            break;
    }
    return QStringLiteral("数据库操作失败，本次操作没有完成。");
}

// The server's own text stays out of the message where it says nothing the operator can act on
// (it goes to the error log).
bool detailShown(DbErrorKind kind) {
    return kind != DbErrorKind::ConnectionLost && kind != DbErrorKind::Timeout && kind != DbErrorKind::Contention;
}

// A non-empty `shown` wins over both the replaced and the general text, but the detail is still
// appended to it when the kind allows that.
QString shownText(DbErrorKind kind, const QString& detail, const QString& shown) {
    QString text = shown.isEmpty() ? DbErrorKindText(kind) : shown;
    if (detailShown(kind) && !detail.isEmpty()) text += QStringLiteral("\n\n详细信息：") + detail;
    return text;
}

DbErrorKind classifySqlite(const QString& code) {
    bool ok = false;
    const int extended = code.toInt(&ok);
    if (!ok || extended == 0) return DbErrorKind::Other;
    // Must come before the masking below: this code is 1032, and 1032 & 0xff is 8, plain
    // SQLITE_READONLY, which would report a moved file as a permission problem.
    if (extended == SQLITE_READONLY_DBMOVED) return DbErrorKind::FileGone;
    // The low byte of an extended code is its primary code: 778 (a failed write) gives 10,
    // SQLITE_IOERR, and so DiskFull.
    switch (extended & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
            return DbErrorKind::DiskFull;
        case SQLITE_READONLY:
            return DbErrorKind::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbErrorKind::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DbErrorKind::Damaged;
        default:
            return DbErrorKind::Other;
    }
}

DbErrorKind classifyServer(const QString& sqlState) {
    // Class 08: connection exceptions; 57P01..57P03: the server is shutting down, was restarted
    // or cannot accept connections yet.
    if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
        sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03"))
        return DbErrorKind::ConnectionLost;
    if (sqlState == QLatin1String("57014")) return DbErrorKind::Timeout;  // statement_timeout
    if (sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01")) return DbErrorKind::Contention;
    if (sqlState == QLatin1String("55P03")) return DbErrorKind::Busy;  // lock_timeout, NOWAIT
    if (sqlState == QLatin1String("53100")) return DbErrorKind::DiskFull;
    if (sqlState == QLatin1String("25006")) return DbErrorKind::ReadOnly;
    if (sqlState == QLatin1String("XX001") || sqlState == QLatin1String("XX002")) return DbErrorKind::Damaged;
    return DbErrorKind::Other;
}

}  // namespace

// An empty entry means not replaced, so setting an empty text brings the general one back.
QString DbErrorKindText(DbErrorKind kind) {
    const QString& replaced = replacedTexts()[static_cast<size_t>(kind)];
    return replaced.isEmpty() ? generalText(kind) : replaced;
}

void SetDbErrorKindText(DbErrorKind kind, const QString& text) { replacedTexts()[static_cast<size_t>(kind)] = text; }

DbErrorKind ClassifyDbError(DbEngine engine, const QString& code) {
    return engine == DbEngine::Sqlite ? classifySqlite(code) : classifyServer(code);
}

// The delegated constructor marks the error as the program's own with kind Other, so the body has
// to overwrite both.
DbError::DbError(DbErrorKind kind, const QString& detail, const QString& code, const QString& shown)
    : DbError(shownText(kind, detail, shown)) {
    detail_ = detail;
    code_ = code;
    kind_ = kind;
    ours_ = false;
}

QString DbError::logText() const {
    // The contains test keeps a detail already shown in the message from being logged twice; a
    // Timeout, whose message omits it, gets it added in brackets.
    if (ours_ || detail_.isEmpty() || message_.contains(detail_)) return message_;
    return message_ + QStringLiteral("（") + detail_ + QStringLiteral("）");
}
