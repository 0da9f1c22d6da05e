#pragma once
// Reading .xlsx workbooks: the cells of one worksheet as text, for imports.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace Xlsx {

struct ReadSheet {
    QString name;
    // Rows from row 1; each row as long as its last non-empty cell; missing cells are "".
    QVector<QStringList> rows;
    // Text of a cell by 0-based row and column; "" outside the data.
    QString cell(int row, int column) const;

    // What a cell holds: a number cell, a number shown as a date (its text is then the date as
    // "yyyy-MM-dd", or "yyyy-MM-dd hh:mm:ss" when it has a time of day), or anything else
    // (text, a boolean, an empty cell).
    enum class Kind { Text, Number, Date };
    Kind kind(int row, int column) const;
    QHash<quint64, Kind> kinds;  // by row << 32 | column; only number and date cells
};

// Reads worksheet `index` (0 = the first in the workbook's order). Shared strings, inline
// strings, formula results and numbers all come back as their text; a boolean as "1"/"0"; a
// number whose cell style shows it as a date as the date's text.
// nullopt with the reason in `error` when the file is not a readable workbook.
// A workbook past the format's limits (1,048,576 rows, column XFD), with a malformed cell or row
// reference, or holding more cells than an import can take, is refused before it is read into
// memory.
std::optional<ReadSheet> readSheet(const QString& path, int index = 0, QString* error = nullptr);

// The cells of one worksheet part (xl/worksheets/sheetN.xml) with the workbook's shared strings,
// under the same limits; `name` stays empty. `dateStyles`: the cell style indexes (the cells'
// s attribute) that show a number as a date.
std::optional<ReadSheet> parseSheet(const QByteArray& xml, const QStringList& shared, QString* error = nullptr,
                                    const QSet<int>& dateStyles = {});

// The cell styles of a workbook's styles part (xl/styles.xml) that show numbers as dates.
QSet<int> dateStyles(const QByteArray& stylesXml);

}  // namespace Xlsx
