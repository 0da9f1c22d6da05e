#pragma once
// Pinyin initials of a text, the search code of items: one letter per Chinese character (the
// first letter of its reading), ASCII letters and digits kept, read from the text's GBK bytes.
#include <QByteArray>
#include <QFlags>
#include <QString>

enum class PinyinOption {
    None = 0,
    KeepAllSingleByte = 1,  // keep every single-byte character, not only letters and digits
    MarkUnknown = 2,        // give "?" for a character without a reading
};
Q_DECLARE_FLAGS(PinyinOptions, PinyinOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(PinyinOptions)

// The initials of `text` (uppercase; full-width letters keep their case), cut to `maxLength`.
QString PinyinInitials(const QString& text, PinyinOptions options = PinyinOption::None, int maxLength = 20);
// The same over GBK bytes as they are, also malformed ones.
QString PinyinInitialsOfGbk(const QByteArray& gbk, PinyinOptions options = PinyinOption::None, int maxLength = 20);
