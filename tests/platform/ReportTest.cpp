// The report engine: filling and layout, the template format, the shipped templates, and the
// print spooler with its printer fall-back, PDF folder and captured jobs.
#include "Currency.h"
#include "Harness.h"
#include "PrintSpooler.h"
#include "Report.h"
#include "ReportTemplate.h"
#include "SpoolerCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Report;
using testing_support::SpoolerCapture;

namespace {

// A small bill in 96-dpi pixels: title, ruled column header, detail, summary, footer.
Document smallBill() {
    // The unit is left at its default, so item positions and band heights are pixels, while the
    // page size and margins are always millimetres.
    Document doc;
    doc.title = QStringLiteral("帐单");
    doc.page.widthMm = 80;
    doc.page.lengthMm = 100;
    doc.page.leftMm = 3;
    doc.page.topMm = 5;
    doc.page.bottomMm = 10;
    doc.page.growPerRow = 15;  // one detail row
    // addText returns the new item, so a name can be attached on the spot; Prepared::text() later
    // finds the filled text by that name.
    doc.addText(BandKind::Title, 0, 0, 280, 21, QStringLiteral("[店名]帐单"), HAlign::Center).name =
        QStringLiteral("标题");
    doc.addText(BandKind::Title, 0, 22, 140, 15, QStringLiteral("餐台：[餐台]"));
    doc.band(BandKind::Title).height = 40;
    // The first entry is spelled out as a std::pair because it fixes the element type; the bare
    // braces after it could not be deduced alone.
    for (auto [x, caption] : {std::pair{0, "项目名称"}, {120, "数量"}, {180, "金额"}})
        doc.addText(BandKind::ColumnHeader, x, 0, 60, 15, QString::fromUtf8(caption), HAlign::Center, Border::All);
    doc.band(BandKind::ColumnHeader).height = 15;
    // Twelve GBK bytes are six Chinese characters; a longer dish name wraps and makes its row
    // taller.
    doc.addText(BandKind::Detail, 0, 0, 120, 15, QStringLiteral("[消费项目]"), HAlign::Left, Border::All).wrapBytes =
        12;
    doc.addText(BandKind::Detail, 120, 0, 60, 15, QStringLiteral("[消费数量]"), HAlign::Right, Border::All);
    doc.addText(BandKind::Detail, 180, 0, 60, 15, QStringLiteral("[金额]"), HAlign::Right, Border::All);
    doc.band(BandKind::Detail).height = 15;
    // Both aggregates run over all data rows: the sum is shown with two decimals, and the count is
    // the number of rows.
    doc.addText(BandKind::Summary, 0, 0, 240, 15, QStringLiteral("合计：[sum:金额:2] 共[count]项"));
    doc.addLine(BandKind::Summary, 0, 16, 240, 0);
    doc.band(BandKind::Summary).height = 20;
    doc.addText(BandKind::Footer, 0, 0, 240, 15, QStringLiteral("[脚注]")).name = QStringLiteral("脚注");
    doc.band(BandKind::Footer).height = 15;
    return doc;
}

// Quantity and amount are QVariants so that a test can mix text, Currency and double in one
// column, as the exact-sum test does.
Row line(const QString& item, const QVariant& qty, const QVariant& amount) {
    return Row{{QStringLiteral("消费项目"), item}, {QStringLiteral("消费数量"), qty}, {QStringLiteral("金额"), amount}};
}

// Starts from the source path the compiler recorded and goes up two folders. If that path is
// relative, absoluteDir() resolves it against the working directory, so the tests then depend on
// where they are started.
QString templatesDir() {
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../data/templates"));
}

}  // namespace

// ---- Filling and layout -------------------------------------------------------------------

