#pragma once
// GBK text at the edges: settings files, logs, byte widths of receipt lines and link frames.
// Inside the program all text is QString.
#include <QByteArray>
#include <QString>

namespace Gbk {

// Encodes to GBK. A character GBK cannot hold becomes '?'.
QByteArray encode(const QString& text);

// Decodes GBK bytes. Invalid sequences become U+FFFD; *ok is false when there was any.
QString decode(const QByteArray& bytes, bool* ok = nullptr);

// Bytes one character takes in GBK: 1 for ASCII, 2 otherwise (4 for a surrogate pair, counted
// on its high half).
int charWidth(QChar c);

// Bytes the whole text takes in GBK.
int byteLength(const QString& text);

}  // namespace Gbk
