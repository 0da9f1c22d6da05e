#pragma once
// A PCM WAV file written as samples arrive: the header is written at open with zero sizes and
// completed by finish(), which may be called again (each call rewrites the sizes).
#include <QFile>
#include <QString>

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) `path` for mono or stereo 8- or 16-bit PCM. False when the file
    // cannot be written.
    bool open(const QString& path, int sampleRate = 8000, int channels = 1, int bitsPerSample = 16);
    bool isOpen() const { return file_.isOpen(); }
    // Appends raw samples in the format given at open.
    void write(const QByteArray& samples);
    // Appends `ms` milliseconds of silence.
    void writeSilence(qint64 ms);
    // Bytes of samples written so far.
    qint64 dataBytes() const { return dataBytes_; }
    // Completes the sizes in the header and flushes; the file stays open for more samples.
    void finish();
    // finish() and close.
    void close();

private:
    QFile file_;
    qint64 dataBytes_ = 0;
    int bytesPerSecond_ = 0;
    int blockAlign_ = 0;
};