TEST(ReportFill, VariablesRowsExactSumsAndPlaceholders) {
    // The three amounts arrive as text, Currency and double on purpose: the sum has to bring them
    // to one exact type before adding.
    Data data;
    data.set(QStringLiteral("店名"), QStringLiteral("海景"));
    data.set(QStringLiteral("餐台"), QStringLiteral("A01"));
    data.rows << line(QStringLiteral("米饭"), 2, QStringLiteral("0.1"))
              << line(QStringLiteral("汤"), 1, QVariant::fromValue(Currency::fromString(QStringLiteral("0.2"))))
              << line(QStringLiteral("茶"), 1.5, 0.1);  // 0.1 + 0.2 + 0.1 in double is not 0.4
    const Prepared p = prepare(smallBill(), data);
    ASSERT_EQ(p.pages.size(), 1u);
    // Texts come in band order: two from the title, three headers, three for each of three rows,
    // one summary and one footer, 16 in all. The ruled line in the summary adds none.
    const QStringList expected{QStringLiteral("海景帐单"),
                               QStringLiteral("餐台：A01"),
                               QStringLiteral("项目名称"),
                               QStringLiteral("数量"),
                               QStringLiteral("金额"),
                               QStringLiteral("米饭"),
                               QStringLiteral("2"),
                               QStringLiteral("0.1"),
                               QStringLiteral("汤"),
                               QStringLiteral("1"),
                               QStringLiteral("0.2"),
                               QStringLiteral("茶"),
                               QStringLiteral("1.5"),
                               QStringLiteral("0.1"),
                               QStringLiteral("合计：0.40 共3项"),
                               QString()};
    EXPECT_EQ(p.texts(), expected);  // the footer's value was not given: empty text
    EXPECT_EQ(p.text(QStringLiteral("标题")), QStringLiteral("海景帐单"));

    struct Case {
        const char* text;
        const char* out;
    };
    // Here 金额 exists both as a plain value (9) and as a row column (12.345), which shows where
    // each placeholder looks: without a row [金额] gives 9, while [sum:金额] adds up the rows.
    Data d;
    d.set(QStringLiteral("a"), QStringLiteral("[b]"));  // a value is never expanded again
    d.set(QStringLiteral("金额"), QStringLiteral("9"));
    d.rows << Row{{QStringLiteral("金额"), QStringLiteral("12.345")}};
    // A doubled bracket stands for one literal bracket, an unclosed one stays as typed, and an
    // unknown name vanishes. With two decimals 12.345 becomes 12.34, not 12.35, and the sum of a
    // column no row has is 0.
    for (const Case& c : {Case{"[a]", "[b]"}, Case{"[[a]", "[a]"}, Case{"x[missing]y", "xy"}, Case{"[open", "[open"},
                          Case{"[sum:金额]", "12.345"}, Case{"[sum:金额:2]", "12.34"}, Case{"[sum:无]", "0"},
                          Case{"[count]", "1"}, Case{"[金额]", "9"}})
        EXPECT_EQ(expand(QString::fromUtf8(c.text), d), QString::fromUtf8(c.out)) << c.text;
    EXPECT_EQ(expand(QStringLiteral("[金额]"), d, &d.rows[0]), QStringLiteral("12.345"));  // the row's column wins
    EXPECT_EQ(valueText(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))), QStringLiteral("2024-03-05 08:09:10"));
    // The names come back without duplicates and in code point order, not in document order: 餐台
    // stands in the title yet is last. 金额 is used twice but listed once, and count is not reported
    // as a name.
    EXPECT_EQ(smallBill().placeholders(),
              (QStringList{QStringLiteral("店名"), QStringLiteral("消费数量"), QStringLiteral("消费项目"),
                           QStringLiteral("脚注"), QStringLiteral("金额"), QStringLiteral("餐台")}));
}

// Width is counted in GBK bytes, so a Chinese character takes two and an ASCII letter one. A piece
// is closed as soon as the next character would exceed the width.
TEST(ReportFill, WrapsAtGbkByteWidth) {
    struct Case {
        QString text;
        int width;
        QStringList pieces;
    };
    // Forty two-byte characters at width 28 make pieces of 14, 14 and 12.
    const QString forty = QString(40, QChar(0x4E2D));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP: a surrogate pair
    // In "ab中文c" at width 3, ab closes at 2 bytes because 中 would make 4; 中 closes for the same
    // reason, and 文c fills exactly 3. Width 0 turns wrapping off, and empty text still yields one
    // empty piece, so an item always has a line.
    for (const Case& c :
         {Case{forty, 28, {QString(14, QChar(0x4E2D)), QString(14, QChar(0x4E2D)), QString(12, QChar(0x4E2D))}},
          Case{QStringLiteral("ab中文c"), 3, {QStringLiteral("ab"), QStringLiteral("中"), QStringLiteral("文c")}},
          Case{QStringLiteral("中"), 1, {QStringLiteral("中")}},  // too wide: alone, never cut
          Case{QStringLiteral("a") + face + QStringLiteral("b"), 2, {QStringLiteral("a"), face, QStringLiteral("b")}},
          Case{QString(), 10, {QString()}}, Case{QStringLiteral("abc"), 0, {QStringLiteral("abc")}}})
        EXPECT_EQ(wrapText(c.text, c.width), c.pieces) << c.text.toStdString() << " @" << c.width;
}

