/*
 * Turns report template text into a Document and back, and reads and writes the files that hold
 * it. parseTemplate gives each statement line to a Statement, from which helpers take the
 * attributes one by one; whatever is left at finish() counts as unknown. The first fault stays in
 * Statement::error and becomes a message with the line number. writeTemplate mirrors the parser
 * and leaves out many item values that equal the parser's defaults, so a default changed on one
 * side must change on the other too.
 */
#include "ReportTemplate.h"

#include "Dialogs.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <set>

namespace Report {

namespace {

// Highest value accepted for copies= on the report line; copies=100 refuses the template.
constexpr int MaxCopies = 99;

struct BandName {
    BandKind kind;
    const char* name;
};
// Serves both directions: parseTemplate looks up the word after "band" here and bandName finds the
// word to write. The message for an unknown band lists the words separately and has to be kept in
// step by hand.
constexpr BandName BandNames[] = {{BandKind::Title, "title"},
                                  {BandKind::ColumnHeader, "header"},
                                  {BandKind::Detail, "detail"},
                                  {BandKind::Summary, "summary"},
                                  {BandKind::Footer, "footer"}};

QString bandName(BandKind kind) {
    for (const BandName& b : BandNames)
        if (b.kind == kind) return QString::fromLatin1(b.name);
    return QString();
}

// One statement: a keyword, bare words after it, then key=value attributes. The reader hands
// out attributes one by one and remembers the first fault.
class Statement {
public:
    QString keyword;
    // Bare words are accepted only before the first attribute; parseTemplate allows them on band
    // lines alone.
    QStringList words;
    QString error;

    // Walks the line once with the cursor i. "band title height=8" gives the keyword "band", the
    // words ["title"] and the attribute height with the value "8". A line that starts with an
    // attribute leaves the keyword empty, and parseTemplate then refuses it as an unknown
    // statement.
    bool parse(QStringView line) {
        int i = 0;
        const int n = int(line.size());
        auto skipBlanks = [&] {
            while (i < n && (line[i] == u' ' || line[i] == u'\t')) ++i;
        };
        while (true) {
            skipBlanks();
            if (i >= n) break;
            const int start = i;
            while (i < n && line[i] != u' ' && line[i] != u'\t' && line[i] != u'=' && line[i] != u'"') ++i;
            const QString word = line.mid(start, i - start).toString();
            if (i < n && line[i] == u'"') return fail(QStringLiteral("引号的位置不对"));
            // The equals sign must touch the name. In "text x = 5" the x is followed by a blank
            // and becomes a bare word, and the lone "=" then fails for want of a name.
            if (i >= n || line[i] != u'=') {
                if (!attrs_.isEmpty()) return fail(QStringLiteral("“%1”应写成 名称=值").arg(word));
                if (keyword.isEmpty())
                    keyword = word;
                else
                    words << word;
                continue;
            }
            // Reached with an empty word when "=" stands where a name should begin. Refusing here
            // also means that a pass which continues has moved i forward.
            if (word.isEmpty()) return fail(QStringLiteral("等号前缺少名称"));
            ++i;  // '='
            QString value;
            if (i < n && line[i] == u'"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = line[i++];
                    if (c == u'"') {
                        closed = true;
                        break;
                    }
                    if (c != u'\\') {
                        value += c;
                        continue;
                    }
                    // A backslash as the last character has nothing to escape; leaving the loop
                    // with closed still false reports it as an unterminated quote.
                    if (i >= n) break;
                    const QChar e = line[i++];
                    if (e == u'n')
                        value += u'\n';
                    else if (e == u'r')
                        value += u'\r';
                    else if (e == u'"' || e == u'\\')
                        value += e;
                    else
                        return fail(QStringLiteral("未知的转义 \\%1").arg(e));
                }
                if (!closed) return fail(QStringLiteral("引号没有结束"));
                // Refuses text="a"b, which would otherwise read as two things run together.
                if (i < n && line[i] != u' ' && line[i] != u'\t') return fail(QStringLiteral("引号后应有空格"));
            } else {
                // An unquoted value runs to the next blank and may be empty: "name= x=0" gives
                // name an empty value. A value with a blank, a quote or an equals sign in it has
                // to be quoted.
                const int vs = i;
                while (i < n && line[i] != u' ' && line[i] != u'\t') ++i;
                value = line.mid(vs, i - vs).toString();
                if (value.contains(u'"') || value.contains(u'=')) return fail(QStringLiteral("“%1”的值有误").arg(word));
            }
            // Checked before the insert, because QMap::insert would silently replace the earlier
            // value.
            if (attrs_.contains(word)) return fail(QStringLiteral("属性“%1”重复").arg(word));
            attrs_.insert(word, value);
        }
        return true;
    }

