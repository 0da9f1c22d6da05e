/*
 * Keeps component registrations in one JSON file and uses them to load libraries and create their
 * objects. Lookups parse the file anew on each call, while changes go through update, which holds
 * a lock file across reading, changing and rewriting. Keys are backslash-separated paths matched
 * without regard to case. createInstance asks getClassObject for a class factory; that finds the
 * library's path in the registrations, loads the library and calls its exported entry point.
 * Library handles are shared in one table that is never emptied.
 */
#include "ComRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <dlfcn.h>

namespace {

constexpr const char* kFileName = "com-registry.json";

// The whole file: {"keys": {"<key path>": {"<value name>": "<text>", ...}, ...}}
QJsonObject readAll() {
    QFile f(ComRegistry::filePath());
    // A missing file reads as no keys, so the first registration starts from an empty set.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject()) return {};
    return doc.object().value(QStringLiteral("keys")).toObject();
}

bool writeAll(const QJsonObject& keys, QString* error) {
    QDir().mkpath(ComRegistry::folder());
    // QSaveFile writes a temporary file and puts it in place on commit, so lookups, which take no
    // lock, find either the old content or the new, not half of it.
    QSaveFile f(ComRegistry::filePath());
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    QJsonObject root;
    root.insert(QStringLiteral("keys"), keys);
    f.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // commit also fails after an earlier write error, which is why the result of write is not
    // checked.
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

// The stored spelling of a key that matches case-insensitively, or the key itself.
QString storedKey(const QJsonObject& keys, const QString& key) {
    // Finding the stored spelling keeps a second spelling of a key from becoming a separate entry.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) return it.key();
    return key;
}

// Read-modify-write under a lock file, so two registration runs do not lose each other's keys.
template <class F>
bool update(F change, QString* error) {
    // The lock file lies in this folder, so the folder must exist before locking.
    QDir().mkpath(ComRegistry::folder());
    QLockFile lock(ComRegistry::filePath() + QStringLiteral(".lock"));
    // A lock file older than ten seconds counts as left behind, so a crashed run does not block
    // later ones. The work done under the lock must stay well below that time.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000)) {
        if (error) *error = QStringLiteral("the registration file is locked");
        return false;
    }
    // Read only once the lock is held; keys read earlier could miss another run's change, and
    // writing them back would drop it.
    QJsonObject keys = readAll();
    change(keys);
    return writeAll(keys, error);
}

// Gives a key one form for storing and comparing: "CLSID/{X}/" becomes "CLSID\{X}".
QString normalizeKey(QString key) {
    key.replace(u'/', u'\\');
    while (key.endsWith(u'\\')) key.chop(1);
    return key;
}

// Libraries loaded by the loader: they stay loaded for the life of the process (the objects
// they made may hold Qt meta-objects and widgets that outlive any Release).
QHash<QString, void*>& loadedLibraries() {
    static QHash<QString, void*> libs;
    return libs;
}

void* loadLibrary(const QString& path, QString* error) {
    const QString abs = QFileInfo(path).absoluteFilePath();
    auto& libs = loadedLibraries();
    // The absolute path is the table's key, so relative and absolute spellings share an entry.
    // Failures are not stored, and a later call tries again.
    if (void* h = libs.value(abs)) return h;
    // RTLD_NOW makes unresolved functions fail here instead of in the middle of a later call.
    // RTLD_LOCAL keeps the libraries' symbols apart, as they all export the same entry names.
    void* h = dlopen(QFile::encodeName(abs).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h) {
        if (error) *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    libs.insert(abs, h);
    return h;
}

}  // namespace

namespace ComRegistry {

// The environment variable wins, then the user's configuration location, then .config in the home
// folder. A relative path in the variable is taken from the current directory.
QString folder() {
    const QByteArray env = qgetenv(kFolderEnv);
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tavora");
}

QString filePath() { return folder() + u'/' + QLatin1String(kFileName); }

void setFolderOverride(const QString& f) {
    // The override lives in the process environment, so programs started from here inherit it by
    // default.
    if (f.isEmpty())
        qunsetenv(kFolderEnv);
    else
        qputenv(kFolderEnv, QFile::encodeName(QDir(f).absolutePath()));
}

bool setValues(const QString& key, const QJsonObject& vals, QString* error) {
    const QString k = normalizeKey(key);
    return update(
        [&](QJsonObject& keys) {
            const QString s = storedKey(keys, k);
            QJsonObject obj = keys.value(s).toObject();
            // Merges: the named values are replaced and the key's other values stay.
            for (auto it = vals.begin(); it != vals.end(); ++it) obj.insert(it.key(), it.value());
            // obj is a copy, so the change is lost unless it is put back under the stored
            // spelling.
            keys.insert(s, obj);
        },
        error);
}

bool setValue(const QString& key, const QString& name, const QString& v, QString* error) {
    QJsonObject o;
    o.insert(name, v);
    return setValues(key, o, error);
}

bool removeKey(const QString& key, QString* error) {
    const QString k = normalizeKey(key);
    return update(
        [&](QJsonObject& keys) {
            // Works from a copy of the names, because keys are removed during the loop.
            const QStringList all = keys.keys();
            // Subkeys go with their key. Removing "CLSID\{A}" also removes
            // "CLSID\{A}\InprocServer32", while the added backslash spares a key such as
            // "CLSID\{A}B".
            for (const QString& s : all)
                if (s.compare(k, Qt::CaseInsensitive) == 0 || s.startsWith(k + u'\\', Qt::CaseInsensitive))
                    keys.remove(s);
        },
        error);
}

QJsonObject values(const QString& key) {
    const QJsonObject keys = readAll();
    // An unknown key gives an empty object, so value returns empty text for it.
    return keys.value(storedKey(keys, normalizeKey(key))).toObject();
}

QString value(const QString& key, const QString& name) { return values(key).value(name).toString(); }

bool keyExists(const QString& key) {
    const QJsonObject keys = readAll();
    // Without a match storedKey returns the key it was given, which contains then reports as
    // absent.
    return keys.contains(storedKey(keys, normalizeKey(key)));
}

QStringList keys() { return readAll().keys(); }

QString classKey(const com::Guid& clsid) {
    return QStringLiteral("CLSID\\") + QString::fromStdString(clsid.toString());
}

// Empty when the class has no such subkey, which getClassObject reports as not registered.
QString libraryPath(const com::Guid& clsid) { return value(classKey(clsid) + QStringLiteral("\\InprocServer32")); }

// Clears the out pointer before any step that can fail, so the caller finds null after an early
// return. On success the caller owns a reference and must release it.
com::HResult getClassObject(const com::Guid& clsid, const com::Guid& iid, void** out, QString* error) {
    if (!out) return com::NullPointer;
    *out = nullptr;
    const QString path = libraryPath(clsid);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("class %1 is not registered in %2")
                         .arg(QString::fromStdString(clsid.toString()), filePath());
        return com::ClassNotRegistered;
    }
    QString why;
    void* h = loadLibrary(path, &why);
    if (!h) {
        if (error) *error = QStringLiteral("cannot load %1: %2").arg(path, why);
        return com::LibraryNotLoaded;
    }
    auto fn = reinterpret_cast<com::DllGetClassObjectFn>(dlsym(h, "DllGetClassObject"));
    if (!fn) {
        if (error) *error = QStringLiteral("%1 has no DllGetClassObject").arg(path);
        return com::EntryPointMissing;
    }
    const com::HResult r = fn(&clsid, &iid, out);
    if (com::failed(r) && error) *error = QStringLiteral("DllGetClassObject of %1: %2").arg(path, describe(r));
    return r;
}

com::HResult createInstance(const com::Guid& clsid, const com::Guid& iid, void** out, QString* error) {
    if (!out) return com::NullPointer;
    *out = nullptr;
    // The smart pointer releases the factory on every return path; the created object has its own
    // reference.
    com::ComPtr<com::IClassFactory> factory;
    com::HResult r = getClassObject(clsid, com::IID_IClassFactory, factory.put(), error);
    if (com::failed(r)) return r;
    // Guards against an entry point that reports success but hands back no factory.
    if (!factory) return com::Unexpected;
    r = factory->CreateInstance(nullptr, iid, out);
    if (com::failed(r) && error) *error = QStringLiteral("CreateInstance: %1").arg(describe(r));
    return r;
}

// Writes no keys itself; the library's own entry point does the registering or unregistering.
com::HResult registerServer(const QString& path, bool unregister, QString* error) {
    if (!QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("%1 does not exist").arg(path);
        return com::LibraryNotLoaded;
    }
    QString why;
    void* h = loadLibrary(path, &why);
    if (!h) {
        if (error) *error = QStringLiteral("cannot load %1: %2").arg(path, why);
        return com::LibraryNotLoaded;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    // Both entry points have the same signature, so one cast serves either.
    auto fn = reinterpret_cast<com::DllRegisterServerFn>(dlsym(h, entry));
    if (!fn) {
        if (error) *error = QStringLiteral("%1 has no %2").arg(path, QLatin1String(entry));
        return com::EntryPointMissing;
    }
    const com::HResult r = fn();
    if (com::failed(r) && error) *error = QStringLiteral("%1 failed: %2").arg(QLatin1String(entry), describe(r));
    return r;
}

QString describe(com::HResult r) {
    const char* what = nullptr;
    switch (r) {
        case com::Ok:
            what = "success";
            break;
        case com::False:
            what = "false";
            break;
        case com::NotImplemented:
            what = "not implemented";
            break;
        case com::NoInterface:
            what = "no such interface";
            break;
        case com::NullPointer:
            what = "null pointer";
            break;
        case com::Fail:
            what = "failure";
            break;
        case com::Unexpected:
            what = "unexpected failure";
            break;
        case com::InvalidArg:
            what = "invalid argument";
            break;
        case com::NoAggregation:
            what = "aggregation not supported";
            break;
        case com::ClassNotAvailable:
            what = "class not available";
            break;
        case com::ClassNotRegistered:
            what = "class not registered";
            break;
        case com::LibraryNotLoaded:
            what = "library could not be loaded";
            break;
        case com::EntryPointMissing:
            what = "entry point missing";
            break;
        case com::RegistryWriteFailed:
            what = "registration file could not be written";
            break;
        case com::ConnectionRefused:
            what = "sink does not implement the event interface";
            break;
        case com::NoConnection:
            what = "no such connection";
            break;
        case com::MemberNotFound:
            what = "member not found";
            break;
        case com::TypeMismatch:
            what = "type mismatch";
            break;
        case com::UnknownName:
            what = "unknown name";
            break;
        case com::Exception:
            what = "exception in the call";
            break;
        default:
            what = "error";
            break;
    }
    // The unsigned cast keeps failure codes, which are negative, from being printed with a sign.
    // ClassNotRegistered gives "0x80040154 class not registered", and zero padding makes Ok
    // "0x00000000 success".
    return QStringLiteral("0x%1 %2").arg(static_cast<uint32_t>(r), 8, 16, QLatin1Char('0')).arg(QLatin1String(what));
}

}  // namespace ComRegistry
