#include "devicelist/HostMutexes.h"

#include "platform/Module.h"
#include "platform/NamedMutex.h"
#include "platform/Text.h"

namespace devicelist {

std::wstring ListMutexName() {
    return platform::MutexNameOf(platform::ToUpper(platform::ModulePath(nullptr).native()));
}

std::wstring FindMutexName() {
    return ListMutexName() + L"_FindPrinter";
}

std::wstring SearchMutexName() {
    return platform::MutexNameOf(platform::ToUpper(platform::ModulePath(nullptr).filename().native()) + L"_NARV");
}

std::wstring DeviceListMutexName(const std::wstring& appName) {
    return platform::MutexNameOf(appName + L"_NARV");
}

}  // namespace devicelist
