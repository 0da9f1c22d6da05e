#pragma once
// A small component model of our own, standing in for the one the desktop platform offered
// (class identifiers, reference-counted interfaces, class factories, event connections and
// embeddable controls). It is shared by the libraries that serve components (libtallobox.so)
// and the programs that create them through ComRegistry. Everything here is header-only and
// plain C++, except that an embeddable control hands out a QWidget.
//
// Rules both sides keep:
// - Interfaces are abstract classes called only through their virtual functions; nothing is
//   passed across a library boundary by RTTI (no dynamic_cast), only by QueryInterface.
// - Every interface pointer handed out has been AddRef'ed; its holder calls Release.
// - Methods report failure by a HResult; exceptions never cross an interface call.
// - Everything is called on the user-interface thread.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

class QWidget;
class QString;

namespace com {

// ---- identifiers -------------------------------------------------------------------------

// A 128-bit identifier, written as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
struct Guid {
    uint32_t d1 = 0;
    uint16_t d2 = 0;
    uint16_t d3 = 0;
    std::array<uint8_t, 8> d4{};

    friend constexpr bool operator==(const Guid& a, const Guid& b) {
        return a.d1 == b.d1 && a.d2 == b.d2 && a.d3 == b.d3 && a.d4 == b.d4;
    }
    bool isNull() const { return *this == Guid{}; }

    // Upper-case text with braces.
    std::string toString() const {
        char buf[40];
        std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", d1, d2, d3, d4[0], d4[1],
                      d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]);
        return buf;
    }

    // Parses the text form, braces optional, hex digits in either case. A malformed text gives
    // the null identifier and *ok false.
    static constexpr Guid parse(std::string_view s, bool* ok = nullptr) {
        Guid g;
        if (ok) *ok = false;
        if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
        if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return Guid{};
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        auto field = [&](size_t at, size_t n, uint64_t& out) {
            out = 0;
            for (size_t i = 0; i < n; ++i) {
                int v = hex(s[at + i]);
                if (v < 0) return false;
                out = (out << 4) | static_cast<uint64_t>(v);
            }
            return true;
        };
        uint64_t a = 0, b = 0, c = 0, d = 0, e = 0;
        if (!field(0, 8, a) || !field(9, 4, b) || !field(14, 4, c) || !field(19, 4, d) || !field(24, 12, e))
            return Guid{};
        g.d1 = static_cast<uint32_t>(a);
        g.d2 = static_cast<uint16_t>(b);
        g.d3 = static_cast<uint16_t>(c);
        g.d4[0] = static_cast<uint8_t>(d >> 8);
        g.d4[1] = static_cast<uint8_t>(d);
        for (int i = 0; i < 6; ++i) g.d4[2 + i] = static_cast<uint8_t>(e >> (8 * (5 - i)));
        if (ok) *ok = true;
        return g;
    }
};

// ---- results -----------------------------------------------------------------------------

using HResult = int32_t;
constexpr HResult Ok = 0;
constexpr HResult False = 1;
constexpr HResult NotImplemented = static_cast<HResult>(0x80004001u);
constexpr HResult NoInterface = static_cast<HResult>(0x80004002u);
constexpr HResult NullPointer = static_cast<HResult>(0x80004003u);
constexpr HResult Fail = static_cast<HResult>(0x80004005u);
constexpr HResult Unexpected = static_cast<HResult>(0x8000FFFFu);
constexpr HResult InvalidArg = static_cast<HResult>(0x80070057u);
constexpr HResult NoAggregation = static_cast<HResult>(0x80040110u);
constexpr HResult ClassNotAvailable = static_cast<HResult>(0x80040111u);
constexpr HResult ClassNotRegistered = static_cast<HResult>(0x80040154u);
constexpr HResult LibraryNotLoaded = static_cast<HResult>(0x8007007Eu);
constexpr HResult EntryPointMissing = static_cast<HResult>(0x8007007Fu);
constexpr HResult RegistryWriteFailed = static_cast<HResult>(0x80040151u);
constexpr HResult ConnectionRefused = static_cast<HResult>(0x80040200u);  // sink lacks the interface
constexpr HResult NoConnection = static_cast<HResult>(0x80040201u);       // unknown cookie
constexpr HResult MemberNotFound = static_cast<HResult>(0x80020003u);     // read-only, or no such accessor
constexpr HResult TypeMismatch = static_cast<HResult>(0x80020005u);
constexpr HResult UnknownName = static_cast<HResult>(0x80020006u);
constexpr HResult Exception = static_cast<HResult>(0x80020009u);  // raised inside the call

