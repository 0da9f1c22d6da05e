/*
 * Turns a Document and its Data into placed items and paints them. prepare() lays out bands with
 * layoutBand(), which fills texts through expand() and cuts them with wrapText(), then stacks the
 * results on pages with placeOn(). render() draws the finished Prepared without going back to the
 * Document, and writePdf() runs through it too. Positions stay in millimetres until drawItem()
 * scales them to device pixels. textExtentMm() shares textBlock() and qtFont() with the drawing,
 * so a change there moves both the ink and its measured extent.
 */
#include "Report.h"

#include "Clock.h"
#include "Currency.h"
#include "Gbk.h"
#include "ShownText.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <set>

namespace Report {

namespace {

// Document::band() inserts by position in this array, not by the enum's values. A kind left out
// would rank after all the others.
constexpr BandKind BandOrder[] = {BandKind::Title, BandKind::ColumnHeader, BandKind::Detail, BandKind::Summary,
                                  BandKind::Footer};
constexpr double LineSpacing = 1.2;  // line height as a multiple of the font size
// Slack in millimetres for comparing sums of heights, so rounding alone neither breaks a page nor
// moves an item.
constexpr double Epsilon = 1e-6;
constexpr double MinimumPageMm = 5;

int bandRank(BandKind kind) {
    return static_cast<int>(std::find(std::begin(BandOrder), std::end(BandOrder), kind) - std::begin(BandOrder));
}

// For 9 pt: 9 × 25.4 / 72 = 3.175 mm, times 1.2 gives 3.81 mm.
double lineHeightMm(const Font& font) { return font.sizePt * 25.4 / 72.0 * LineSpacing; }

// Whole layout units, cutting toward zero; the epsilon keeps 2.8 × 50 at 140.
double truncUnits(double x) { return std::trunc(x + (x < 0 ? -1e-9 : 1e-9)); }

// The pair \r\n comes first in the pattern so that it counts as one break. An empty paragraph
// still yields one empty line, so a text has at least one line.
QStringList textLines(const QString& filled, int wrapBytes) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList out;
    for (const QString& paragraph : filled.split(breaks)) out += wrapText(paragraph, wrapBytes);
    return out;
}

// One band laid out at the page's left margin and a top of 0.
struct BandInstance {
    // Points into the Document being prepared and must not outlive it.
    const Band* band = nullptr;
    double heightMm = 0;
    std::vector<Placed> items;
};

// `row` is null for bands that are not repeated per row; their placeholders then resolve from
// data.values alone.
BandInstance layoutBand(const Band& band, const Page& page, const Data& data, const Row* row) {
    BandInstance out;
    out.band = &band;
    const double unit = page.unitMm;
    out.heightMm = band.height * unit;
    // A text that needs more lines than its height grows downwards, and pushes down what lies
    // below it in the same columns by as much, so nothing is printed over.
    struct Growth {
        // bottomMm is the designed bottom, before any shift; byMm is the whole displacement handed
        // to items below, both inherited and the item's own.
        double bottomMm, leftMm, rightMm, byMm;
    };
    std::vector<Growth> grown;
    double pushed = 0;
    // Items are visited from top to bottom so that growth above is known before anything below it
    // is placed. Results go back to the item's own index, which keeps the document's drawing
    // order.
    std::vector<std::size_t> order(band.items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return band.items[a].y < band.items[b].y; });
    out.items.resize(band.items.size());
    for (const std::size_t index : order) {
        const Item& item = band.items[index];
        Placed& p = out.items[index];
        p.kind = item.kind;
        p.band = band.kind;
        p.name = item.name;
        p.font = item.font;
        p.align = item.align;
        p.valign = item.valign;
        p.borders = item.borders;
        p.penMm = item.penMm;
        p.picture = item.picture;
        const double designed = item.height * unit;
        double h = designed, growth = 0;
        if (item.kind == ItemKind::Text) {
            p.lines = textLines(expand(item.text, data, row), item.wrapBytes);
            const double lineHeight = lineHeightMm(item.font);
            // Three lines of 9 pt need 11.43 mm; in an item designed 5 mm high, h becomes 11.43
            // and growth 6.43. A single line in a 3 mm item makes h 3.81 but growth 0, so nothing
            // below moves.
            h = std::max(h, p.lines.size() * lineHeight);
            // One line always has its place (drawn centred on the item); more lines than the
            // item holds need room below it.
            growth = std::max(0.0, p.lines.size() * lineHeight - std::max(designed, lineHeight));
        }
        const double top = item.y * unit, left = item.x * unit, right = left + item.width * unit;
        double shift = 0;
        // Compares designed positions, so an item that starts beside a growing text stays put, and
        // only one starting at or under its designed bottom moves. The largest byMm is taken, not
        // the sum, because each entry already contains the shifts above it.
        for (const Growth& g : grown)
            if (top >= g.bottomMm - Epsilon && left < g.rightMm - Epsilon && right > g.leftMm + Epsilon)
                shift = std::max(shift, g.byMm);
        // An item that was only pushed is recorded too, so the shift passes on to items below it
        // that do not overlap the column of the text that grew.
        if (growth > Epsilon || shift > 0) grown.push_back({top + designed, left, right, shift + growth});
        // The left margin is already included here, while the vertical position stays relative to
        // the band until placeOn() adds the page position.
        p.rectMm = QRectF(page.leftMm + left, top + shift, item.width * unit, h);
        pushed = std::max(pushed, shift);
        // Items reaching below the designed height stretch the band as well, even when they have
        // not grown.
        out.heightMm = std::max(out.heightMm, top + shift + h);
    }
    out.heightMm = std::max(out.heightMm, band.height * unit + pushed);  // the space below moves down too
    return out;
}

