#include "WavWriter.h"

#include <QtEndian>

namespace {
void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const QString& path, int sampleRate, int channels, int bitsPerSample) {
    close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    dataBytes_ = 0;
    blockAlign_ = channels * bitsPerSample / 8;
    bytesPerSecond_ = sampleRate * blockAlign_;
    QByteArray h;
    h.append("RIFF");
    put32(h, 36);
    h.append("WAVEfmt ");
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, static_cast<quint16>(channels));
    put32(h, static_cast<quint32>(sampleRate));
    put32(h, static_cast<quint32>(bytesPerSecond_));
    put16(h, static_cast<quint16>(blockAlign_));
    put16(h, static_cast<quint16>(bitsPerSample));
    h.append("data");
    put32(h, 0);
    return file_.write(h) == h.size();
}

void WavWriter::write(const QByteArray& samples) {
    if (!file_.isOpen() || samples.isEmpty()) return;
    file_.seek(44 + dataBytes_);
    dataBytes_ += file_.write(samples);
}

void WavWriter::writeSilence(qint64 ms) {
    if (ms <= 0 || blockAlign_ <= 0) return;
    qint64 bytes = ms * bytesPerSecond_ / 1000;
    bytes -= bytes % blockAlign_;
    const QByteArray chunk(64 * 1024, '\0');
    while (bytes > 0) {
        const qint64 n = qMin<qint64>(bytes, chunk.size());
        write(chunk.left(static_cast<int>(n)));
        bytes -= n;
    }
}

void WavWriter::finish() {
    if (!file_.isOpen()) return;
    QByteArray riff, data;
    put32(riff, static_cast<quint32>(36 + dataBytes_));
    put32(data, static_cast<quint32>(dataBytes_));
    file_.seek(4);
    file_.write(riff);
    file_.seek(40);
    file_.write(data);
    file_.flush();
}

void WavWriter::close() {
    finish();
    if (file_.isOpen()) file_.close();
}
