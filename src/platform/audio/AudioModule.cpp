// The audio module: sound through Qt Multimedia, loaded by the program when sound is first used.
#include "Audio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// Feeds captured sound to the sink as it arrives. The device in io_ belongs to source_, which
// returned it from start(), so it must not be deleted here.
class SourceRecording final : public Audio::Recording {
public:
    SourceRecording(std::unique_ptr<QAudioSource> source, QIODevice* io, std::function<void(const QByteArray&)> sink)
        : source_(std::move(source)), io_(io), sink_(std::move(sink)) {
        QObject::connect(io_, &QIODevice::readyRead, io_, [this] { sink_(io_->readAll()); });
    }
    // Hands over the bytes still waiting before stopping, so the end of the recording is not lost.
    // The sink is therefore called once more during destruction, and whatever it uses must still
    // exist then.
    ~SourceRecording() override {
        sink_(io_->readAll());
        source_->stop();
    }

private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_;
    std::function<void(const QByteArray&)> sink_;
};

class MediaPlayer final : public Audio::Player {
public:
    MediaPlayer() { player_.setAudioOutput(&output_); }
    void play(const QString& file) override {
        player_.setSource(QUrl::fromLocalFile(file));
        player_.play();
    }
    void stop() override { player_.stop(); }
    QString file() const override { return player_.source().toLocalFile(); }

private:
    // Declared before the player so that it is destroyed after it, as the player holds a pointer
    // to it.
    QAudioOutput output_;
    QMediaPlayer player_;
};

class MultimediaBackend final : public Audio::Backend {
public:
    std::unique_ptr<Audio::Recording> recordDefaultInput(std::function<void(const QByteArray&)> sink) override {
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        QAudioFormat format;
        format.setSampleRate(8000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // The format is 8000 mono samples of two bytes, 16000 bytes a second. No input device, an
        // unsupported format or a failed start gives nullptr.
        if (input.isNull() || !input.isFormatSupported(format)) return nullptr;
        auto source = std::make_unique<QAudioSource>(input, format);
        QIODevice* io = source->start();
        if (!io) return nullptr;
        return std::make_unique<SourceRecording>(std::move(source), io, std::move(sink));
    }
    std::unique_ptr<Audio::Player> newPlayer() override { return std::make_unique<MediaPlayer>(); }
};

}  // namespace

// The entry point (LateLibrary.h): the module's Audio::Backend.
extern "C" Q_DECL_EXPORT void* tavora_audio_backend() {
    static MultimediaBackend backend;
    // Cast before it becomes void*, so that the address is that of the Audio::Backend part.
    return static_cast<Audio::Backend*>(&backend);
}
