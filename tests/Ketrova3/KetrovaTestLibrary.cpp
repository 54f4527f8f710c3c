/*
 * Opens the built library once per process and binds its six exported entry points by name,
 * recording any failure as text in error instead of throwing, so each fixture can report it.
 * create then goes through the class object the way a component service would, holding the factory
 * only for the one CreateInstance call.
 */
#include "KetrovaTestLibrary.h"

KetrovaTestLibrary& KetrovaTestLibrary::get()
{
    static KetrovaTestLibrary lib;
    // The comma expression runs load on the first call only, under the one-time initialization of
    // function-local statics; later calls return the same object, bound or failed.
    static const bool loaded = (lib.load(), true);
    (void)loaded;
    return lib;
}

void KetrovaTestLibrary::load()
{
    path = std::string(MELVANE_BIN_DIR) + "/" + LibraryLoader::fileName("Ketrova3");
    if (!m_loader.open(path)) {
        error = "cannot open " + path + ": " + m_loader.lastError();
        return;
    }
    getClassObject = m_loader.function<KetrovaDllGetClassObjectFn>("DllGetClassObject");
    canUnloadNow = m_loader.function<KetrovaDllCanUnloadNowFn>("DllCanUnloadNow");
    registerServer = m_loader.function<KetrovaDllRegisterServerFn>("DllRegisterServer");
    unregisterServer = m_loader.function<KetrovaDllRegisterServerFn>("DllUnregisterServer");
    createByProgId = m_loader.function<KetrovaCreateInstanceFn>("KetrovaCreateInstance");
    clsidFromProgId = m_loader.function<KetrovaCLSIDFromProgIDFn>("KetrovaCLSIDFromProgID");
    // One missing symbol is enough to mark the whole library unusable, so no test calls through a
    // null pointer.
    if (!getClassObject || !canUnloadNow || !registerServer || !unregisterServer || !createByProgId
        || !clsidFromProgId)
        error = "an entry point is missing from " + path;
}

HRESULT KetrovaTestLibrary::create(REFCLSID clsid, REFIID iid, void** ppv, IUnknown* outer) const
{
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, iid, ppv);
    // Released whether CreateInstance succeeded or not, so the fixture's canUnloadNow check after
    // each test finds no class object left alive.
    factory->Release();
    return hr;
}
