#pragma once
// Reading .xlsx workbooks: the cells of one worksheet as text, for imports.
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
};

// Reads worksheet `index` (0 = the first in the workbook's order). Shared strings, inline
// strings, formula results and numbers all come back as their text; a boolean as "1"/"0".
// nullopt with the reason in `error` when the file is not a readable workbook.
std::optional<ReadSheet> readSheet(const QString& path, int index = 0, QString* error = nullptr);

}  // namespace Xlsx
