#include "XlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <memory>

namespace Xlsx {

QString ReadSheet::cell(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) return QString();
    return rows[row][column];
}

ReadSheet::Kind ReadSheet::kind(int row, int column) const {
    if (row < 0 || column < 0) return Kind::Text;
    return kinds.value(quint64(row) << 32 | quint64(column), Kind::Text);
}

namespace {

// The format's own limits, and what an import may hold at most.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;                     // column XFD
constexpr qint64 kMaxCells = 2000000;                  // cells held, empty ones padded in included
constexpr qint64 kMaxMemberBytes = 256 * 1024 * 1024;  // one unpacked part of the archive

struct ZipCloser {
    void operator()(void* z) const { unzClose(z); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// One member of the archive, or nullopt when it is missing or unreadable.
std::optional<QByteArray> member(unzFile zip, const QString& name) {
    if (unzLocateFile(zip, name.toUtf8().constData(), 1) != UNZ_OK) return std::nullopt;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
    QByteArray data;
    char buf[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) {
        if (data.size() + n > kMaxMemberBytes) {
            unzCloseCurrentFile(zip);
            return std::nullopt;
        }
        data.append(buf, n);
    }
    const int closed = unzCloseCurrentFile(zip);  // reports a CRC mismatch
    if (n < 0 || closed != UNZ_OK) return std::nullopt;
    return data;
}

// Text of an <si> or <is> element: every <t> inside it (rich text runs included), but not
// the phonetic runs <rPh>.
QString stringItem(QXmlStreamReader& x) {
    const QString end = x.name().toString();
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return text;
}

// A cell reference "BC12": column 54 and row 11 (0-based). A reference without digits keeps
// the row of its <row>. nullopt when it is malformed or past the format's limits.
struct CellRef {
    int column = 0;
    int row = -1;
};
std::optional<CellRef> cellRef(QStringView ref) {
    CellRef r;
    int i = 0, col = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        if (i >= 3) return std::nullopt;  // past XFD
        col = col * 26 + (ref[i].unicode() - u'A' + 1);
    }
    if (i == 0 || col > kMaxColumns) return std::nullopt;
    r.column = col - 1;
    if (i < ref.size()) {
        qint64 row = 0;
        for (; i < ref.size(); ++i) {
            if (ref[i] < u'0' || ref[i] > u'9' || row > kMaxRows) return std::nullopt;
            row = row * 10 + (ref[i].unicode() - u'0');
        }
        if (row < 1 || row > kMaxRows) return std::nullopt;
        r.row = int(row) - 1;
    }
    return r;
}

// Whether a number format shows a date: the built-in date and time formats, or a format
// code with date or time letters outside its quoted texts, escapes and [colour] or [$-locale]
// parts (an elapsed-time code [h]:mm counts too).
bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;  // the next character is literal (or padding)
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0 && QStringLiteral("yYdDhHsS").contains(c)) {
            return true;
        } else if (bracket == 0 && (c == u';' || c == u'@')) {
            return false;  // only the first section counts
        }
    }
    return false;
}

// A date cell's serial number (days since 1899-12-30, the fraction the time of day) as text.
QString dateText(const QString& serial) {
    bool ok = false;
    const double value = serial.toDouble(&ok);
    if (!ok || value < 0 || value > 2958466) return serial;  // past 9999-12-31: left as the number
    const qint64 seconds = qRound64(value * 86400.0);
    const QDateTime t = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addSecs(seconds);
    return seconds % 86400 == 0 ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                : t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString resolveTarget(const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

}  // namespace

std::optional<ReadSheet> readSheet(const QString& path, int index, QString* error) {
    auto fail = [error](const QString& why) -> std::optional<ReadSheet> {
        if (error) *error = why;
        return std::nullopt;
    };
    Zip zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip) return fail(QStringLiteral("不是有效的 xlsx 文件：") + path);

    // The workbook's sheets in order, and where their parts are.
    const auto workbook = member(zip.get(), QStringLiteral("xl/workbook.xml"));
    const auto rels = member(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels) return fail(QStringLiteral("不是有效的 xlsx 文件：") + path);
    QHash<QString, QString> targets;
    for (QXmlStreamReader x(*rels); !x.atEnd();) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
            targets.insert(x.attributes().value(QLatin1String("Id")).toString(),
                           x.attributes().value(QLatin1String("Target")).toString());
    }
    QStringList names, parts;
    for (QXmlStreamReader x(*workbook); !x.atEnd();) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet") {
            QString rid;
            for (const auto& a : x.attributes())
                if (a.name() == u"id") rid = a.value().toString();  // r:id, whatever the prefix
            names << x.attributes().value(QLatin1String("name")).toString();
            parts << resolveTarget(targets.value(rid));
        }
    }
    if (index < 0 || index >= parts.size()) return fail(QStringLiteral("工作表不存在"));

    QStringList shared;
    if (const auto sst = member(zip.get(), QStringLiteral("xl/sharedStrings.xml"))) {
        for (QXmlStreamReader x(*sst); !x.atEnd();) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") shared << stringItem(x);
        }
    }

    QSet<int> dates;
    if (const auto styles = member(zip.get(), QStringLiteral("xl/styles.xml"))) dates = dateStyles(*styles);

    const auto data = member(zip.get(), parts[index]);
    if (!data) return fail(QStringLiteral("工作表无法读取：") + parts[index]);
    QString why;
    auto sheet = parseSheet(*data, shared, &why, dates);
    if (!sheet) return fail(QStringLiteral("工作簿格式错误：") + path + QStringLiteral("：") + why);
    sheet->name = names[index];
    return sheet;
}

