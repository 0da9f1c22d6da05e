#pragma once
// Spreadsheets written as .xlsx: one sheet, a header row and rows of text. Every cell is a
// string cell, so codes such as "0001" and long card numbers keep their exact text.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class TADOQuery;

namespace Xlsx {

struct Sheet {
    QString title;              // the workbook's title and, when it is a valid name, the sheet's
    QStringList header;         // row 1
    QVector<QStringList> rows;  // from row 2
};

// Writes the sheet to `path` (replacing the file). False with the reason in `error`.
bool write(const QString& path, const Sheet& sheet, QString* error = nullptr);

// A dataset as a sheet: its field names, then every row in display order as text; with
// `fields`, only those fields in that order. The dataset's cursor is left where it was.
Sheet fromDataset(TADOQuery& dataset, const QString& title, const QStringList& fields = {});

// The export of a grid's data: asks where to save the workbook (a cancelled picker ends it),
// writes the dataset's fields and rows as text, and opens the file with the desktop's
// spreadsheet program. A failure is shown with its reason. True when the file was written.
// `fields` as in fromDataset.
bool exportDataset(TADOQuery& dataset, const QString& title, const QStringList& fields = {});

// Opens a written workbook; the default hands it to the desktop. Replaced by tests.
extern std::function<void(const QString& path)> openWorkbook;

}  // namespace Xlsx
