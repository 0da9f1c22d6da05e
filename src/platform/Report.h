#pragma once
// The report engine: a document of bands (title, column header, detail repeated per row,
// summary, footer) holding texts and lines placed in layout units; filled with named values
// and a snapshot of rows taken by the caller; laid out into pages; drawn with QPainter on a
// printer, a preview or a PDF. Nothing here reads a database or keeps state between prints:
// every print lays out a fresh Prepared from its own Document and Data.
//
// Texts carry placeholders in square brackets, replaced when the document is filled:
//   [name]          the value `name`; in the detail band a column of the current row comes first
//   [sum:col]       exact sum (Currency) of column `col` over all rows, shortest text
//   [sum:col:2]     the same with a fixed number of decimals (0..4)
//   [count]         the number of rows
//   [[              a literal '['
// A name with no value prints as empty text.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <vector>

class QPagedPaintDevice;

namespace Report {

// Sizes of the layout units a document may use.
inline constexpr double PixelMm = 25.4 / 96.0;  // a screen pixel at 96 per inch
inline constexpr double TenthMm = 0.1;
inline constexpr double Millimetre = 1.0;

// The family used when none is given; Chinese text resolves through the CJK fallbacks.
inline constexpr const char16_t* DefaultFontFamily = u"Noto Sans CJK SC";

enum class BandKind { Title, ColumnHeader, Detail, Summary, Footer };
enum class ItemKind { Text, Line, Picture };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

namespace Border {
enum : unsigned { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
}

struct Font {
    QString family = QString::fromUtf16(DefaultFontFamily);
    double sizePt = 9;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Font&, const Font&) = default;
};

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;  // optional handle (designer, tests); not printed
    // Layout units from the band's top left corner. A line runs from (x, y) to
    // (x + width, y + height): height 0 is a horizontal rule.
    double x = 0, y = 0, width = 0, height = 0;
    QString text;  // Text: fixed text with placeholders
    Font font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    unsigned borders = Border::None;
    int wrapBytes = 0;   // > 0: the text is cut into lines of at most this many GBK bytes
    double penMm = 0.2;  // width of lines and borders
    QImage picture;      // Picture: drawn scaled into the item's rectangle, keeping its proportions
    friend bool operator==(const Item&, const Item&) = default;
};

struct Band {
    BandKind kind = BandKind::Title;
    double height = 0;  // layout units; a wrapped text that needs more stretches the band
    std::vector<Item> items;
    friend bool operator==(const Band&, const Band&) = default;
};

struct Page {
    double widthMm = 80;
    // Design length. 0: as long as the content needs (one page of roll paper).
    double lengthMm = 0;
    double leftMm = 0, topMm = 0, rightMm = 0, bottomMm = 0;
    double unitMm = PixelMm;  // size of one layout unit
    // Roll paper: the length grows by Trunc(growPerRow × factor × (rows − 1)) layout units,
    // where factor is the number held by the value `growVariable` (growDefault when it is
    // missing or not a number), or 1 without a variable. With no rows it shrinks by one step.
    double growPerRow = 0;
    QString growVariable;
    double growDefault = 0;
    friend bool operator==(const Page&, const Page&) = default;
};

struct Document {
    QString title;   // default print-job title
    int copies = 1;  // default copy count
    Page page;
    Font font;  // the font new items start with
    std::vector<Band> bands;

    // The band of that kind, added (in band order) when absent.
    Band& band(BandKind kind);
    const Band* findBand(BandKind kind) const;
    // Builders: the item is added to the band of `kind` with the document's font.
    Item& addText(BandKind kind, double x, double y, double w, double h, const QString& text,
                  HAlign align = HAlign::Left, unsigned borders = Border::None);
    Item& addLine(BandKind kind, double x, double y, double w, double h);
    Item& addPicture(BandKind kind, double x, double y, double w, double h, const QImage& picture);
    // Every name the texts ask for (variables and columns, without sum/count), sorted.
    QStringList placeholders() const;
    friend bool operator==(const Document&, const Document&) = default;
};

using Row = QVariantMap;

// What one print fills the document with. Values may be text, numbers, Currency or dates.
struct Data {
    QVariantMap values;
    QList<Row> rows;  // the detail band's rows, in print order
    void set(const QString& name, const QVariant& value) { values.insert(name, value); }
};

// Text of a value, as the grids show it (ShownText.h).
QString valueText(const QVariant& value);
// Replaces the placeholders of `text` (see the top of this file). `row` may be null.
QString expand(const QString& text, const Data& data, const Row* row = nullptr);
// Cuts text into pieces of at most `widthBytes` GBK bytes, never inside a double-byte
// character or a surrogate pair. A character wider than the width gets a piece of its own.
// Empty text gives one empty piece; a width of 0 or less leaves the text whole.
QStringList wrapText(const QString& text, int widthBytes);

// ---- Laid out ------------------------------------------------------------------------------

struct Placed {
    ItemKind kind = ItemKind::Text;
    BandKind band = BandKind::Title;
    QString name;
    QRectF rectMm;      // on the page; a line runs from topLeft to bottomRight
    QStringList lines;  // text after filling and wrapping
    Font font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Center;
    unsigned borders = Border::None;
    double penMm = 0.2;
    QImage picture;
    QString text() const { return lines.join(u'\n'); }
};

struct PreparedPage {
    std::vector<Placed> items;
};

struct Prepared {
    QString title;
    int copies = 1;
    double widthMm = 0;
    double lengthMm = 0;  // every page's length as laid out (the growth rule)
    // Roll paper (a page as long as its content, or one that grows per row) rather than a
    // sheet of fixed size.
    bool rollPaper = false;
    std::vector<PreparedPage> pages;
    int rowCount = 0;
    Data data;  // what it was filled with (values and rows), for checks and the designer's preview

    // Every printed text in page order (wrapped lines joined with '\n').
    QStringList texts() const;
    // The text of the first placed item of that name (empty when there is none).
    QString text(const QString& itemName) const;
    bool contains(const QString& text) const { return texts().contains(text); }
    // The paper every page is drawn on: roll paper is always upright, as wide as the paper and
    // at least as long as it is wide (a short ticket gets blank paper below its content), so a
    // printer never takes it for a landscape page and turns it. A sheet keeps its size.
    double paperLengthMm() const;
};

// Fills and lays out. Pages break when the next band does not fit; the column header
// repeats on every page that carries detail rows; the footer sits at each page's bottom.
Prepared prepare(const Document& document, const Data& data);

// Length of the first page for that many rows (the growth rule), in millimetres.
double pageLengthMm(const Page& page, const Data& data, int rows);

// The part of the page a placed text covers when drawn, in millimetres: its widest line at its
// alignment (a line longer than its item runs past the item's edge), from the first line's
// characters to the last's. Empty for a line, a picture or an empty text.
QRectF textExtentMm(const Placed& item);

// Draws `copies` times all pages on the device (sets its page size: the paper above, portrait
// for roll paper; a sheet wider than long is the same size turned to landscape). False and *error when
// the device cannot be painted on.
bool render(const Prepared& report, QPagedPaintDevice& device, int copies = 1, QString* error = nullptr);
// Writes a PDF file (the same drawing path).
bool writePdf(const Prepared& report, const QString& path, int copies = 1, QString* error = nullptr);

}  // namespace Report
