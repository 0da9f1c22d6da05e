#pragma once
// Sound in and out. The audio library, and the many it depends on, load when sound is first
// used (a call recorded, a recording played), not when the program starts.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace Audio {

// A recording of the default input; it stops when destroyed, handing what is left to its sink.
class Recording {
public:
    virtual ~Recording() = default;
};

// Plays one file at a time on the default output.
class Player {
public:
    virtual ~Player() = default;
    virtual void play(const QString& file) = 0;
    virtual void stop() = 0;
    // The file last given to play.
    virtual QString file() const = 0;
};

// What the audio module provides.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Recording> recordDefaultInput(std::function<void(const QByteArray&)> sink) = 0;
    virtual std::unique_ptr<Player> newPlayer() = 0;
};

// Records the default input as 16-bit mono samples at 8 kHz, handing each block read to `sink`;
// nullptr when there is no such input (or no audio module).
std::unique_ptr<Recording> RecordDefaultInput(std::function<void(const QByteArray&)> sink);
// A player; without the audio module one that plays nothing.
std::unique_ptr<Player> NewPlayer();

}  // namespace Audio
