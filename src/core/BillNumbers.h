#pragma once
// The numbers of a new 消费主表 row: the daily serial 流水号 ("yyyymmdd" and a four-digit
// counter) and the running number 总流水号 over all days. Dine-in settlements and takeout
// saves draw from one sequence per day.
#include "Dataset.h"

#include <QDate>
#include <QString>

enum class BillKind {
    DineIn,   // checkouts: the largest 流水号 among the rows settled today (结帐日期)
    Takeout,  // takeout saves: the largest 流水号 of all rows
};

struct BillNumbers {
    QString serial;      // 流水号
    qint64 running = 0;  // 总流水号
};

// The day has used all its serials ("yyyymmdd9999" is taken). A DbError, so the settling
// transaction rolls back and shows the text like any other failure.
class BillNumbersExhausted : public DbError {
public:
    explicit BillNumbersExhausted(const QString& day);
};

// The numbers of the next bill, for Clock::today(). Call it inside the transaction that
// inserts the row: it serialises the writers of bill numbers until that transaction ends (the
// write lock that SQLite's transaction already holds; an advisory lock on PostgreSQL), so two
// workstations never get the same number. The unique index on 流水号 is the backstop.
// Throws BillNumbersExhausted, DbError; std::logic_error outside a transaction.
BillNumbers NextBillNumbers(TADOConnection& conn, BillKind kind);
