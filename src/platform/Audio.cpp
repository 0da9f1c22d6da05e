#include "Audio.h"

#include <QCoreApplication>
#include <QLibrary>

namespace Audio {

namespace {

// The module beside the program, loaded once and kept to the end.
Backend* backend() {
    static QLibrary lib;
    static Backend* loaded = []() -> Backend* {
        lib.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/libtavora_audio"));
        if (!lib.load()) {
            lib.setFileName(QStringLiteral("tavora_audio"));
            if (!lib.load()) return nullptr;
        }
        auto entry = reinterpret_cast<TavoraAudioBackendFn>(lib.resolve("tavora_audio_backend"));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

class SilentPlayer final : public Player {
public:
    void play(const QString& file) override { file_ = file; }
    void stop() override {}
    QString file() const override { return file_; }

private:
    QString file_;
};

}  // namespace

std::unique_ptr<Recording> RecordDefaultInput(std::function<void(const QByteArray&)> sink) {
    Backend* b = backend();
    return b ? b->recordDefaultInput(std::move(sink)) : nullptr;
}

std::unique_ptr<Player> NewPlayer() {
    Backend* b = backend();
    std::unique_ptr<Player> player = b ? b->newPlayer() : nullptr;
    if (!player) player = std::make_unique<SilentPlayer>();
    return player;
}

}  // namespace Audio
