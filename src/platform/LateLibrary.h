#pragma once
// A system library the program needs only for some work (printing, spreadsheets): loaded the
// first time that work is done, so that starting the program does not wait for it and all it
// depends on. Only its header is compiled in; its functions are looked up by name.
#include <QLibrary>

// (QLibrary does not unload on destruction: the functions stay valid after this is gone.)

class LateLibrary {
public:
    LateLibrary(const char* name, int version) : lib_(QString::fromLatin1(name), version) { ok_ = lib_.load(); }
    // Sets `fn` to the library's function `symbol`; false (and the library taken as missing)
    // when it is not there.
    template <class F>
    bool resolve(F& fn, const char* symbol) {
        fn = ok_ ? reinterpret_cast<F>(lib_.resolve(symbol)) : nullptr;
        if (!fn) ok_ = false;
        return ok_;
    }
    bool loaded() const { return ok_; }

private:
    QLibrary lib_;
    bool ok_ = false;
};

// Loads the program's module `name` (lib<name>.so beside the executable, or wherever the loader
// finds it) once and calls its entry point `entry`, a function taking nothing that returns the
// module's interface; nullptr when the module or its entry point is missing. The module stays
// loaded to the end.
void* CallModuleEntry(const char* name, const char* entry);
