#include "XlsxReader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <memory>

namespace Xlsx {

QString ReadSheet::cell(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) return QString();
    return rows[row][column];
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

    const auto data = member(zip.get(), parts[index]);
    if (!data) return fail(QStringLiteral("工作表无法读取：") + parts[index]);
    QString why;
    auto sheet = parseSheet(*data, shared, &why);
    if (!sheet) return fail(QStringLiteral("工作簿格式错误：") + path + QStringLiteral("：") + why);
    sheet->name = names[index];
    return sheet;
}

std::optional<ReadSheet> parseSheet(const QByteArray& xml, const QStringList& shared, QString* error) {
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
            if (type == u"s") {
                bool ok = false;
                const int i = text.toInt(&ok);
                text = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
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
        }
    }
    if (x.hasError()) return fail(QStringLiteral("工作表格式错误：") + x.errorString());
    return sheet;
}

}  // namespace Xlsx