constexpr bool succeeded(HResult r) { return r >= 0; }
constexpr bool failed(HResult r) { return r < 0; }

// ---- the base interface ------------------------------------------------------------------

inline constexpr Guid IID_IUnknown = Guid::parse("{EBC58839-7802-4905-8129-E7AD134A8DFF}");

class IUnknown {
public:
    // On success *out holds an AddRef'ed pointer of the asked interface; else nullptr.
    virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;  // objects go away through Release only
};

// ---- class factories ---------------------------------------------------------------------

inline constexpr Guid IID_IClassFactory = Guid::parse("{97A8BDC8-CAD0-441A-A7E7-776693CF1B8B}");

class IClassFactory : public IUnknown {
public:
    // Creates a new object and asks it for `iid`. Aggregation is not offered: a non-null
    // `outer` gives NoAggregation.
    virtual HResult CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
    // Keeps the serving library loaded while locked (counts).
    virtual HResult LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The four entry points a component library exports with C linkage, by these names.
using DllGetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HResult (*)();  // Ok: no object nor lock is alive; False otherwise
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();

// ---- event connections -------------------------------------------------------------------

inline constexpr Guid IID_IConnectionSource = Guid::parse("{15B504E2-E964-4372-8F70-D05B4699E2D6}");

// An object that raises events: a host connects a sink of the object's event interface.
class IConnectionSource : public IUnknown {
public:
    // The sink is asked for `eventIid` (ConnectionRefused when it lacks it) and kept, AddRef'ed,
    // until Unadvise. *cookie identifies the connection.
    virtual HResult Advise(const Guid& eventIid, IUnknown* sink, uint32_t* cookie) = 0;
    virtual HResult Unadvise(uint32_t cookie) = 0;

protected:
    ~IConnectionSource() = default;
};

// ---- embedding ---------------------------------------------------------------------------

// What a host offers a control it embeds. Not reference-counted: the host keeps it alive
// until it calls SetSite(nullptr) or releases the control.
class IControlSite {
public:
    enum class MessageKind { Information, Error, Warning };
    // A message box the control wants shown (the host routes it through its dialog service).
    virtual void ShowMessage(MessageKind kind, const QString& caption, const QString& text) = 0;

protected:
    ~IControlSite() = default;
};

inline constexpr Guid IID_IEmbeddedControl = Guid::parse("{AEE767D8-D4C5-4A8C-AD4A-7740426E5103}");

// A control with a surface a host window can place in its layout.
class IEmbeddedControl : public IUnknown {
public:
    // The control's surface; the host may reparent it. nullptr once the surface was destroyed.
    virtual QWidget* Widget() = 0;
    // Gives the control its site (nullptr takes it away). Without a site the control shows
    // its message boxes itself.
    virtual HResult SetSite(IControlSite* site) = 0;

protected:
    ~IEmbeddedControl() = default;
};

// ---- a smart pointer ---------------------------------------------------------------------

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a pointer and AddRefs it.
    explicit ComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~ComPtr() { reset(); }
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    // Takes over a pointer that is already AddRef'ed (as an out parameter gives it).
    static ComPtr adopt(T* p) {
        ComPtr r;
        r.p_ = p;
        return r;
    }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    // For out parameters: releases the current pointer and returns the slot.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Asks the object for another interface.
    template <class U>
    HResult query(const Guid& iid, ComPtr<U>& out) const {
        if (!p_) return NullPointer;
        return p_->QueryInterface(iid, out.put());
    }

private:
    T* p_ = nullptr;
};

}  // namespace com