// Works on copies, because prepare() places the same header and footer instance on several pages.
void placeOn(PreparedPage& page, const BandInstance& inst, double topMm) {
    for (Placed p : inst.items) {
        p.rectMm.translate(0, topMm);
        page.items.push_back(std::move(p));
    }
}

// The size is set in pixels for the given resolution, so drawing and measuring agree: 9 pt at 600
// dpi is 75 pixels. The floor of 1 is there because Qt rejects a pixel size of zero.
QFont qtFont(const Font& f, double dpi) {
    QFont font;
    QStringList families{f.family};
    for (const char* fallback : {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei", "AR PL UMing CN"}) {
        const QString name = QString::fromLatin1(fallback);
        if (!families.contains(name)) families << name;
    }
    font.setFamilies(families);
    font.setPixelSize(std::max(1, qRound(f.sizePt / 72.0 * dpi)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// Where a text's lines go in its rectangle `r`: one slot of `lineHeight` per line, the block
// placed by the vertical alignment, the slots' width inside a small inset that keeps text off
// the cell rules. Each line is drawn at its alignment within its slot and may run past it.
struct TextBlock {
    double left, top, width, lineHeight;
};

// `lineHeight` and `rulesInset` must be in the same unit as `r`: pixels from drawItem(),
// millimetres from textExtentMm(). A centred block taller than `r` overhangs equally above and
// below.
TextBlock textBlock(const Placed& item, const QRectF& r, double lineHeight, double rulesInset) {
    const double block = lineHeight * item.lines.size();
    double top = r.top();
    if (item.valign == VAlign::Center)
        top += (r.height() - block) / 2;
    else if (item.valign == VAlign::Bottom)
        top = r.bottom() - block;
    // Any single border insets both sides.
    const double inset = item.borders ? rulesInset : 0;
    return {r.left() + inset, top, std::max(0.0, r.width() - 2 * inset), lineHeight};
}

void drawItem(QPainter& p, const Placed& item, double pxX, double pxY) {
    const QRectF r(item.rectMm.x() * pxX, item.rectMm.y() * pxY, item.rectMm.width() * pxX, item.rectMm.height() * pxY);
    QPen pen(Qt::black);
    // Keeps thin rules at least one device pixel wide on coarse devices.
    pen.setWidthF(std::max(1.0, item.penMm * pxX));
    p.setPen(pen);
    if (item.kind == ItemKind::Line) {
        p.drawLine(r.topLeft(), r.bottomRight());
        return;
    }
    if (item.kind == ItemKind::Picture) {
        if (item.picture.isNull() || r.isEmpty()) return;
        // Fits the picture inside the rectangle and centres what is left over: a square picture in
        // a 40 × 20 rectangle is drawn 20 × 20, starting 10 from the left.
        const QSizeF fitted = QSizeF(item.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
        const QRectF target(r.left() + (r.width() - fitted.width()) / 2, r.top() + (r.height() - fitted.height()) / 2,
                            fitted.width(), fitted.height());
        p.drawImage(target, item.picture);
        return;
    }
    if (item.borders & Border::Left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (item.borders & Border::Top) p.drawLine(r.topLeft(), r.topRight());
    if (item.borders & Border::Right) p.drawLine(r.topRight(), r.bottomRight());
    if (item.borders & Border::Bottom) p.drawLine(r.bottomLeft(), r.bottomRight());

    // Uses the vertical resolution, matching the pxY scale of the line height below.
    p.setFont(qtFont(item.font, p.device()->logicalDpiY()));
    const Qt::Alignment h = item.align == HAlign::Center  ? Qt::AlignHCenter
                            : item.align == HAlign::Right ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    const TextBlock block = textBlock(item, r, lineHeightMm(item.font) * pxY, 0.5 * pxX);
    for (int i = 0; i < item.lines.size(); ++i) {
        const QRectF lr(block.left, block.top + i * block.lineHeight, block.width, block.lineHeight);
        // TextDontClip lets a long line run past its slot, which textExtentMm() counts on when it
        // reports the full width.
        p.drawText(lr, int(h | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine), item.lines[i]);
    }
}

}  // namespace

// ---- Document -------------------------------------------------------------------------------

Band& Document::band(BandKind kind) {
    // The returned reference points into `bands`, so adding another kind of band can invalidate
    // it. With Title and Footer present, asking for Detail inserts it before Footer.
    for (Band& b : bands)
        if (b.kind == kind) return b;
    auto at =
        std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return bandRank(b.kind) > bandRank(kind); });
    Band added;
    added.kind = kind;
    return *bands.insert(at, added);
}

const Band* Document::findBand(BandKind kind) const {
    for (const Band& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

// Copies the document's font as it is now; changing it later leaves existing items alone. Use the
// returned reference before adding more items or bands, since either may move the storage.
Item& Document::addText(BandKind kind, double x, double y, double w, double h, const QString& text, HAlign align,
                        unsigned borders) {
    Item item;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = h;
    item.text = text;
    item.font = font;
    item.align = align;
    item.borders = borders;
    Band& b = band(kind);
    b.items.push_back(item);
    return b.items.back();
}

Item& Document::addPicture(BandKind kind, double x, double y, double w, double h, const QImage& picture) {
    // Starts as an empty text item to share the placement and font set-up, then changes its kind.
    Item& item = addText(kind, x, y, w, h, QString());
    item.kind = ItemKind::Picture;
    item.picture = picture;
    return item;
}

Item& Document::addLine(BandKind kind, double x, double y, double w, double h) {
    Item& item = addText(kind, x, y, w, h, QString());
    item.kind = ItemKind::Line;
    item.font = Font{};  // a line has no text
    return item;
}

// Scans brackets by the same rules as expand(); keep the two in step, or names would be reported
// that filling never asks for. The set removes duplicates and sorts.
QStringList Document::placeholders() const {
    std::set<QString> names;
    for (const Band& b : bands)
        for (const Item& item : b.items) {
            if (item.kind != ItemKind::Text) continue;
            const QString& t = item.text;
            for (int i = 0; i < t.size(); ++i) {
                if (t[i] != u'[') continue;
                if (i + 1 < t.size() && t[i + 1] == u'[') {
                    ++i;
                    continue;
                }
                const int end = t.indexOf(u']', i + 1);
                if (end < 0) break;
                const QString name = t.mid(i + 1, end - i - 1);
                // The column inside a sum is not reported either; only plain names are.
                if (name != u"count" && !name.startsWith(u"sum:")) names.insert(name);
                i = end;
            }
        }
    return QStringList(names.begin(), names.end());
}

// ---- Filling ------------------------------------------------------------------------------

QString valueText(const QVariant& value) { return ShownText(value); }

namespace {

// The reserved forms are tested first, so a value or column named "count" can't be reached from a
// placeholder.
QString resolve(const QString& name, const Data& data, const Row* row) {
    if (name == u"count") return QString::number(data.rows.size());
    if (name.startsWith(u"sum:")) {
        // "sum:qty:2" leaves "qty:2" here, which splits into the column "qty" and the decimals
        // "2".
        const QStringList parts = name.mid(4).split(u':');
        Currency total;
        for (const Row& r : data.rows) total += Currency::fromVariant(r.value(parts[0]));
        bool ok = false;
        // `ok` stays false without a decimals part, so -1 is never used. A count outside 0 to 4,
        // as in "sum:qty:7", falls back to the plain toString().
        const int decimals = parts.size() > 1 ? parts[1].toInt(&ok) : -1;
        return ok && decimals >= 0 && decimals <= 4 ? total.toString(decimals) : total.toString();
    }
    // A column present in the row wins even when its value is empty; data.values is consulted only
    // when the row lacks the key.
    if (row) {
        const auto it = row->constFind(name);
        if (it != row->constEnd()) return valueText(*it);
    }
    return valueText(data.values.value(name));
}

}  // namespace

// Inserted values are not scanned again, so brackets inside a value print as they are. "[[a]"
// gives "[a]", because a lone closing bracket is ordinary text.
QString expand(const QString& text, const Data& data, const Row* row) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'[') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            out += u'[';
            ++i;
            continue;
        }
        const int end = text.indexOf(u']', i + 1);
        if (end < 0) {  // an unclosed bracket prints as it stands
            out += text.mid(i);
            break;
        }
        out += resolve(text.mid(i + 1, end - i - 1), data, row);
        i = end;
    }
    return out;
}

QStringList wrapText(const QString& text, int widthBytes) {
    if (widthBytes <= 0) return {text};
    QStringList pieces;
    QString current;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int w = Gbk::charWidth(text[i]);
        // A surrogate pair is taken as one step of two units, so a cut can't fall between its
        // halves.
        const int len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Cuts before the character that would overflow: at width 3, with two bytes for 中, "ab中c"
        // becomes "ab" and "中c". The test for an empty piece lets a too wide character stand alone
        // without an empty piece before it.
        if (bytes + w > widthBytes && !current.isEmpty()) {
            pieces << current;
            current.clear();
            bytes = 0;
        }
        current += text.mid(i, len);
        bytes += w;
        i += len - 1;
    }
    // Added unconditionally, which is how empty text gives one empty piece.
    pieces << current;
    return pieces;
}

