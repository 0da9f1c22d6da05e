#pragma once
// Refuses a second running copy of the program. The name is hashed into a lock file in the
// user's runtime folder; the lock is an flock, so the system releases it when the process ends.
#include <QString>

class SingleInstance {
public:
    // folder: where the lock file lives; empty means TAVORA_LOCK_DIR, else the runtime folder
    // (or the temp folder).
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another process (or another guard in this one) already holds the name.
    bool alreadyRunning() const { return alreadyRunning_; }
    // False when the lock file could not be made at all (the program starts anyway).
    bool created() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool alreadyRunning_ = false;
};
