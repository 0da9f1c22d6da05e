/*
 * Forwards recording and playback to a backend from a separately loaded module, with a silent
 * player as the fallback.
 */
#include "Audio.h"

#include "LateLibrary.h"

namespace Audio {

namespace {

// The module beside the program, loaded at first use.
Backend* backend() {
    // Runs once; a null result is kept too, so a failed load is not retried before the program
    // restarts.
    static Backend* loaded = static_cast<Backend*>(CallModuleEntry("tavora_audio", "tavora_audio_backend"));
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
    // Covers both a missing module and a backend that returns no player.
    if (!player) player = std::make_unique<SilentPlayer>();
    return player;
}

}  // namespace Audio