// ---- Layout ---------------------------------------------------------------------------------

double pageLengthMm(const Page& page, const Data& data, int rows) {
    // Zero tells prepare() to measure the content instead.
    if (page.lengthMm <= 0) return 0;
    double growth = 0;
    if (page.growPerRow != 0) {
        double factor = 1;
        if (!page.growVariable.isEmpty()) {
            bool ok = false;
            factor = valueText(data.values.value(page.growVariable)).trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(factor)) factor = page.growDefault;
        }
        // With a growPerRow of 20, a factor of 1 and units of 0.1 mm, four rows add 60 units, or 6
        // mm; no rows take away 2 mm.
        growth = truncUnits(page.growPerRow * factor * (rows - 1));
    }
    return std::max(MinimumPageMm, page.lengthMm + growth * page.unitMm);
}

Prepared prepare(const Document& document, const Data& data) {
    const Page& page = document.page;
    Prepared out;
    out.title = document.title;
    out.copies = std::max(1, document.copies);
    out.widthMm = page.widthMm;
    out.rowCount = data.rows.size();
    out.data = data;

    // The bands in print order, each filled.
    std::vector<BandInstance> flow;
    BandInstance header, footer;
    const Band* headerBand = document.findBand(BandKind::ColumnHeader);
    const Band* footerBand = document.findBand(BandKind::Footer);
    // Header and footer are laid out once, before the flow, since the footer's height decides
    // where pages end and both may be placed repeatedly.
    if (headerBand) header = layoutBand(*headerBand, page, data, nullptr);
    if (footerBand) footer = layoutBand(*footerBand, page, data, nullptr);
    double stretchMm = 0;
    // Adds up how far each band outgrew its design. layoutBand() never returns less than the
    // designed height, so this can't go negative.
    auto add = [&](const BandInstance& inst) {
        stretchMm += inst.heightMm - inst.band->height * page.unitMm;
        flow.push_back(inst);
    };
    if (const Band* b = document.findBand(BandKind::Title)) add(layoutBand(*b, page, data, nullptr));
    if (headerBand) add(header);
    if (const Band* b = document.findBand(BandKind::Detail))
        for (const Row& row : data.rows) add(layoutBand(*b, page, data, &row));
    if (const Band* b = document.findBand(BandKind::Summary)) add(layoutBand(*b, page, data, nullptr));
    // The footer is not part of the flow, so its stretch is added separately.
    if (footerBand) stretchMm += footer.heightMm - footerBand->height * page.unitMm;

    double length = pageLengthMm(page, data, out.rowCount);
    if (length <= 0) {  // as long as the content
        // The length is exactly the content plus margins, so the flow below fits on one page;
        // Epsilon absorbs the rounding.
        length = page.topMm + page.bottomMm + footer.heightMm;
        for (const BandInstance& inst : flow) length += inst.heightMm;
    } else if (page.growPerRow != 0) {
        length += stretchMm;  // roll paper also makes room for wrapped rows
    }
    out.lengthMm = std::max(length, MinimumPageMm);
    out.rollPaper = page.lengthMm <= 0 || page.growPerRow != 0;

    // The lowest point the flow may reach, and also the footer's top: a 297 mm page with a 10 mm
    // bottom margin and an 8 mm footer gives 279.
    const double bottomLimit = out.lengthMm - page.bottomMm - footer.heightMm;
    // There is one page even when the document has no bands.
    out.pages.emplace_back();
    double y = page.topMm;
    for (const BandInstance& inst : flow) {
        // The second condition keeps a band taller than the page from leaving an empty page before
        // it: at the top of a page it is placed anyway and runs over.
        if (y + inst.heightMm > bottomLimit + Epsilon && y > page.topMm + Epsilon) {
            out.pages.emplace_back();
            y = page.topMm;
            // Only a detail row that causes the break brings the header along; a summary that
            // moves to a new page starts without it.
            if (inst.band->kind == BandKind::Detail && headerBand) {
                placeOn(out.pages.back(), header, y);
                y += header.heightMm;
            }
        }
        placeOn(out.pages.back(), inst, y);
        y += inst.heightMm;
    }
    if (footerBand)
        for (PreparedPage& p : out.pages) placeOn(p, footer, bottomLimit);
    return out;
}