    // Leaves the attribute in place, unlike the readers below, so a key that is merely tested
    // still counts as left over in finish().
    bool has(const QString& key) const { return attrs_.contains(key); }

    QString text(const QString& key, const QString& fallback = QString()) {
        if (!attrs_.contains(key)) return fallback;
        // Taking removes the attribute, which is how finish() knows what was read. An attribute
        // written with an empty value gives that empty text, not the fallback.
        return attrs_.take(key);
    }

    // A finite number, at least `min` (no lower bound when min is NaN).
    double number(const QString& key, double fallback, bool required, double min = 0) {
        if (!attrs_.contains(key)) {
            if (required) fail(QStringLiteral("缺少属性“%1”").arg(key));
            return fallback;
        }
        const QString v = attrs_.take(key);
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d) || (!std::isnan(min) && d < min)) {
            fail(QStringLiteral("属性“%1”的值“%2”不是有效的数").arg(key, v));
            // The readers give the fallback after a fault so that the caller can read on without
            // checks; the fault itself waits in error.
            return fallback;
        }
        return d;
    }

    int integer(const QString& key, int fallback, int min, int max) {
        if (!attrs_.contains(key)) return fallback;
        const QString v = attrs_.take(key);
        bool ok = false;
        const int x = v.toInt(&ok);
        // Both limits are inclusive. For copies the limits are 1 and 99, so "0" and "2.5" both
        // fail, the second because toInt takes whole numbers only.
        if (!ok || x < min || x > max) {
            fail(QStringLiteral("属性“%1”的值“%2”应为 %3 到 %4 的整数").arg(key, v).arg(min).arg(max));
            return fallback;
        }
        return x;
    }

    bool flag(const QString& key, bool fallback) {
        if (!attrs_.contains(key)) return fallback;
        const QString v = attrs_.take(key);
        if (v == u"yes") return true;
        if (v == u"no") return false;
        fail(QStringLiteral("属性“%1”应为 yes 或 no").arg(key));
        return fallback;
    }

    // One of the names; returns its index.
    int choice(const QString& key, std::initializer_list<const char*> names, int fallback) {
        if (!attrs_.contains(key)) return fallback;
        const QString v = attrs_.take(key);
        int index = 0;
        for (const char* name : names) {
            // The position in the list is the result, so callers that cast it to an enum depend on
            // the order of the names.
            if (v == QLatin1String(name)) return index;
            ++index;
        }
        QStringList all;
        for (const char* name : names) all << QString::fromLatin1(name);
        fail(QStringLiteral("属性“%1”应为 %2 之一").arg(key, all.join(u", ")));
        return fallback;
    }

    // Nothing left over: every attribute was known.
    bool finish() {
        // An earlier fault goes first, since it may have stopped the reading and left good
        // attributes behind. Calling this again gives the same answer, which parseTemplate relies
        // on for items.
        if (error.isEmpty() && !attrs_.isEmpty()) fail(QStringLiteral("未知的属性“%1”").arg(attrs_.firstKey()));
        return error.isEmpty();
    }

    bool fail(const QString& why) {
        // Later faults are dropped, as they can be mere consequences of the first. The false
        // result lets parse() fail and return in one statement.
        if (error.isEmpty()) error = why;
        return false;
    }

private:
    QMap<QString, QString> attrs_;
};

