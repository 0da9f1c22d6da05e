#pragma once
// Spreadsheets written as .xlsx: one sheet, a header row and rows of cells. A text is a string
// cell, so codes such as "0001" and long card numbers keep their exact text; amounts are number
// cells a spreadsheet can sum, and dates are date cells.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class TADOQuery;

namespace Xlsx {

struct Sheet {
    QString title;       // the workbook's title and, when it is a valid name, the sheet's
    QStringList header;  // row 1
    // From row 2. A QString is a string cell; a whole or decimal number or a Currency a number
    // cell holding the exact value; a QDate a date cell, a QDateTime a date-and-time cell; a
    // null value or an empty text an empty cell.
    QVector<QVariantList> rows;
    void addTextRow(const QStringList& texts);
};

// Writes the sheet to `path` (replacing the file). False with the reason in `error`.
bool write(const QString& path, const Sheet& sheet, QString* error = nullptr);

// A dataset's value as a cell: numbers stay numbers, a date text ("yyyy-MM-dd" or
// "yyyy-MM-dd hh:mm:ss", as the data layer gives dates on either engine) becomes a QDate or
// QDateTime, everything else its text.
QVariant cellValue(const QVariant& value);

// A dataset as a sheet: its field names, then every row in display order as cells (cellValue);
// with `fields`, only those fields in that order; with `headers` (one per field), those titles
// in row 1 in place of the field names. The dataset's cursor is left where it was.
Sheet fromDataset(TADOQuery& dataset, const QString& title, const QStringList& fields = {},
                  const QStringList& headers = {});

// The export of a grid's data: asks where to save the workbook (the save dialog starts in the
// folder of the last export, else the program folder, with the title as the file name; a
// cancelled dialog ends it), writes the sheet of fromDataset, says where the file went and opens
// it with the desktop's spreadsheet program. A failure is shown with its reason. True when the
// file was written.
bool exportDataset(TADOQuery& dataset, const QString& title, const QStringList& fields = {},
                   const QStringList& headers = {});

// Opens a written workbook; the default hands it to the desktop. Replaced by tests.
extern std::function<void(const QString& path)> openWorkbook;

}  // namespace Xlsx
