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
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) data.append(buf, n);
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

// "BC12" -> column 54 (0-based), -1 when the reference has no letters.
int columnOf(const QString& ref) {
    int col = 0, letters = 0;
    for (QChar c : ref) {
        if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c.unicode() - u'A' + 1), ++letters;
        else
            break;
    }
    return letters ? col - 1 : -1;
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
    ReadSheet sheet;
    sheet.name = names[index];
    QXmlStreamReader x(*data);
    int rowNo = -1;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"row") {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            rowNo = ok ? r - 1 : rowNo + 1;
        } else if (x.name() == u"c") {
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            int col = columnOf(ref);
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
            if (text.isEmpty()) continue;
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