// Gives the size of one template unit in millimetres. "0.1mm" loses its last two characters and
// yields 0.1; zero and negative sizes are refused. Without the attribute the unit is the pixel.
double parseUnit(Statement& st) {
    if (!st.has(QStringLiteral("unit"))) return PixelMm;
    const QString v = st.text(QStringLiteral("unit"));
    if (v == u"px") return PixelMm;
    if (v == u"mm") return Millimetre;
    if (v.endsWith(u"mm")) {
        bool ok = false;
        const double d = v.chopped(2).toDouble(&ok);
        if (ok && std::isfinite(d) && d > 0) return d;
    }
    st.fail(QStringLiteral("单位“%1”无效（可用 px、mm、0.1mm 等）").arg(v));
    return PixelMm;
}

// Collects one bit per letter, in any order: "lt" and "tl" both give Left | Top.
unsigned parseBorders(Statement& st) {
    const QString v = st.text(QStringLiteral("border"), QStringLiteral("none"));
    if (v == u"none") return Border::None;
    if (v == u"all") return Border::All;
    unsigned out = 0;
    for (QChar c : v) {
        const unsigned bit = c == u'l'   ? Border::Left
                             : c == u't' ? Border::Top
                             : c == u'r' ? Border::Right
                             : c == u'b' ? Border::Bottom
                                         : 0u;
        // Refuses an unknown letter, which has no bit, and a repeated one, whose bit is already in
        // out: "ll" fails at the second l.
        if (!bit || (out & bit)) {
            st.fail(QStringLiteral("边框“%1”无效（可用 none、all 或 l、t、r、b 的组合）").arg(v));
            return Border::None;
        }
        out |= bit;
    }
    return out;
}

// Attributes that are absent come from base: the document font for an item, the built-in font for
// the font line. The family key differs between the two because an item calls it "font".
Font parseFont(Statement& st, const Font& base, const QString& familyKey) {
    Font f = base;
    f.family = st.text(familyKey, base.family);
    if (f.family.trimmed().isEmpty()) st.fail(QStringLiteral("字体名称为空"));
    f.sizePt = st.number(QStringLiteral("size"), base.sizePt, false, 0.5);
    f.bold = st.flag(QStringLiteral("bold"), base.bold);
    f.italic = st.flag(QStringLiteral("italic"), base.italic);
    return f;
}

Item parseItem(Statement& st, ItemKind kind, const Font& font) {
    Item item;
    item.kind = kind;
    item.name = st.text(QStringLiteral("name"));
    item.x = st.number(QStringLiteral("x"), 0, true);
    item.y = st.number(QStringLiteral("y"), 0, true);
    item.width = st.number(QStringLiteral("w"), 0, true);
    item.height = st.number(QStringLiteral("h"), 0, true);
    item.penMm = st.number(QStringLiteral("pen"), item.penMm, false);
    // The text attributes are not taken for a line, so "line ... align=left" ends in finish() as
    // an unknown attribute.
    if (kind == ItemKind::Line) return item;
    item.text = st.text(QStringLiteral("text"));
    item.font = parseFont(st, font, QStringLiteral("font"));
    // The names here and for valign must stand in the order of the enum values, because the index
    // is cast. The fallbacks are left (0) and, for valign, center (1); writeTemplate omits exactly
    // these two.
    item.align = static_cast<HAlign>(st.choice(QStringLiteral("align"), {"left", "center", "right"}, 0));
    item.valign = static_cast<VAlign>(st.choice(QStringLiteral("valign"), {"top", "center", "bottom"}, 1));
    item.borders = parseBorders(st);
    item.wrapBytes = st.integer(QStringLiteral("wrap"), 0, 0, 10000);
    return item;
}

QString formatError(const QString& fileName, int line, const QString& why) {
    return QStringLiteral("报表模板“%1”第 %2 行有错误：%3。模板没有载入。").arg(fileName).arg(line).arg(why);
}

}  // namespace