TEST(ReportLayout, RollPaperGrowsByTheRuleAndWrappedRowsStretch) {
    // Only lengths are checked here; the page is roll paper whose length follows from the base
    // length and the number of rows.
    const Document doc = smallBill();
    // Base 100 mm plus (rows − 1) × 15 pixels; no rows give one step less.
    for (int rows : {0, 1, 3}) {
        // One row is already included in the base length. Three rows add 30 pixels, or 7.9375 mm,
        // and no rows give about 96.03 mm instead of 100.
        Data data;
        for (int i = 0; i < rows; ++i) data.rows << line(QStringLiteral("菜"), 1, 1);
        EXPECT_NEAR(prepare(doc, data).lengthMm, 100 + (rows - 1) * 15 * PixelMm, 1e-9) << rows;
    }
    // A name longer than 12 bytes takes two lines; the row and the page grow with it.
    Data data;
    // Eight characters are 16 bytes against a limit of 12, so the name splits after the sixth. The
    // pieces stay in a single text joined by a newline, which is why contains() looks for both
    // lines together.
    data.rows << line(QStringLiteral("一二三四五六七八"), 1, 1);
    const Prepared p = prepare(doc, data);
    EXPECT_TRUE(p.contains(QStringLiteral("一二三四五六\n七八")));
    EXPECT_GT(p.lengthMm, 100.0);

    // The template rule: Trunc(DetailRowHeight × 2.8 × (rows − 1)) tenths of a millimetre.
    Page page;
    // With 22 and four rows the product is 184.8, cut to 184 tenths, so 18.4 mm are added; with
    // one row nothing is.
    page.lengthMm = 50;
    page.unitMm = TenthMm;
    page.growPerRow = 2.8;
    page.growVariable = QStringLiteral("DetailRowHeight");
    // Used when the variable is not set and also when its text is not a number, as the unset and
    // abc cases show.
    page.growDefault = 22;
    struct Case {
        QVariant height;
        int rows;
        double mm;
    };
    // The rows with 25 and 50 both come to exactly 140 tenths. A product that landed just below
    // that would be cut to 139 and miss the expected length by 0.1 mm.
    for (const Case& c : {Case{QStringLiteral("22"), 4, 50 + 18.4}, Case{QStringLiteral("22"), 1, 50},
                          Case{QVariant(), 4, 50 + 18.4}, Case{QStringLiteral("abc"), 4, 50 + 18.4},
                          Case{QStringLiteral("25"), 3, 50 + 14.0}, Case{QStringLiteral("50"), 2, 50 + 14.0}}) {
        Data d;
        // An invalid QVariant stands for a caller that never set the name, so the value is left
        // out instead of being stored empty.
        if (c.height.isValid()) d.set(QStringLiteral("DetailRowHeight"), c.height);
        EXPECT_NEAR(pageLengthMm(page, d, c.rows), c.mm, 1e-9) << c.height.toString().toStdString() << " " << c.rows;
    }
}

TEST(ReportLayout, AWrappedTextPushesDownWhatLiesBelowItInItsColumns) {
    // Caption and a two-row address beside it; a full-width row and a right-hand row below.
    Document doc;
    // No page length is given, so the prepared length follows the content; the last check of the
    // loop relies on this.
    doc.page.widthMm = 80;
    doc.addText(BandKind::Title, 0, 0, 60, 16, QStringLiteral("地址："));
    // The address covers columns 60 to 260 and is 32 pixels high, about 8.47 mm. Of the rows
    // below, only 单位 shares columns with it directly.
    Item& address = doc.addText(BandKind::Title, 60, 0, 200, 32, QStringLiteral("[地址]"));
    // Eight bytes are four Chinese characters a line, so 17 characters take five lines.
    address.wrapBytes = 8;
    address.valign = VAlign::Top;
    doc.addText(BandKind::Title, 0, 32, 260, 16, QStringLiteral("单位")).name = QStringLiteral("单位");
    // Spans columns 0 to 50, clear of the address, so it can only move because the row above it
    // does. Without that chained push the two rows would overlap.
    doc.addText(BandKind::Title, 0, 48, 50, 16, QStringLiteral("左")).name = QStringLiteral("左");
    doc.band(BandKind::Title).height = 66;
    // Line height in millimetres for the default font: 9 pt with a line spacing of 1.2 gives 3.81
    // mm.
    const double line = 9 * 25.4 / 72 * 1.2;
    struct Case {
        const char* address;
        int lines;  // the address takes; two fit its height, each one more pushes the rest down
    };
    for (const Case& c : {Case{"一二三四", 1}, Case{"一二三四五六七八", 2}, Case{"一二三四五六七八九十", 3},
                          Case{"一二三四五六七八九十一二三四五六七", 5}}) {
        // Two lines take 7.62 mm and fit, so nothing moves. Three take 11.43 mm and push by about
        // 2.96 mm, five take 19.05 mm and push by about 10.58 mm.
        const double pushedMm = std::max(0.0, c.lines * line - 32 * PixelMm);
        Data data;
        data.set(QStringLiteral("地址"), QString::fromUtf8(c.address));
        const Prepared p = prepare(doc, data);
        // Items keep the order in which they were added: caption, address, 单位, 左. The indexes
        // below depend on it.
        const std::vector<Placed>& items = p.pages[0].items;
        EXPECT_NEAR(items[2].rectMm.top(), 32 * PixelMm + pushedMm, 1e-9) << c.address;
        EXPECT_NEAR(items[3].rectMm.top(), 48 * PixelMm + pushedMm, 1e-9) << c.address;  // pushed by the row above
        EXPECT_NEAR(items[0].rectMm.top(), 0, 1e-9) << c.address;                        // the caption beside stays
        EXPECT_NEAR(p.lengthMm, 66 * PixelMm + pushedMm, 1e-9) << c.address;             // and the band grows
    }
}

