#pragma once
// The registration file of our component model (Com.h) and the loader that creates a
// registered class by its identifier, as the desktop platform's registry and class loader did.
//
// The registration file is registry-like: a JSON object of keys (paths such as
// "CLSID\{...}\InprocServer32"), each holding named values ("" is the key's default value).
// A component library writes its keys from its DllRegisterServer and removes them from its
// DllUnregisterServer; a program then creates a class by its identifier:
//
//     com::ComPtr<ISomething> obj;
//     QString why;
//     com::HResult r = ComRegistry::createInstance(CLSID_Something, IID_ISomething,
//                                                  reinterpret_cast<void**>(obj.put()), &why);
//
// which reads "CLSID\{clsid}\InprocServer32" for the library path, loads the library (once;
// it stays loaded), calls its DllGetClassObject for the class factory and asks that for a new
// object.
//
// Where the file lives: <folder>/com-registry.json, the folder being the environment variable
// TAVORA_COM_REGISTRY when set, else "tavora" in the user's configuration folder
// (~/.config/tavora). setFolderOverride sets that variable, so every copy of this code in the
// process (a component library carries its own) uses the same file.
#include "Com.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace ComRegistry {

inline constexpr const char* kFolderEnv = "TAVORA_COM_REGISTRY";

QString folder();                               // absolute, no trailing slash
QString filePath();                             // folder() + "/com-registry.json"
void setFolderOverride(const QString& folder);  // empty: back to the default

// ---- keys --------------------------------------------------------------------------------
// Key paths use "\" between parts; they compare case-insensitively (stored as first written).

// Writes the named values into a key (creating it; other values of the key stay).
bool setValues(const QString& key, const QJsonObject& values, QString* error = nullptr);
bool setValue(const QString& key, const QString& name, const QString& value, QString* error = nullptr);
// Removes a key and every key below it. Removing a missing key succeeds.
bool removeKey(const QString& key, QString* error = nullptr);
// The values of a key; empty when it is missing.
QJsonObject values(const QString& key);
QString value(const QString& key, const QString& name = QString());
bool keyExists(const QString& key);
// Every key, in the file's order (sorted).
QStringList keys();

// Key of a class: "CLSID\{...}".
QString classKey(const com::Guid& clsid);
// The library registered for a class ("CLSID\{clsid}\InprocServer32"), empty when none.
QString libraryPath(const com::Guid& clsid);

// ---- the loader --------------------------------------------------------------------------

// The class factory of a registered class (AddRef'ed into *out, asked for `iid`).
com::HResult getClassObject(const com::Guid& clsid, const com::Guid& iid, void** out, QString* error = nullptr);
// A new object of a registered class, asked for `iid`.
com::HResult createInstance(const com::Guid& clsid, const com::Guid& iid, void** out, QString* error = nullptr);

// Loads a component library by path and calls its DllRegisterServer (or DllUnregisterServer),
// as a registration tool does.
com::HResult registerServer(const QString& libraryPath, bool unregister = false, QString* error = nullptr);

// Text of a result for messages ("0x80040154 class not registered").
QString describe(com::HResult r);

}  // namespace ComRegistry
