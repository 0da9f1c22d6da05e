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

// The numbering series of the stock documents: prefix + "yyyymmdd" + a daily counter of at
// least two digits (the hundredth document of a day gets three). 货单辅助编号 is the number
// without its prefix.
enum class DocumentSeries {
    Receipt,   // "JH": counts on from every head of 采购进货主表, receipts and returns alike
    Return,    // "TH": counts on from the returns' heads (单据类型 "退货")
    Breakage,  // "BS": counts on from 报损主表
};

struct DocumentNumber {
    QString number;     // 货单编号
    QString auxiliary;  // 货单辅助编号
};

// The next document number of the series for Clock::today(): today's largest counter (by value,
// not text order) plus one, or today + "01". Inside a transaction it serialises the writers of
// the series until the transaction ends (the save allocates the number it stores); outside one
// it is only a proposal to show. The unique index on 货单编号 is the backstop. Throws DbError.
DocumentNumber NextDocumentNumber(TADOConnection& conn, DocumentSeries series);