QStringList Prepared::texts() const {
    QStringList out;
    for (const PreparedPage& p : pages)
        for (const Placed& item : p.items)
            if (item.kind == ItemKind::Text) out << item.text();
    return out;
}

double Prepared::paperLengthMm() const { return rollPaper ? std::max(lengthMm, widthMm) : lengthMm; }

// Lines and pictures of the same name are passed over.
QString Prepared::text(const QString& itemName) const {
    for (const PreparedPage& p : pages)
        for (const Placed& item : p.items)
            if (item.kind == ItemKind::Text && item.name == itemName) return item.text();
    return QString();
}

// ---- Drawing --------------------------------------------------------------------------------

QRectF textExtentMm(const Placed& item) {
    if (item.kind != ItemKind::Text) return {};
    // Measured at the PDF's resolution, with the font the drawing uses.
    constexpr double dpi = 600;
    // The result stays in millimetres, so the resolution only sets how finely the glyphs are
    // measured.
    const QFontMetricsF metrics(qtFont(item.font, dpi));
    double widest = 0;
    for (const QString& line : item.lines) widest = std::max(widest, metrics.horizontalAdvance(line) * 25.4 / dpi);
    if (widest <= 0) return {};
    const TextBlock block = textBlock(item, item.rectMm, lineHeightMm(item.font), 0.5);
    double left = block.left;
    // A line wider than its slot makes the difference negative, moving the left edge outside the
    // item, just as it is drawn.
    if (item.align == HAlign::Center)
        left += (block.width - widest) / 2;
    else if (item.align == HAlign::Right)
        left += block.width - widest;
    // The characters fill the font size, centred in each line's slot.
    const double em = item.font.sizePt * 25.4 / 72.0;
    const double top = block.top + (block.lineHeight - em) / 2;
    // Two lines of 9 pt cover 3.81 + 3.175 = 6.985 mm: full slots between lines, but only the
    // character height for the last.
    return QRectF(left, top, widest, block.lineHeight * (item.lines.size() - 1) + em);
}

