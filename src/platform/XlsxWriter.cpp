#include "XlsxWriter.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "LateLibrary.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <xlsxwriter.h>

namespace Xlsx {

std::function<void(const QString&)> openWorkbook = [](const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {

// The spreadsheet library, loaded at the first export.
struct XlsxLibrary {
    decltype(&::workbook_new) workbookNew = nullptr;
    decltype(&::workbook_set_properties) setProperties = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::lxw_strerror) strerror = nullptr;
    bool loaded = false;

    XlsxLibrary() {
        LateLibrary lib("xlsxwriter", 4);
        lib.resolve(workbookNew, "workbook_new");
        lib.resolve(setProperties, "workbook_set_properties");
        lib.resolve(addWorksheet, "workbook_add_worksheet");
        lib.resolve(writeString, "worksheet_write_string");
        lib.resolve(close, "workbook_close");
        lib.resolve(strerror, "lxw_strerror");
        loaded = lib.loaded();
    }
};

const XlsxLibrary& xlsx() {
    static const XlsxLibrary library;
    return library;
}

// Sheet names: at most 31 characters, none of []:*?/\ .
bool validSheetName(const QString& name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > 31) return false;
    for (QChar c : name)
        if (forbidden.contains(c)) return false;
    return true;
}
}  // namespace

bool write(const QString& path, const Sheet& sheet, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const XlsxLibrary& x = xlsx();
    if (!x.loaded) return fail(QStringLiteral("找不到表格库（libxlsxwriter），无法导出"));
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = x.workbookNew(file.constData());
    if (!wb) return fail(QStringLiteral("无法创建文件 ") + path);

    const QByteArray title = sheet.title.toUtf8();
    lxw_doc_properties props{};
    props.title = const_cast<char*>(title.constData());
    x.setProperties(wb, &props);
    const QByteArray sheetName = sheet.title.toUtf8();
    lxw_worksheet* ws = x.addWorksheet(wb, validSheetName(sheet.title) ? sheetName.constData() : nullptr);
    if (!ws) ws = x.addWorksheet(wb, nullptr);

    lxw_error status = LXW_NO_ERROR;
    auto put = [&](int row, int col, const QString& text) {
        if (status != LXW_NO_ERROR || text.isEmpty()) return;  // an empty text is an empty cell
        status = x.writeString(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), text.toUtf8().constData(),
                               nullptr);
    };
    for (int c = 0; c < sheet.header.size(); ++c) put(0, c, sheet.header[c]);
    for (int r = 0; r < sheet.rows.size(); ++r)
        for (int c = 0; c < sheet.rows[r].size(); ++c) put(r + 1, c, sheet.rows[r][c]);

    const lxw_error closed = x.close(wb);  // frees the workbook whatever happens
    if (status != LXW_NO_ERROR) return fail(QString::fromUtf8(x.strerror(status)));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(x.strerror(closed)));
    return true;
}

Sheet fromDataset(TADOQuery& dataset, const QString& title, const QStringList& fields) {
    Sheet sheet;
    sheet.title = title;
    sheet.header = fields.isEmpty() ? dataset.FieldNames() : fields;
    QVector<int> columns;
    for (const QString& f : sheet.header) columns << dataset.FieldIndex(f);
    const int at = dataset.RecNo();
    sheet.rows.reserve(dataset.RecordCount());
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        QStringList row;
        row.reserve(columns.size());
        for (int c : columns) row << (c < 0 ? QString() : dataset.Fields(c).AsString());
        sheet.rows << row;
    }
    if (at > 0) dataset.setRecNo(at);
    return sheet;
}

bool exportDataset(TADOQuery& dataset, const QString& title, const QStringList& fields) {
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(title + QStringLiteral(".xlsx"));
    QString path = Dialogs::saveFile(title, start, QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty()) return false;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    QString error;
    if (!write(path, fromDataset(dataset, title, fields), &error)) {
        Dialogs::error(QStringLiteral("导出失败：") + error);
        return false;
    }
    if (openWorkbook) openWorkbook(path);
    return true;
}

}  // namespace Xlsx
