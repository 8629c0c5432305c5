#include "devicelist/HostMutexes.h"

#include <algorithm>

#include "platform/Module.h"
#include "platform/Text.h"

namespace devicelist {

std::wstring ListMutexName() {
    std::wstring name = platform::ToUpper(platform::ModulePath(nullptr).native());
    std::replace(name.begin(), name.end(), L'\\', L'_');
    return name;
}

std::wstring FindMutexName() {
    return ListMutexName() + L"_FindPrinter";
}

std::wstring SearchMutexName() {
    return platform::ToUpper(platform::ModulePath(nullptr).filename().native()) + L"_NARV";
}

std::wstring DeviceListMutexName(const std::wstring& appName) {
    return appName + L"_NARV";
}

}  // namespace devicelist
