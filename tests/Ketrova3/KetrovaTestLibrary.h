#pragma once
// The built decoding library, opened once per test program by path and bound through its exported
// entry points only, the way the program binds it.

#include <string>

#include "Ketrova3/Ketrova3.h"
#include "Ketrova3/client/LibraryLoader.h"

struct KetrovaTestLibrary {
    static KetrovaTestLibrary& get();

    std::string path;
    std::string error;  // empty when everything was found
    KetrovaDllGetClassObjectFn getClassObject = nullptr;
    KetrovaDllCanUnloadNowFn canUnloadNow = nullptr;
    KetrovaDllRegisterServerFn registerServer = nullptr;
    KetrovaDllRegisterServerFn unregisterServer = nullptr;
    KetrovaCreateInstanceFn createByProgId = nullptr;
    KetrovaCLSIDFromProgIDFn clsidFromProgId = nullptr;

    // Creates an instance through the class object, as the component service would.
    HRESULT create(REFCLSID clsid, REFIID iid, void** ppv, IUnknown* outer = nullptr) const;

    template <class I>
    I* make(REFCLSID clsid, REFIID iid) const
    {
        void* p = nullptr;
        return SUCCEEDED(create(clsid, iid, &p)) ? static_cast<I*>(p) : nullptr;
    }

private:
    void load();

    LibraryLoader m_loader;
};

// Releases an interface pointer at the end of a scope.
template <class I>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(I* p) : m_p(p) {}
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    I* operator->() const { return m_p; }
    I* get() const { return m_p; }
    void** out() { reset(); return reinterpret_cast<void**>(&m_p); }
    explicit operator bool() const { return m_p != nullptr; }
    void reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }

private:
    I* m_p = nullptr;
};
