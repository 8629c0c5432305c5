// Self-registration, which installers expect of the module. It has a type library without types, and no COM class.
#include "app/ExportFrame.h"
#include "platform/Com.h"
#include "platform/Module.h"

#include <olectl.h>

namespace {

// Does something with the type library in this module's resources.
template <typename Step>
HRESULT WithTypeLibrary(Step step) {
    return app::RunExport(SELFREG_E_TYPELIB, [&] {
        std::wstring path = platform::ModulePath(platform::ThisModule());
        platform::ComPtr<ITypeLib> library;
        const bool done = SUCCEEDED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Put())) &&
                          SUCCEEDED(step(*library.Get(), path));
        return done ? S_OK : SELFREG_E_TYPELIB;
    });
}

HRESULT Register(ITypeLib& library, std::wstring& path) {
    return RegisterTypeLib(&library, path.data(), nullptr);
}

HRESULT Unregister(ITypeLib& library, const std::wstring& /*path*/) {
    TLIBATTR* attributes = nullptr;
    if (const HRESULT result = library.GetLibAttr(&attributes); FAILED(result)) {
        return result;
    }
    const HRESULT result = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                             attributes->lcid, attributes->syskind);
    library.ReleaseTLibAttr(attributes);
    return result;
}

}  // namespace

STDAPI DllRegisterServer() {
    return WithTypeLibrary(Register);
}

STDAPI DllUnregisterServer() {
    return WithTypeLibrary(Unregister);
}

STDAPI DllGetClassObject(REFCLSID /*classId*/, REFIID /*interfaceId*/, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() {
    return S_OK;
}