std::optional<Document> parseTemplate(const QByteArray& bytes, const QString& fileName, QString* error) {
    auto refuse = [&](const QString& why) -> std::optional<Document> {
        if (error) *error = why;
        return std::nullopt;
    };
    const QString notOurs = QStringLiteral("“%1”不是本系统的报表模板（第一行应为“%2”），不能使用。")
                                .arg(fileName, QLatin1String(TemplateMagic));
    // Stateless makes a UTF-8 sequence cut off at the end of the bytes an error, instead of
    // keeping it for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Bad UTF-8 or a zero character marks data that is not template text, so the message names the
    // file and no line.
    if (decoder.hasError() || text.contains(QChar(0))) return refuse(notOurs);

    const QStringList lines = text.split(u'\n');
    Document doc;
    bool seenMagic = false;
    std::set<QString> seenHeaders;
    // The band that receives the items that follow. It is set again right after each doc.band()
    // call, so no pointer from before such a call is used later.
    Band* band = nullptr;
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        if (line.endsWith(u'\r')) line.chop(1);
        // A byte order mark still in the text would keep the first line from matching
        // TemplateMagic; trimmed() does not remove it.
        if (index == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        const QString trimmed = line.trimmed();
        // Comes before the magic test, so blank lines and # lines may also stand above
        // TemplateMagic.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
        if (!seenMagic) {
            if (trimmed != QLatin1String(TemplateMagic)) return refuse(notOurs);
            seenMagic = true;
            continue;
        }
        // Skipped lines count too, so the number matches what a text editor shows.
        const int lineNo = index + 1;
        Statement st;
        if (!st.parse(line)) return refuse(formatError(fileName, lineNo, st.error));
        const QString& kw = st.keyword;
        const bool header = kw == u"report" || kw == u"page" || kw == u"grow" || kw == u"font";
        if (header) {
            // Items take their font defaults from doc.font at the moment they are read, so a font
            // line after a band would miss the items above it.
            if (band)
                return refuse(formatError(fileName, lineNo, QStringLiteral("“%1”应写在第一个 band 之前").arg(kw)));
            if (!seenHeaders.insert(kw).second)
                return refuse(formatError(fileName, lineNo, QStringLiteral("“%1”重复").arg(kw)));
        }
        if (!st.words.isEmpty() && kw != u"band")
            return refuse(formatError(fileName, lineNo, QStringLiteral("多余的“%1”").arg(st.words.first())));
        if (kw == u"report") {
            doc.title = st.text(QStringLiteral("title"));
            doc.copies = st.integer(QStringLiteral("copies"), 1, 1, MaxCopies);
        } else if (kw == u"page") {
            Page& p = doc.page;
            p.widthMm = st.number(QStringLiteral("width"), 0, true);
            // number() lets 0 through because its lower limit is inclusive, so width=0 has to be
            // caught here. Length may be 0, which is also its value when absent.
            if (st.error.isEmpty() && p.widthMm <= 0) st.fail(QStringLiteral("页宽必须大于 0"));
            p.lengthMm = st.number(QStringLiteral("length"), 0, false);
            p.leftMm = st.number(QStringLiteral("left"), 0, false);
            p.topMm = st.number(QStringLiteral("top"), 0, false);
            p.rightMm = st.number(QStringLiteral("right"), 0, false);
            p.bottomMm = st.number(QStringLiteral("bottom"), 0, false);
            p.unitMm = parseUnit(st);
        } else if (kw == u"grow") {
            Page& p = doc.page;
            // NaN switches off the lower limit, so per-row=-2 is accepted, as is a negative
            // default.
            p.growPerRow = st.number(QStringLiteral("per-row"), 0, true, std::nan(""));
            p.growVariable = st.text(QStringLiteral("by"));
            p.growDefault = st.number(QStringLiteral("default"), 0, false, std::nan(""));
        } else if (kw == u"font") {
            doc.font = parseFont(st, doc.font, QStringLiteral("family"));
        } else if (kw == u"band") {
            if (!seenHeaders.count(QStringLiteral("page")))
                return refuse(formatError(fileName, lineNo, QStringLiteral("缺少 page 行")));
            if (st.words.size() != 1)
                return refuse(formatError(fileName, lineNo, QStringLiteral("band 后应写一种带区")));
            std::optional<BandKind> kind;
            for (const BandName& b : BandNames)
                if (st.words[0] == QLatin1String(b.name)) kind = b.kind;
            if (!kind)
                return refuse(formatError(
                    fileName, lineNo,
                    QStringLiteral("未知的带区“%1”（可用 title、header、detail、summary、footer）").arg(st.words[0])));
            // Has to run before doc.band(), whose result is filled as a new band; a second "band
            // detail" is refused, not merged.
            if (doc.findBand(*kind))
                return refuse(formatError(fileName, lineNo, QStringLiteral("带区“%1”重复").arg(st.words[0])));
            const double height = st.number(QStringLiteral("height"), 0, true);
            band = &doc.band(*kind);
            band->height = height;
        } else if (kw == u"text" || kw == u"line") {
            if (!band) return refuse(formatError(fileName, lineNo, QStringLiteral("“%1”应写在某个 band 之下").arg(kw)));
            const Item item = parseItem(st, kw == u"text" ? ItemKind::Text : ItemKind::Line, doc.font);
            // Adds the item only when the whole line was good. After a fault the same finish()
            // below refuses the template.
            if (st.finish()) band->items.push_back(item);
        } else {
            return refuse(formatError(fileName, lineNo, QStringLiteral("未知的语句“%1”").arg(kw)));
        }
        // The common gate for faults found by the attribute readers and for attributes nobody
        // took. A statement kind added above gets both checks as long as it falls through to here.
        if (!st.finish()) return refuse(formatError(fileName, lineNo, st.error));
    }
    // An empty text, or one of blank and # lines alone, gets here without having met the magic
    // line.
    if (!seenMagic) return refuse(notOurs);
    if (!seenHeaders.count(QStringLiteral("page")))
        return refuse(QStringLiteral("报表模板“%1”缺少 page 行。模板没有载入。").arg(fileName));
    return doc;
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

// The reverse of the escapes in Statement::parse. Line breaks must become \n and \r, since the
// parser splits the text into lines before it looks at quotes.
QString quoted(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out + u'"';
}

// Twelve significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, and 80 as 80
// without decimals.
QString num(double d) { return QString::number(d, 'g', 12); }

// Writes just the fields that differ from base, each with a leading blank. The base must be the
// one parseFont will use on reading, or the omitted fields come back changed.
QString fontAttrs(const Font& f, const Font& base, const char* familyKey) {
    QString out;
    if (f.family != base.family) out += QStringLiteral(" %1=%2").arg(QLatin1String(familyKey), quoted(f.family));
    if (f.sizePt != base.sizePt) out += QStringLiteral(" size=") + num(f.sizePt);
    if (f.bold != base.bold) out += f.bold ? QStringLiteral(" bold=yes") : QStringLiteral(" bold=no");
    if (f.italic != base.italic) out += f.italic ? QStringLiteral(" italic=yes") : QStringLiteral(" italic=no");
    return out;
}

// Letters come out in the fixed order l, t, r, b, so a border read as "bl" is written as "lb". The
// caller leaves out the attribute for 0.
QString borderText(unsigned b) {
    if (b == Border::All) return QStringLiteral("all");
    QString out;
    if (b & Border::Left) out += u'l';
    if (b & Border::Top) out += u't';
    if (b & Border::Right) out += u'r';
    if (b & Border::Bottom) out += u'b';
    return out;
}

}  // namespace

