/*
 * Holds the whole file in memory as a list of decoded lines and answers reads and writes by
 * searching that list, so comments and blank lines keep their place when it is saved. A read finds
 * the section header and then the value line below it; a write changes or inserts one line and
 * saves the whole list. Changes made on disk by others are seen only after reload(), and a write
 * before that replaces them.
 */
#include "IniFile.h"

#include "Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

QString decodeFile(const QByteArray& bytes) {
    // The three mark bytes are cut off, or the first line would not begin with its '[' and its
    // section would not be found.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    bool ok = false;
    QString text = Gbk::decode(bytes, &ok);
    if (ok) return text;
    // Hand-edited on a machine that writes UTF-8: accept it when it is valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString u = utf8.decode(bytes);
    if (!utf8.hasError()) return u;
    return text;  // garbled: the damaged values read as missing
}

bool isHeader(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[')) return false;
    int end = t.indexOf(u']');
    if (end < 0) return false;
    if (name) *name = t.mid(1, end - 1).trimmed();
    return true;
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) { reload(); }

void IniFile::reload() {
    lines_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return;
    QString text = decodeFile(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    lines_ = text.split(u'\n');
    // Text ending in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Kept, it would add a blank line at every save.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

int IniFile::findSection(const QString& section) const {
    const QString want = section.trimmed();
    for (int i = 0; i < lines_.size(); ++i) {
        QString name;
        if (isHeader(lines_[i], &name) && name.compare(want, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

int IniFile::findValue(int sectionLine, const QString& name) const {
    const QString want = name.trimmed();
    for (int i = sectionLine + 1; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        if (isHeader(line, nullptr)) break;
        const QString t = line.trimmed();
        if (t.startsWith(u';')) continue;
        int eq = line.indexOf(u'=');
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(want, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& name, const QString& fallback) const {
    int s = findSection(section);
    if (s < 0) return fallback;
    int v = findValue(s, name);
    if (v < 0) return fallback;
    const QString& line = lines_[v];
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    // Decoding left U+FFFD where bytes were damaged, so one such character makes the whole value
    // count as missing.
    if (value.contains(QChar(0xFFFD))) return fallback;
    return value;
}

bool IniFile::sectionExists(const QString& section) const { return findSection(section) >= 0; }

bool IniFile::writeString(const QString& section, const QString& name, const QString& value) {
    const QString entry = name + u'=' + value;
    int s = findSection(section);
    if (s < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
        lines_.append(u'[' + section + u']');
        lines_.append(entry);
    } else {
        int v = findValue(s, name);
        if (v >= 0) {
            lines_[v] = entry;
        } else {
            // A new entry goes below the section's existing lines but before the first blank line,
            // so the gap ahead of the next header stays.
            int at = s + 1;
            while (at < lines_.size() && !isHeader(lines_[at], nullptr) && !lines_[at].trimmed().isEmpty()) ++at;
            lines_.insert(at, entry);
        }
    }
    return save();
}

bool IniFile::save() const {
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes += Gbk::encode(line);
        bytes += "\r\n";
    }
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old file in place.
    f.write(bytes);
    return f.commit();
}
