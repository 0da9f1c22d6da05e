// The library's entry points: the class factory of tb_ocx and the
// self-registration in the registration file (ComRegistry). Only these four functions are
// exported from libtallobox.so (see tallobox.map).
#include "ComRegistry.h"
#include "tallo_ocx.h"
#include "tallobox_TLB.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>

#include <atomic>

#include <dlfcn.h>

// Plain C linkage keeps the function names unmangled, so that a loader can look them up by name.
#define TALLOBOX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Counts LockServer calls still in force; DllCanUnloadNow reads it. It is atomic because lock and
// unlock may come from different threads.
std::atomic<int> g_locks{0};

// The ActiveX-control factory of Ttb_ocx: one static object.
class Ttb_ocxFactory final : public com::IClassFactory {
public:
    // The factory answers to two interfaces only. For any other id the caller's pointer is cleared
    // before the error is returned, so no stale pointer is left behind.
    com::HResult QueryInterface(const com::Guid& iid, void** out) override {
        if (!out) return com::NullPointer;
        if (iid == com::IID_IClassFactory || iid == com::IID_IUnknown) {
            *out = static_cast<com::IClassFactory*>(this);
            AddRef();
            return com::Ok;
        }
        *out = nullptr;
        return com::NoInterface;
    }
    // The factory is static and is not deleted through its count, so both results are constants. A
    // held factory pointer therefore does not show in DllCanUnloadNow; a caller that needs the
    // library kept loaded uses LockServer.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }

    com::HResult CreateInstance(com::IUnknown* outer, const com::Guid& iid, void** out) override {
        if (!out) return com::NullPointer;
        *out = nullptr;
        if (outer) return com::NoAggregation;
        // Apartment-threaded: made and used on the application's thread.
        if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
            return com::Unexpected;
        // An exception must not cross the COM boundary, so whatever the constructor or the query
        // throws becomes a result code.
        try {
            auto* control = new Ttb_ocx;  // one reference
            // On success the query adds the caller's reference, and the Release below drops the
            // one from new, leaving exactly one. On failure that Release drops the last reference.
            const com::HResult r = control->QueryInterface(iid, out);
            control->Release();
            return r;
        } catch (...) {
            return com::Fail;
        }
    }
    // Calls must come in pairs: each lock without its unlock keeps g_locks above zero and the
    // library loaded.
    com::HResult LockServer(bool lock) override {
        if (lock)
            ++g_locks;
        else
            --g_locks;
        return com::Ok;
    }
};

Ttb_ocxFactory g_factory;