TEST(ReportLayout, FixedPagesBreakWithHeaderAndFooterOnEachPage) {
    Document doc = smallBill();
    doc.page.lengthMm = 40;  // room for the title, the header and a few rows only
    // Growth has to be switched off, otherwise the page would lengthen with the rows instead of
    // breaking.
    doc.page.growPerRow = 0;
    Data data;
    data.set(QStringLiteral("脚注"), QStringLiteral("谢谢"));
    for (int i = 0; i < 12; ++i) data.rows << line(QStringLiteral("菜%1").arg(i), 1, 1);
    const Prepared p = prepare(doc, data);
    ASSERT_GT(p.pages.size(), 1u);
    int rows = 0;
    for (const PreparedPage& page : p.pages) {
        QStringList texts;
        for (const Placed& item : page.items) {
            texts << item.text();
            // With a 10 mm bottom margin on a 40 mm page, nothing may reach below 30 mm, the
            // footer included. The small tolerance absorbs rounding in the unit conversion.
            EXPECT_LE(item.rectMm.bottom(), p.lengthMm - doc.page.bottomMm + 1e-6);
        }
        // Rows are recognised by their first character, which no other text of this bill starts
        // with.
        const int here =
            int(std::count_if(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(u'菜'); }));
        // A page may carry no rows at all, for example when only the summary is left over; such a
        // page is not required to show the column header.
        if (here) {
            EXPECT_TRUE(texts.contains(QStringLiteral("项目名称")));  // the header above every page of rows
        }
        // The footer is expected once on every page, whether or not the page has rows.
        EXPECT_EQ(texts.count(QStringLiteral("谢谢")), 1);
        rows += here;
    }
    // Adding up the counts of all pages shows that no row is lost or printed twice at a break.
    EXPECT_EQ(rows, 12);
    // The shop name is not set here, so the title reads just 帐单; adding both spellings accepts
    // either form but still demands a single title.
    EXPECT_EQ(p.texts().count(QStringLiteral("海景帐单")) + p.texts().count(QStringLiteral("帐单")), 1);  // title once
}

// ---- Template format ----------------------------------------------------------------------

TEST(ReportLayout, PicturesArePlacedDrawnAndLeftOutOfTemplates) {
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    Document doc;
    doc.page.widthMm = 100;
    doc.page.lengthMm = 60;
    doc.page.leftMm = 10;
    // In millimetres the item's numbers can be compared directly with the placed rectangle.
    doc.page.unitMm = Millimetre;
    doc.addPicture(BandKind::Title, 0, 5, 80, 40, picture).name = QStringLiteral("图");
    const Prepared p = prepare(doc, Data{});
    ASSERT_EQ(p.pages.size(), 1u);
    const Placed& placed = p.pages[0].items.at(0);
    EXPECT_EQ(placed.kind, ItemKind::Picture);
    // The 10 mm left margin is added to x = 0. The top margin is not set, so y stays 5, and the
    // picture fills the 80 × 40 mm box regardless of its pixel size.
    EXPECT_EQ(placed.rectMm, QRectF(10, 5, 80, 40));
    EXPECT_EQ(placed.picture, picture);
    QTemporaryDir dir;
    EXPECT_TRUE(writePdf(p, dir.filePath(QStringLiteral("p.pdf"))));
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("p.pdf"))).size(), 0);
    // Templates hold no pictures: the written text leaves them out.
    EXPECT_FALSE(QString::fromUtf8(writeTemplate(doc)).contains(QStringLiteral("图")));
}

