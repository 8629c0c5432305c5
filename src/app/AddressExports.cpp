// The exports that track a network device's address.
#include "app/EngineCall.h"

using app::CallEngine;
using app::Engine;

namespace {

int Query(const ui::AddressQueryArguments& arguments, bool wait) {
    if (arguments.ipAddress == nullptr || arguments.macAddress == nullptr || arguments.callback == nullptr ||
        arguments.appName == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(arguments, [&](const Engine& engine) { engine.QueryDeviceAddress(wait); });
}

}  // namespace

int WINAPI QueryDeviceAddress(const wchar_t* ipAddress, const wchar_t* macAddress, AddressCallback callback,
                              const wchar_t* appName, const wchar_t* vendor) {
    return Query({ipAddress, macAddress, callback, appName, vendor}, false);
}

int WINAPI QueryDeviceAddressSync(const wchar_t* ipAddress, const wchar_t* macAddress, AddressCallback callback,
                                  const wchar_t* appName, const wchar_t* vendor) {
    return Query({ipAddress, macAddress, callback, appName, vendor}, true);
}

int WINAPI GetIPAddressFromCache(const wchar_t* macAddress, const wchar_t* appName, const wchar_t* vendor,
                                 HGLOBAL* ipAddress, int* status) {
    if (macAddress == nullptr || appName == nullptr || ipAddress == nullptr || status == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::CacheLookupArguments{macAddress, appName, vendor, ipAddress, status},
                      &Engine::GetIPAddressFromCache);
}

int WINAPI UpdateCache(const wchar_t* ipAddress, const wchar_t* macAddress, const wchar_t* modelName,
                       const wchar_t* vendor) {
    if (ipAddress == nullptr || macAddress == nullptr || modelName == nullptr || vendor == nullptr) {
        return SCOUTWIN_MISSING_ARGUMENT;
    }
    return CallEngine(ui::CacheUpdateArguments{ipAddress, macAddress, modelName, vendor}, &Engine::UpdateCache);
}