bool render(const Prepared& report, QPagedPaintDevice& device, int copies, QString* error) {
    // Qt keeps custom sizes upright; a sheet wider than long is the same size turned.
    const double length = report.paperLengthMm();
    const bool wide = report.widthMm > length;
    const QSizeF size = wide ? QSizeF(length, report.widthMm) : QSizeF(report.widthMm, length);
    const QPageLayout layout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                             wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    // Puts the origin at the paper's corner rather than at the printable area, because the placed
    // positions already include the page margins.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    // Set before painting begins so that the first page has this size too.
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error) *error = QStringLiteral("无法在打印设备上绘制");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double pxX = device.logicalDpiX() / 25.4;
    const double pxY = device.logicalDpiY() / 25.4;
    bool first = true;
    // Copies come out collated: pages 1, 2, 1, 2. The count is the argument; report.copies is not
    // read here, so a caller that wants the document's default must pass it.
    for (int c = 0; c < std::max(1, copies); ++c)
        for (const PreparedPage& page : report.pages) {
            // Beginning to paint already opens the first page, so a new one is requested only
            // before the later ones; asking after each page would leave a blank one at the end.
            if (!first && !device.newPage()) {
                if (error) *error = QStringLiteral("打印设备无法换页");
                painter.end();
                return false;
            }
            first = false;
            for (const Placed& item : page.items) drawItem(painter, item, pxX, pxY);
        }
    return painter.end();
}

bool writePdf(const Prepared& report, const QString& path, int copies, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    {
        // The inner scope destroys the writer before commit(), so nothing writes to the file after
        // that.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("tavora"));
        if (!render(report, writer, copies, error)) {
            // render() has already filled in *error; cancelling discards the partial output.
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error) *error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace Report
