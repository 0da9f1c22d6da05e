#include "XlsxWriter.h"

#include "Clock.h"
#include "Currency.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "LateLibrary.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>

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
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::worksheet_write_datetime) writeDatetime = nullptr;
    decltype(&::worksheet_set_column) setColumn = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::format_set_num_format) setNumFormat = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::lxw_strerror) strerror = nullptr;
    bool loaded = false;

    XlsxLibrary() {
        LateLibrary lib("xlsxwriter", 4);
        lib.resolve(workbookNew, "workbook_new");
        lib.resolve(setProperties, "workbook_set_properties");
        lib.resolve(addWorksheet, "workbook_add_worksheet");
        lib.resolve(writeString, "worksheet_write_string");
        lib.resolve(writeNumber, "worksheet_write_number");
        lib.resolve(writeDatetime, "worksheet_write_datetime");
        lib.resolve(setColumn, "worksheet_set_column");
        lib.resolve(addFormat, "workbook_add_format");
        lib.resolve(setNumFormat, "format_set_num_format");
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

// The folder the last export went to; empty until the first.
QString& lastFolder() {
    static QString folder;
    return folder;
}

bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

lxw_datetime excelTime(const QDate& d, const QTime& t = QTime(0, 0)) {
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

}  // namespace

void Sheet::addTextRow(const QStringList& texts) {
    QVariantList row;
    row.reserve(texts.size());
    for (const QString& t : texts) row << t;
    rows << row;
}

QVariant cellValue(const QVariant& value) {
    if (value.isNull()) return QVariant();
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toDouble();
    if (isNumber(value)) return value;
    switch (value.metaType().id()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return value;
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            break;
    }
    const QString text = value.toString();
    if (text.size() == 19) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(Clock::DateTimeFormat));
        if (t.isValid()) return t;
    } else if (text.size() == 10) {
        const QDate d = QDate::fromString(text, QLatin1String(Clock::DateFormat));
        if (d.isValid()) return d;
    }
    return text;
}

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
    lxw_format* dateFormat = x.addFormat(wb);
    x.setNumFormat(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = x.addFormat(wb);
    x.setNumFormat(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");

    lxw_error status = LXW_NO_ERROR;
    QVector<double> widths;  // of the columns holding dates, wide enough to show them
    auto widen = [&widths](int col, double width) {
        if (widths.size() <= col) widths.resize(col + 1);
        widths[col] = std::max(widths[col], width);
    };
    auto put = [&](int row, int col, const QVariant& value) {
        if (status != LXW_NO_ERROR || value.isNull()) return;
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(col);
        if (value.metaType() == QMetaType::fromType<Currency>()) {
            status = x.writeNumber(ws, r, c, value.value<Currency>().toDouble(), nullptr);
        } else if (isNumber(value)) {
            status = x.writeNumber(ws, r, c, value.toDouble(), nullptr);
        } else if (value.metaType().id() == QMetaType::QDate) {
            lxw_datetime t = excelTime(value.toDate());
            status = x.writeDatetime(ws, r, c, &t, dateFormat);
            widen(col, 12);
        } else if (value.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            lxw_datetime t = excelTime(dt.date(), dt.time());
            status = x.writeDatetime(ws, r, c, &t, dateTimeFormat);
            widen(col, 20);
        } else {
            const QString text = value.toString();
            if (text.isEmpty()) return;  // an empty text is an empty cell
            status = x.writeString(ws, r, c, text.toUtf8().constData(), nullptr);
        }
    };
    for (int c = 0; c < sheet.header.size(); ++c) put(0, c, sheet.header[c]);
    for (int r = 0; r < sheet.rows.size(); ++r)
        for (int c = 0; c < sheet.rows[r].size(); ++c) put(r + 1, c, sheet.rows[r][c]);
    for (int c = 0; c < widths.size() && status == LXW_NO_ERROR; ++c)
        if (widths[c] > 0)
            status = x.setColumn(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);

    const lxw_error closed = x.close(wb);  // frees the workbook whatever happens
    if (status != LXW_NO_ERROR) return fail(QString::fromUtf8(x.strerror(status)));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(x.strerror(closed)));
    return true;
}

Sheet fromDataset(TADOQuery& dataset, const QString& title, const QStringList& fields, const QStringList& headers) {
    Sheet sheet;
    sheet.title = title;
    const QStringList names = fields.isEmpty() ? dataset.FieldNames() : fields;
    sheet.header = headers.size() == names.size() ? headers : names;
    QVector<int> columns;
    for (const QString& f : names) columns << dataset.FieldIndex(f);
    const int at = dataset.RecNo();
    sheet.rows.reserve(dataset.RecordCount());
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c : columns) row << (c < 0 ? QVariant() : cellValue(dataset.Fields(c).Value()));
        sheet.rows << row;
    }
    if (at > 0) dataset.setRecNo(at);
    return sheet;
}

bool exportDataset(TADOQuery& dataset, const QString& title, const QStringList& fields, const QStringList& headers) {
    const QString folder =
        lastFolder().isEmpty() || !QDir(lastFolder()).exists() ? ProgramFolder::path() : lastFolder();
    const QString start = QDir(folder).filePath(title + QStringLiteral(".xlsx"));
    QString path =
        Dialogs::saveFile(QStringLiteral("导出%1").arg(title), start, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty()) return false;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    QString error;
    if (!write(path, fromDataset(dataset, title, fields, headers), &error)) {
        Dialogs::error(QStringLiteral("导出失败：") + error);
        return false;
    }
    lastFolder() = QFileInfo(path).absolutePath();
    Dialogs::information(QStringLiteral("%1已导出到：\n%2").arg(title, QDir::toNativeSeparators(path)));
    if (openWorkbook) openWorkbook(path);
    return true;
}

}  // namespace Xlsx