// The document is filled with values that differ from the defaults before writing, since a
// property the writer dropped would otherwise come back as its default and go unnoticed.
TEST(ReportTemplate, WritesAndReadsBackTheSameDocument) {
    Document doc = smallBill();
    doc.copies = 3;
    doc.page.unitMm = TenthMm;
    doc.page.growVariable = QStringLiteral("DetailRowHeight");
    doc.page.growDefault = 22;
    doc.font.family = QStringLiteral("宋体");
    Item& odd = doc.band(BandKind::Summary).items.front();
    // Quote, backslash and line break all have to be escaped, because the format is line based and
    // quotes its texts; the doubled bracket must pass through untouched.
    odd.text = QStringLiteral("引号\"反斜杠\\换行\n[[x]");
    odd.font.bold = true;
    odd.font.sizePt = 14.5;
    odd.valign = VAlign::Bottom;
    odd.borders = Border::Left | Border::Bottom;
    odd.penMm = 0.5;
    const QByteArray text = writeTemplate(doc);
    QString error;
    const std::optional<Document> back = parseTemplate(text, QStringLiteral("t.frf"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    // Compares the whole document, so a field added to it is covered here only if its comparison
    // includes that field.
    EXPECT_TRUE(*back == doc);
    // Writing what was read gives the same bytes, so opening and saving a template unchanged
    // leaves the file as it was.
    EXPECT_EQ(writeTemplate(*back), text);

    // Through a file, as the designer saves it.
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(saveTemplate(doc, folder.file(QStringLiteral("x.frf"))));
    const LoadedTemplate loaded = loadTemplate(folder.file(QStringLiteral("x.frf")));
    ASSERT_EQ(loaded.status, TemplateStatus::Ok);
    EXPECT_TRUE(loaded.document == doc);
}

TEST(ReportTemplate, RefusesWhatIsNotOurFormatWithAClearMessage) {
    const QByteArray head = "tavora-report 1\npage width=80\n";
    struct Case {
        QByteArray bytes;
        const char* says;
    };
    // The binary samples pass their length explicitly: one contains a zero byte, which would end
    // the string early, and in the other 16 bytes of header line are followed by two invalid ones.
    const Case cases[] = {
        {QByteArray("FRF\x01\x00\x02\x10", 7), "不是本系统的报表模板"},  // a binary report file
        {"<?xml version=\"1.0\"?><Report/>", "不是本系统的报表模板"},
        {QByteArray("tavora-report 1\n\xff\xfe", 18), "不是本系统的报表模板"},  // not UTF-8
        {"", "不是本系统的报表模板"},
        {"tavora-report 1\nband title height=10\n", "第 2 行"},  // no page line before the bands
        {head + "band title height=10\n  text x=0 y=0 w=10 h=10 colour=red\n", "第 4 行有错误：未知的属性“colour”"},
        {head + "band title height=10\n  text x=0 y=0 w=ten h=10\n", "第 4 行"},
        {head + "band title height=10\n  text x=0 y=0 w=10\n", "缺少属性“h”"},
        {head + "text x=0 y=0 w=10 h=10\n", "第 3 行"},  // an item outside a band
        {head + "band title height=10\nband title height=5\n", "带区“title”重复"},
        {head + "band middle height=10\n", "未知的带区“middle”"},
        {head + "band title height=10\n  text x=0 y=0 w=10 h=10 text=\"open\n", "引号没有结束"},
        {head + "script run=\"x\"\n", "未知的语句“script”"},
        {head + "band title height=10\n  text x=0 y=0 w=10 h=10 align=middle\n", "align"},
        {head + "band title height=10\n  text x=0 y=0 w=10 h=10 border=lx\n", "边框"},
        {head + "band title height=10\npage width=50\n", "第 4 行"},
        {"tavora-report 1\nreport copies=0\npage width=80\n", "copies"},
        {"tavora-report 1\npage width=0\n", "页宽"},
        {"tavora-report 1\npage width=80 unit=inch\n", "单位"},
        {"tavora-report 1\nreport title=\"x\"\n", "缺少 page 行"},
    };
    // Each message has to name both the problem and the file, so that the user can tell which
    // template is meant.
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(parseTemplate(c.bytes, QStringLiteral("结帐报表.frf"), &error)) << c.bytes.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("结帐报表.frf"))) << error.toStdString();
    }

    // From the program folder: refused and missing files are reported, nothing is returned.
    testing_support::TempProgramFolder folder;
    testing_support::DialogRecorder dialogs;
    // openTemplate gets only a file name and looks in the program folder, so the bad file is
    // written there first. The second name is never written, which covers the missing file.
    folder.write(QStringLiteral("结帐报表.frf"), QByteArray("FRF\x01\x00", 5));
    EXPECT_FALSE(openTemplate(QStringLiteral("结帐报表.frf")));
    EXPECT_TRUE(dialogs.lastText().contains(QStringLiteral("不是本系统的报表模板")));
    EXPECT_FALSE(openTemplate(QStringLiteral("技师结帐报表.frf")));
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("找不到报表模板“技师结帐报表.frf”，不能打印。"));
}

