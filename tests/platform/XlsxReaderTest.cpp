/*
 * Tests the spreadsheet reader against hand-made worksheets and against the writer's own output.
 * The first test packs small pieces of XML into a real zip file and reads it by path, so the way
 * from workbook to worksheet is covered as well as the limits on rows and columns. The second
 * bounds the total of cells and then hands XML straight to the parser with a list of shared
 * strings. The last sends typed values through the writer and back, and compares both the texts
 * and the cell kinds.
 */
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// A workbook of one worksheet whose part is `sheetXml`, written byte for byte.
QString writeWorkbook(const QTemporaryDir& dir, const QByteArray& sheetXml) {
    // The file lies in the caller's temporary folder, so `dir` must live for as long as the path
    // is used.
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    // Each part has to be opened, written and closed before the next one, as a zip file is written
    // one entry at a time.
    auto add = [z](const char* name, const QByteArray& data) {
        zipOpenNewFileInZip64(z, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    };
    // The reader gets to the sheet in two steps: the r:id here names a relationship, and its
    // target in the next part is a path relative to xl/.
    add("xl/workbook.xml",
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    add("xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    add("xl/worksheets/sheet1.xml", sheetXml);
    zipClose(z, nullptr);
    return path;
}

QByteArray sheet(const QByteArray& rows) { return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"; }

}  // namespace

TEST(XlsxReader, RefusesReferencesPastTheFormatsLimits) {
    struct Case {
        const char* label;
        QByteArray rows;
        bool ok;
    };
    // The limits are 1048576 rows and column XFD, which is 24 * 676 + 6 * 26 + 4 = 16384. XFE is
    // 16385, ZZZZZ is 12356630, and eight Z's come to about 217 billion, far past a 32-bit int.
    // The cells without a reference leave the row number alone to decide.
    const Case cases[] = {
        {"plain", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>", true},
        {"last row and column", "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>", true},
        {"row two billion", "<row r=\"2000000000\"><c r=\"A2000000000\"><v>1</v></c></row>", false},
        {"row past the limit", "<row r=\"1048577\"><c><v>1</v></c></row>", false},
        {"row not a number", "<row r=\"x\"><c><v>1</v></c></row>", false},
        {"column overflowing an int", "<row r=\"1\"><c r=\"ZZZZZZZZ1\"><v>1</v></c></row>", false},
        {"column of twelve million", "<row r=\"1\"><c r=\"ZZZZZ1\"><v>1</v></c></row>", false},
        {"column past XFD", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", false},
        {"reference without letters", "<row r=\"1\"><c r=\"12\"><v>1</v></c></row>", false},
        {"reference with junk", "<row r=\"1\"><c r=\"A1x\"><v>1</v></c></row>", false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = writeWorkbook(dir, sheet(c.rows));
        QString error;
        const auto read = Xlsx::readSheet(path, 0, &error);
        EXPECT_EQ(read.has_value(), c.ok) << c.label << " " << error.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(error.contains(path)) << c.label;  // the message names the file
        }
    }
}

TEST(XlsxReader, BoundsTheCellsHeldAndKeepsTheText) {
    // Every row padded out to column XFD would hold billions of cells: refused, not allocated.
    QByteArray rows;
    // Each row has one value but reaches to column 16384, so 200 rows would take 3276800 cells
    // once padded.
    for (int r = 1; r <= 200; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(Xlsx::readSheet(writeWorkbook(dir, sheet(rows)), 0, &error).has_value());
    EXPECT_FALSE(error.isEmpty());

    // With t="s" the value is an index into the shared strings, so 0 means the one text passed in.
    // cell() counts from zero, which puts B2 at (1, 1) and D2 at (1, 3). Row 1 is absent from the
    // XML and reads as empty.
    const auto ok = Xlsx::parseSheet(
        sheet("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"D2\"><v>=1</v></c></row>"), {QStringLiteral("菜")});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->cell(1, 1), QStringLiteral("菜"));
    EXPECT_EQ(ok->cell(1, 3), QStringLiteral("=1"));
    EXPECT_EQ(ok->cell(0, 0), QString());
}

// What the export writes comes back as it went in: texts as text (codes keep their zeros),
// numbers as number cells at the stored precision, dates and times as dates.
TEST(XlsxReader, ReadsBackTheWritersNumbersAndDates) {
    QTemporaryDir dir;
    Xlsx::Sheet sheet;
    sheet.title = "导出";
    sheet.header = {"文本", "整数", "金额", "日期", "时间"};
    sheet.rows << QVariantList{"0012", qlonglong(9), 12.3456, QDate(2026, 12, 18),
                               QDateTime(QDate(2026, 12, 18), QTime(10, 5, 9))};
    const QString path = dir.filePath("x.xlsx");
    QString error;
    ASSERT_TRUE(Xlsx::write(path, sheet, &error)) << error.toStdString();
    const auto read = Xlsx::readSheet(path, 0, &error);
    ASSERT_TRUE(read) << error.toStdString();
    using Kind = Xlsx::ReadSheet::Kind;
    // Row 0 is the header, so the data is in row 1. value() gives an empty list if that row is
    // absent, which fails the comparison instead of reading out of range.
    EXPECT_EQ(read->rows.value(1), (QStringList{"0012", "9", "12.3456", "2026-12-18", "2026-12-18 10:05:09"}));
    EXPECT_EQ(read->kind(0, 0), Kind::Text);
    // The format stores a date as a number with a date style, so Date and Number can only be told
    // apart by the style.
    const Kind kinds[] = {Kind::Text, Kind::Number, Kind::Number, Kind::Date, Kind::Date};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(read->kind(1, c), kinds[c]) << c;
}