QSet<int> dateStyles(const QByteArray& stylesXml) {
    QHash<int, QString> codes;
    QSet<int> dates;
    int xf = 0;
    bool inCellXfs = false;
    for (QXmlStreamReader x(stylesXml); !x.atEnd();) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inCellXfs = false;
        if (token != QXmlStreamReader::StartElement) continue;
        const auto attrs = x.attributes();
        if (x.name() == u"numFmt") {
            codes.insert(attrs.value(QLatin1String("numFmtId")).toInt(),
                         attrs.value(QLatin1String("formatCode")).toString());
        } else if (x.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && x.name() == u"xf") {
            const int id = attrs.value(QLatin1String("numFmtId")).toInt();
            if (isDateFormat(id, codes.value(id))) dates.insert(xf);
            ++xf;
        }
    }
    return dates;
}

std::optional<ReadSheet> parseSheet(const QByteArray& xml, const QStringList& shared, QString* error,
                                    const QSet<int>& dateStyles) {
    auto fail = [error](const QString& why) -> std::optional<ReadSheet> {
        if (error) *error = why;
        return std::nullopt;
    };
    ReadSheet sheet;
    QXmlStreamReader x(xml);
    int rowNo = -1;
    qint64 cells = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"row") {
            const auto r = x.attributes().value(QLatin1String("r"));
            if (r.isNull()) {
                ++rowNo;
            } else {
                bool ok = false;
                const qint64 n = r.toLongLong(&ok);
                if (!ok || n < 1 || n > kMaxRows) return fail(QStringLiteral("行号无效：") + r.toString());
                rowNo = int(n) - 1;
            }
            if (rowNo >= kMaxRows) return fail(QStringLiteral("行数超过上限"));
        } else if (x.name() == u"c") {
            const auto ref = x.attributes().value(QLatin1String("r"));
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            bool hasStyle = false;
            const int style = x.attributes().value(QLatin1String("s")).toInt(&hasStyle);
            int col = -1;
            if (!ref.isEmpty()) {
                const auto cr = cellRef(ref);
                if (!cr) return fail(QStringLiteral("单元格引用无效：") + ref.toString());
                col = cr->column;
                if (cr->row >= 0 && rowNo < 0) rowNo = cr->row;
            }
            QString text;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"v")
                    text = x.readElementText();
                else if (x.isStartElement() && x.name() == u"is")
                    text = stringItem(x);
                else if (x.isEndElement() && x.name() == u"c")
                    break;
            }
            ReadSheet::Kind kind = ReadSheet::Kind::Text;
            if (type == u"s") {
                bool ok = false;
                const int i = text.toInt(&ok);
                text = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
            } else if ((type.isEmpty() || type == u"n") && !text.isEmpty()) {
                kind = ReadSheet::Kind::Number;
                if (hasStyle && dateStyles.contains(style)) {
                    kind = ReadSheet::Kind::Date;
                    text = dateText(text);
                }
            }
            if (rowNo < 0) rowNo = 0;
            if (col < 0) col = sheet.rows.size() > rowNo ? sheet.rows[rowNo].size() : 0;
            if (col >= kMaxColumns) return fail(QStringLiteral("列数超过上限"));
            if (text.isEmpty()) continue;
            // Rows and columns up to this cell are padded: count what that holds before growing.
            const qint64 newRows = qMax<qint64>(0, rowNo + 1 - sheet.rows.size());
            const qint64 rowLength = sheet.rows.size() > rowNo ? sheet.rows[rowNo].size() : 0;
            cells += newRows + qMax<qint64>(0, col + 1 - rowLength);
            if (cells > kMaxCells) return fail(QStringLiteral("单元格数量超过上限"));
            while (sheet.rows.size() <= rowNo) sheet.rows << QStringList();
            QStringList& row = sheet.rows[rowNo];
            while (row.size() <= col) row << QString();
            row[col] = text;
            if (kind != ReadSheet::Kind::Text) sheet.kinds.insert(quint64(rowNo) << 32 | quint64(col), kind);
        }
    }
    if (x.hasError()) return fail(QStringLiteral("工作表格式错误：") + x.errorString());
    return sheet;
}

}  // namespace Xlsx
