#pragma once
// The reversible text encoding of the stored database password in kf.ini: bytes packed into
// 6-bit groups, each written as one printable character (code 60 + value). No key.
#include <QByteArray>
#include <QString>

// Byte level.
QByteArray EncodeTextBytes(const QByteArray& plain);
QByteArray DecodeTextBytes(const QByteArray& encoded);

// Text level: the text travels as GBK bytes, as the settings file holds it.
QString EncodeText(const QString& plain);
QString DecodeText(const QString& encoded);