// The shipped templates load, and ask only for the names their callers fill.
TEST(ReportTemplate, ShippedTemplatesLoadAndUseTheKnownNames) {
    // The names a caller is known to fill, one list for each kind of slip. A template may use
    // fewer, but any other name would print as nothing, since unknown placeholders expand to empty
    // text.
    const QStringList bill{"小票标题", "脚注1",    "脚注2",    "脚注3", "消费合计",   "应收", "优惠",
                           "抹零",     "结账时间", "餐台号",   "收现",  "储值卡支付", "找零", "日流水号",
                           "总流水号", "消费项目", "消费数量", "单价",  "金额",       "技师"};
    const QStringList kitchen{"餐台号",          "份数", "菜品", "口味", "订餐时间", "类型", "该账单所有菜品总数",
                              "该账单该菜品总数"};
    const QStringList takeout{"订单号码", "订餐时间", "制单员", "送餐员",   "送餐时间", "姓名",     "电话",
                              "单位",     "地址",     "合计",   "合计份数", "支付方式", "客户备注", "发货备注",
                              "公司名称", "产品名称", "口味",   "数量",     "单价",     "应付货款"};
    const QStringList card{"会员卡类型", "会员卡号", "支付金额", "入卡金额", "客户姓名",
                           "联系电话",   "联系地址", "公司名称", "办理时间"};
    const std::pair<const char*, const QStringList*> files[] = {
        {"结帐报表.frf", &bill},          {"技师结帐报表.frf", &bill},    {"后厨一菜一单.frf", &kitchen},
        {"后厨一菜一单58.frf", &kitchen}, {"外卖客户小票.frf", &takeout}, {"外卖财务小票.frf", &takeout},
        {"外卖后厨小票.frf", &takeout},   {"会员卡办卡收据.frf", &card}};
    for (const auto& [name, known] : files) {
        const QString file = QString::fromUtf8(name);
        const LoadedTemplate t = loadTemplate(QDir(templatesDir()).filePath(file));
        // Stops at the first template that does not load, as the checks after it need its
        // document.
        ASSERT_EQ(t.status, TemplateStatus::Ok) << name << ": " << t.message.toStdString();
        for (const QString& used : t.document.placeholders())
            EXPECT_TRUE(known->contains(used)) << name << " asks for " << used.toStdString();
        // A template with a detail band must grow by DetailRowHeight; one without rows, such as a
        // receipt, must name no variable at all.
        const bool rows = t.document.findBand(BandKind::Detail) != nullptr;
        EXPECT_EQ(t.document.page.growVariable, rows ? QStringLiteral("DetailRowHeight") : QString()) << name;
        // Every item lies within the printable width.
        const Page& pg = t.document.page;
        // Item positions are in the template's own unit and margins in millimetres, so the right
        // edge is converted before it is compared with the width left between the margins.
        for (const Band& b : t.document.bands)
            for (const Item& item : b.items)
                EXPECT_LE((item.x + item.width) * pg.unitMm, pg.widthMm - pg.leftMm - pg.rightMm + 1e-9) << name;
    }
}

// ---- Spooler ------------------------------------------------------------------------------