// The page line and the other header lines come before the bands because parseTemplate refuses
// them in any other order.
QByteArray writeTemplate(const Document& doc) {
    QStringList out;
    out << QLatin1String(TemplateMagic);
    out << QStringLiteral("report title=%1 copies=%2").arg(quoted(doc.title)).arg(doc.copies);
    const Page& p = doc.page;
    // Exact comparison works here, as parseUnit stores this same constant for px. Other units are
    // written as a number, for example 0.1 as "0.1mm".
    const QString unit = p.unitMm == PixelMm ? QStringLiteral("px") : num(p.unitMm) + QStringLiteral("mm");
    out << QStringLiteral("page width=%1 length=%2 left=%3 top=%4 right=%5 bottom=%6 unit=%7")
               .arg(num(p.widthMm), num(p.lengthMm), num(p.leftMm), num(p.topMm), num(p.rightMm), num(p.bottomMm),
                    unit);
    // When a variable is named, per-row is written even if it is 0, because the parser requires it
    // on a grow line.
    if (p.growPerRow != 0 || !p.growVariable.isEmpty()) {
        QString g = QStringLiteral("grow per-row=") + num(p.growPerRow);
        if (!p.growVariable.isEmpty()) g += QStringLiteral(" by=") + quoted(p.growVariable);
        if (p.growDefault != 0) g += QStringLiteral(" default=") + num(p.growDefault);
        out << g;
    }
    // The base is built to differ in each field: no family, size -1 and both flags inverted. A
    // document font with a family is thus written in full, for example with bold=no when it is not
    // bold.
    out << QStringLiteral("font") +
               fontAttrs(doc.font, Font{QString(), -1, !doc.font.bold, !doc.font.italic}, "family");
    // A default Item supplies the same pen width that parseItem falls back to.
    const Item plain;
    for (const Band& band : doc.bands) {
        out << QString();
        out << QStringLiteral("band %1 height=%2").arg(bandName(band.kind), num(band.height));
        for (const Item& item : band.items) {
            if (item.kind == ItemKind::Picture) continue;  // pictures are placed by code, never by templates
            QString s = item.kind == ItemKind::Line ? QStringLiteral("  line") : QStringLiteral("  text");
            if (!item.name.isEmpty()) s += QStringLiteral(" name=") + quoted(item.name);
            s +=
                QStringLiteral(" x=%1 y=%2 w=%3 h=%4").arg(num(item.x), num(item.y), num(item.width), num(item.height));
            if (item.penMm != plain.penMm) s += QStringLiteral(" pen=") + num(item.penMm);
            if (item.kind == ItemKind::Text) {
                s += fontAttrs(item.font, doc.font, "font");
                if (item.align != HAlign::Left)
                    s +=
                        item.align == HAlign::Center ? QStringLiteral(" align=center") : QStringLiteral(" align=right");
                if (item.valign != VAlign::Center)
                    s += item.valign == VAlign::Top ? QStringLiteral(" valign=top") : QStringLiteral(" valign=bottom");
                if (item.borders) s += QStringLiteral(" border=") + borderText(item.borders);
                if (item.wrapBytes) s += QStringLiteral(" wrap=%1").arg(item.wrapBytes);
                s += QStringLiteral(" text=") + quoted(item.text);
            }
            out << s;
        }
    }
    return (out.join(u'\n') + u'\n').toUtf8();
}

