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

}  // namespace devicelist
