#pragma once
// Database failures: what kind of failure the operator is told about, found from the engine's
// codes (SQLite's result code, PostgreSQL's SQLSTATE, the state of the server connection) and
// never from the words of a message, which follow the locale of the workstation or the server.
#include "SqlDialect.h"

#include <QString>

#include <stdexcept>

// The kinds of database failure the operator is told about, each in our own words.
enum class DbErrorKind {
    Other,           // any other failure the database reported
    DiskFull,        // no room left on the disk (or the disk failed while writing)
    ReadOnly,        // the file or its folder cannot be written
    Busy,            // locked by another program or workstation longer than the wait
    Damaged,         // the file is not a sound database
    FileGone,        // the file was deleted or moved while open
    ConnectionLost,  // the server ended the connection or cannot be reached
    Timeout,         // the server did not finish within the time limit
    Contention,      // the server gave the transaction up for another one (serialization, deadlock)
};

// The operator's text for a kind of failure (the one place every window's message comes from).
QString DbErrorKindText(DbErrorKind kind);
// Replaces the text of a kind: the program puts its own in place of the general one (a text that
// names its menus or its files).
void SetDbErrorKindText(DbErrorKind kind, const QString& text);
// The kind of a failure from the engine's code: SQLite's (extended) result code, PostgreSQL's
// SQLSTATE. A server failure without a code is Other here; whether its connection is gone is
// read from the connection (see TADOConnection).
DbErrorKind ClassifyDbError(DbEngine engine, const QString& code);

// A database failure. message() is what the operator reads: our own text as it stands, or, for a
// failure the database reported, the text of its kind with the database's own text as the detail
// (a lost connection, a time limit and contention without it: that goes to the error log).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message), kind_(DbErrorKind::Other), ours_(true) {}
    // A failure the database reported; `shown` replaces the kind's text when given.
    DbError(DbErrorKind kind, const QString& detail, const QString& code = QString(), const QString& shown = QString());
    const QString& message() const { return message_; }
    DbErrorKind kind() const { return kind_; }
    const QString& detail() const { return detail_; }  // the database's own text
    const QString& code() const { return code_; }      // SQLite result code or SQLSTATE
    // For the error log: the message, and the database's own text when the message leaves it out.
    QString logText() const;

private:
    QString message_;
    QString detail_;
    QString code_;
    DbErrorKind kind_;
    bool ours_ = false;
};