// ---- Files ----------------------------------------------------------------------------------

LoadedTemplate loadTemplate(const QString& path) {
    LoadedTemplate out;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // Tested apart from open() so that a missing file and an unreadable one get different
    // statuses.
    if (!file.exists()) {
        out.status = TemplateStatus::Missing;
        out.message = QStringLiteral("找不到报表模板“%1”，不能打印。").arg(name);
        return out;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        out.status = TemplateStatus::Invalid;
        out.message = QStringLiteral("报表模板“%1”无法读取：%2").arg(name, file.errorString());
        return out;
    }
    QString error;
    std::optional<Document> doc = parseTemplate(file.readAll(), name, &error);
    if (!doc) {
        out.status = TemplateStatus::Invalid;
        out.message = error;
        return out;
    }
    out.status = TemplateStatus::Ok;
    out.document = std::move(*doc);
    return out;
}

std::optional<Document> openTemplate(const QString& fileName) {
    LoadedTemplate t = loadTemplate(ProgramFolder::file(fileName));
    if (t.status != TemplateStatus::Ok) {
        Dialogs::error(t.message);
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return; without std::move the Document would
    // be copied.
    return std::move(t.document);
}

bool saveTemplate(const Document& document, const QString& path, QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The result needs no check: QSaveFile remembers a write error, and commit() then fails.
        // Until commit() succeeds the data is in a temporary file, and the old file keeps its
        // content.
        file.write(writeTemplate(document));
        if (file.commit()) return true;
    }
    // Reached from a failed open and from a failed commit; errorString() tells which cause it was.
    if (error) *error = QStringLiteral("无法保存报表模板“%1”：%2").arg(QFileInfo(path).fileName(), file.errorString());
    return false;
}

}  // namespace Report