TEST(ReportSpooler, ChoosesThePrinterByNameAndFallsBackToTheDefault) {
    // Three printers are installed and the second is the default, so falling back cannot be
    // confused with simply taking the first.
    SpoolerCapture capture({QStringLiteral("厨房A"), QStringLiteral("收银台"), QStringLiteral("吧台")},
                           QStringLiteral("收银台"));
    testing_support::DialogRecorder dialogs;
    const Document doc = smallBill();
    struct Case {
        const char* asked;
        const char* used;
        bool message;
    };
    // A printer that exists is used as asked, and an empty name means the default without a word.
    // 厨房B is not installed, so the job goes to 收银台 and the message is shown.
    for (const Case& c : {Case{"厨房A", "厨房A", false}, Case{"", "收银台", false}, Case{"厨房B", "收银台", true}}) {
        PrintSpooler::Job job(doc, Data{}, PrintSpooler::Output::Direct, QString::fromUtf8(c.asked), 2);
        // Set for every case, although it may appear only for the missing printer; the other two
        // cases prove that it stays silent.
        job.notFoundMessage = QStringLiteral("该打印机%1没有找到").arg(job.printer);
        dialogs.clear();
        const PrintSpooler::Outcome out = PrintSpooler::submit(job);
        EXPECT_EQ(out.status, PrintSpooler::Status::Printed);
        EXPECT_EQ(out.printer, QString::fromUtf8(c.used));
        EXPECT_EQ(capture.last().asked, QString::fromUtf8(c.asked));
        EXPECT_EQ(capture.last().used, QString::fromUtf8(c.used));
        EXPECT_EQ(capture.last().copies, 2);
        EXPECT_EQ(dialogs.texts(), c.message ? QStringList{QStringLiteral("该打印机厨房B没有找到")} : QStringList{})
            << c.asked;
    }
    // A silent fall-back, the document's own copy count, a preview captured instead of shown.
    Document three = doc;
    // The job below passes no copy count, so the document's 3 applies; the jobs above asked for 2
    // and got 2.
    three.copies = 3;
    dialogs.clear();
    // No not-found message is set on this job, so the change to the default printer happens
    // without a dialog.
    const auto out = PrintSpooler::submit(
        PrintSpooler::Job(three, Data{}, PrintSpooler::Output::Preview, QStringLiteral("无此打印机")));
    EXPECT_EQ(out.status, PrintSpooler::Status::Previewed);
    EXPECT_EQ(capture.last().output, PrintSpooler::Output::Preview);
    EXPECT_EQ(capture.last().used, QStringLiteral("收银台"));
    EXPECT_EQ(capture.last().copies, 3);
    EXPECT_EQ(capture.last().title, QStringLiteral("帐单"));
    EXPECT_TRUE(dialogs.entries().empty());

    // A printer that fails: the caller's message, a failed outcome.
    capture.failNext(QStringLiteral("缺纸"));
    PrintSpooler::Job job(doc, Data{});
    // Replaces the printer's own reason: the dialog shows this text and not 缺纸.
    job.failureMessage = QStringLiteral("没有找到打印机");
    EXPECT_EQ(PrintSpooler::submit(job).status, PrintSpooler::Status::Failed);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("没有找到打印机"));
    // Three direct prints and one preview; the refused job is not recorded.
    EXPECT_EQ(capture.jobs().size(), 4u);
}

