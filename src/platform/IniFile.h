#pragma once
// A Windows-style ini file in GBK (sz.ini, kf.ini). Section names are written as they are
// (Chinese included); names compare case-insensitively. Every write saves the file at once,
// atomically.
#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(const QString& path);

    // The value, or `fallback` when the file, the section or the value is missing. An empty
    // value is returned as empty. A value whose bytes are not valid text reads as missing.
    QString readString(const QString& section, const QString& name,
                       const QString& fallback = QStringLiteral("default")) const;
    // Sets the value and saves the file. False when the file could not be written.
    bool writeString(const QString& section, const QString& name, const QString& value);
    bool sectionExists(const QString& section) const;
    const QString& path() const { return path_; }
    // Re-reads the file from disk.
    void reload();

private:
    int findSection(const QString& section) const;              // line index of the header, -1
    int findValue(int sectionLine, const QString& name) const;  // line index, -1
    bool save() const;

    QString path_;
    QStringList lines_;
};