// The path of this library, from the address of one of its functions.
QString ownPath() {
    Dl_info info{};
    // An empty path is the sign of failure that DllRegisterServer tests for. canonicalFilePath
    // also gives an empty string when the file does not exist, and it resolves symbolic links.
    if (dladdr(reinterpret_cast<void*>(&ownPath), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

QString guid(const com::Guid& g) { return QString::fromStdString(g.toString()); }

// Writes one key with its named values. The empty name stands for the key's default value.
bool put(const QString& key, std::initializer_list<std::pair<const char*, QString>> values) {
    QJsonObject o;
    for (const auto& [name, v] : values) o.insert(QLatin1String(name), v);
    return ComRegistry::setValues(key, o);
}

constexpr const char* kProgId = "tallobox.tb_ocx";
constexpr const char* kMiscStatus = "73728";  // 0x12000: OLEMISC_SIMPLEFRAME | OLEMISC_ACTSLIKELABEL

}  // namespace

TALLOBOX_EXPORT com::HResult DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** out) {
    if (!clsid || !iid || !out) return com::NullPointer;
    *out = nullptr;
    // The output is already null here, so a request for another class leaves nothing to release.
    if (!(*clsid == CLSID_tb_ocx)) return com::ClassNotAvailable;
    return g_factory.QueryInterface(*iid, out);
}

TALLOBOX_EXPORT com::HResult DllCanUnloadNow() {
    // Unloading is allowed only with no live control and no lock; either one alone is enough to
    // keep the code in memory.
    return Ttb_ocx::liveObjects() == 0 && g_locks.load() == 0 ? com::Ok : com::False;
}

TALLOBOX_EXPORT com::HResult DllRegisterServer() {
    try {
        const QString path = ownPath();
        if (path.isEmpty()) return com::Fail;
        const QString cls = ComRegistry::classKey(CLSID_tb_ocx);
        const QString lib = guid(LIBID_tallobox);
        const QString tlb = QStringLiteral("TypeLib\\") + lib + QStringLiteral("\\1.0");
        // The && chain stops at the first write that fails. Keys written before it stay in place,
        // and the caller gets RegistryWriteFailed.
        const bool ok =
            put(cls, {{"", QStringLiteral("tb_ocx Control")}}) &&
            put(cls + QStringLiteral("\\InprocServer32"),
                {{"", path}, {"ThreadingModel", QStringLiteral("Apartment")}}) &&
            put(cls + QStringLiteral("\\Control"), {{"", QString()}}) &&
            put(cls + QStringLiteral("\\MiscStatus"), {{"", QStringLiteral("0")}}) &&
            put(cls + QStringLiteral("\\MiscStatus\\1"), {{"", QLatin1String(kMiscStatus)}}) &&
            put(cls + QStringLiteral("\\ToolboxBitmap32"), {{"", path + QStringLiteral(",1")}}) &&
            put(cls + QStringLiteral("\\TypeLib"), {{"", lib}}) &&
            put(cls + QStringLiteral("\\Version"), {{"", QStringLiteral("1.0")}}) &&
            put(cls + QStringLiteral("\\ProgID"), {{"", QLatin1String(kProgId)}}) &&
            put(QLatin1String(kProgId), {{"", QStringLiteral("tb_ocx Control")}}) &&
            put(QLatin1String(kProgId) + QStringLiteral("\\CLSID"), {{"", guid(CLSID_tb_ocx)}}) &&
            put(tlb, {{"", QStringLiteral("tallobox Library")}}) &&
            put(tlb + QStringLiteral("\\FLAGS"), {{"", QStringLiteral("2")}}) &&  // LIBFLAG control
            put(tlb + QStringLiteral("\\409\\linux64"), {{"", path}}) &&
            put(tlb + QStringLiteral("\\HELPDIR"), {{"", QFileInfo(path).absolutePath()}}) &&
            put(QStringLiteral("Interface\\") + guid(IID_Itb_ocx),
                {{"", QStringLiteral("Itb_ocx")}, {"TypeLib", lib}, {"Version", QStringLiteral("1.0")}}) &&
            put(QStringLiteral("Interface\\") + guid(DIID_Itb_ocxEvents),
                {{"", QStringLiteral("Itb_ocxEvents")}, {"TypeLib", lib}, {"Version", QStringLiteral("1.0")}});
        return ok ? com::Ok : com::RegistryWriteFailed;
    } catch (...) {
        return com::Fail;
    }
}

TALLOBOX_EXPORT com::HResult DllUnregisterServer() {
    try {
        // These five roots match the ones DllRegisterServer writes under, so a new root added
        // there needs its removal here. A failed removal skips the ones after it.
        const bool ok = ComRegistry::removeKey(ComRegistry::classKey(CLSID_tb_ocx)) &&
                        ComRegistry::removeKey(QLatin1String(kProgId)) &&
                        ComRegistry::removeKey(QStringLiteral("TypeLib\\") + guid(LIBID_tallobox)) &&
                        ComRegistry::removeKey(QStringLiteral("Interface\\") + guid(IID_Itb_ocx)) &&
                        ComRegistry::removeKey(QStringLiteral("Interface\\") + guid(DIID_Itb_ocxEvents));
        return ok ? com::Ok : com::RegistryWriteFailed;
    } catch (...) {
        return com::Fail;
    }
}
