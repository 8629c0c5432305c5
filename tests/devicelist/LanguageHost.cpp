// A host program that names its language library in its option document: run from wherever a test copies it, it
// tells by its exit code whether the library that it names gave the code for Korean.
#include <cwchar>
#include <string>
#include <string_view>

#include "LanguageHost.h"
#include "devicelist/Language.h"
#include "lab/ImportRedirection.h"
#include "platform/Module.h"

namespace {

// Wine names a program that runs from a share "UNC\server\share\...", where Windows names it "\\server\share\...":
// this host sees its name as Windows gives it.
DWORD WINAPI ModuleFileNameAsWindowsGivesIt(HMODULE module, wchar_t* name, DWORD size) {
    constexpr std::wstring_view kWinesShare = L"UNC\\";
    static const auto system =
        platform::FindExport<decltype(&GetModuleFileNameW)>(GetModuleHandleW(L"kernel32.dll"), "GetModuleFileNameW");
    const DWORD length = system(module, name, size);
    if (module != nullptr || length >= size || std::wstring_view(name, length).substr(0, 4) != kWinesShare) {
        return length;
    }
    if (length + 1 >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::wmemmove(name + 2, name + kWinesShare.size(), length - kWinesShare.size() + 1);
    name[0] = name[1] = L'\\';
    return length - 2;
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 2) {
        return kLanguageHostMisused;
    }
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(GetModuleFileNameW)>("GetModuleFileNameW", ModuleFileNameAsWindowsGivesIt);
    const std::string name(arguments[1]);
    const std::string code = devicelist::LoadLanguageCode(std::wstring(name.begin(), name.end()), devicelist::kKorean);
    return code.empty() ? kLanguageHostFoundNone : code == "KR" ? kLanguageHostFoundIt : kLanguageHostMisused;
}