TEST(ReportSpooler, WithoutPrintersSaysSoOrWritesPdfFiles) {
    testing_support::DialogRecorder dialogs;
    {
        // The inner block ends this capture before the one with a PDF folder is created further
        // down.
        SpoolerCapture none(QStringList{});
        PrintSpooler::Job job(smallBill(), Data{});
        job.noPrinterMessage = QStringLiteral("该电脑未连接打印机，不能进行后厨一菜一单打印");
        EXPECT_EQ(PrintSpooler::submit(job).status, PrintSpooler::Status::NoPrinter);
        EXPECT_EQ(dialogs.texts(), QStringList{job.noPrinterMessage});
        EXPECT_TRUE(none.jobs().empty());
        // With no message of its own, a job falls back to the standard text.
        job.noPrinterMessage.clear();
        PrintSpooler::submit(job);
        EXPECT_EQ(dialogs.lastText(), QStringLiteral("该电脑没有安装打印机，不能打印。"));
    }
    // The PDF folder: the real drawing path, Chinese text, the page size and the copies.
    QTemporaryDir dir;
    // The pdf subfolder does not exist yet, as QTemporaryDir creates only its own folder; the
    // print can succeed only if it is created on the way.
    SpoolerCapture none(QStringList{}, QString(), dir.filePath(QStringLiteral("pdf")));
    dialogs.clear();
    Data data;
    data.set(QStringLiteral("店名"), QStringLiteral("海景大酒店"));
    data.rows << line(QStringLiteral("清蒸鲈鱼"), 1, QStringLiteral("88"));
    // A printer is named although none is installed. With a PDF folder set this is neither an
    // error nor worth a message, so the dialogs must stay empty.
    PrintSpooler::Job job(smallBill(), data, PrintSpooler::Output::Direct, QStringLiteral("厨房"), 2);
    job.title = QStringLiteral("点菜餐台:A01,菜品:清蒸鲈鱼");
    const PrintSpooler::Outcome out = PrintSpooler::submit(job);
    ASSERT_EQ(out.status, PrintSpooler::Status::WrittenToPdf) << out.error.toStdString();
    EXPECT_TRUE(dialogs.entries().empty());
    // The colons of the title become underscores because file names cannot hold them on Windows,
    // while the comma stays. Only the end is compared, since the name starts with a part that
    // varies.
    EXPECT_TRUE(out.file.endsWith(QStringLiteral("点菜餐台_A01,菜品_清蒸鲈鱼.pdf"))) << out.file.toStdString();
    QFile pdf(out.file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after Page keeps the /Pages tree node out of the count, so only real pages are
    // counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              2);  // two copies
    EXPECT_TRUE(bytes.contains("CJK")) << "a CJK font is embedded";
    // A second job gets a file of its own.
    EXPECT_NE(PrintSpooler::submit(job).file, out.file);
}

// Each print starts from its own document and values: nothing of one bill reaches the next,
// and printing the same loaded template twice grows the page once per print, not twice.
TEST(ReportSpooler, NothingCarriesOverFromOnePrintToTheNext) {
    SpoolerCapture capture;
    // Loaded once and shared by all three prints, so a print that altered the document would show
    // up in the later ones.
    const LoadedTemplate t = loadTemplate(QDir(templatesDir()).filePath(QStringLiteral("结帐报表.frf")));
    ASSERT_EQ(t.status, TemplateStatus::Ok) << t.message.toStdString();

    Data first;
    first.set(QStringLiteral("小票标题"), QStringLiteral("海景"));
    first.set(QStringLiteral("餐台号"), QStringLiteral("A01"));
    first.set(QStringLiteral("脚注3"), QStringLiteral("欢迎再来"));
    first.set(QStringLiteral("应收"), QVariant::fromValue(Currency::fromString(QStringLiteral("30.5"))));
    first.set(QStringLiteral("DetailRowHeight"), QStringLiteral("22"));
    // Four rows give three growth steps.
    for (int i = 0; i < 4; ++i)
        first.rows << Row{{QStringLiteral("消费项目"), QStringLiteral("菜%1").arg(i)},
                          {QStringLiteral("金额"), QStringLiteral("7.625")}};
    // Sets only the table number and leaves out everything else the first bill had, so any
    // leftover would be visible.
    Data second;
    second.set(QStringLiteral("餐台号"), QStringLiteral("B02"));
    second.rows << Row{{QStringLiteral("消费项目"), QStringLiteral("茶")}};

    // The first bill is printed again after the second to show that neither its values nor the
    // page length has changed in between.
    for (const Data* d : {&first, &second, &first}) PrintSpooler::submit(PrintSpooler::Job(t.document, *d));
    ASSERT_EQ(capture.jobs().size(), 3u);
    const Prepared& a = capture.jobs()[0].report;
    const Prepared& b = capture.jobs()[1].report;
    EXPECT_TRUE(a.contains(QStringLiteral("海景帐单")));
    EXPECT_TRUE(a.contains(QStringLiteral("应收：30.5")));
    EXPECT_TRUE(a.contains(QStringLiteral("菜3")));
    EXPECT_EQ(a.text(QStringLiteral("脚注3")), QStringLiteral("欢迎再来"));
    EXPECT_TRUE(b.contains(QStringLiteral("帐单")));  // no title given: none printed
    EXPECT_TRUE(b.contains(QStringLiteral("餐台：B02")));
    EXPECT_TRUE(b.contains(QStringLiteral("应收：")));
    EXPECT_EQ(b.text(QStringLiteral("脚注3")), QString());
    // The prepared report keeps the original typed value, not just its printed text.
    EXPECT_EQ(a.data.values.value(QStringLiteral("应收")).value<Currency>(),
              Currency::fromString(QStringLiteral("30.5")));
    // Only the table number is present; values taken over from the first bill, or defaults written
    // into the data, would raise the count.
    EXPECT_EQ(b.data.values.size(), 1);
    EXPECT_FALSE(b.contains(QStringLiteral("菜0")));
    // 22 × 2.8 × 3 = 184.8, cut to 184 tenths of a millimetre; the same again on the reprint.
    EXPECT_NEAR(a.lengthMm, t.document.page.lengthMm + 18.4, 1e-9);
    // A single row adds no length, even though this bill gives no DetailRowHeight.
    EXPECT_NEAR(b.lengthMm, t.document.page.lengthMm, 1e-9);
    EXPECT_NEAR(capture.jobs()[2].report.lengthMm, a.lengthMm, 1e-9);
    EXPECT_EQ(capture.jobs()[2].report.texts(), a.texts());
}
