#include "platform/Module.h"

#include <array>
#include <string>

namespace platform {
namespace {

HMODULE FindThisModule(DWORD flags) {
    static const wchar_t anchor = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flags, &anchor, &module);
    return module;
}

}  // namespace

Library LoadWithFixedImports(const std::filesystem::path& file) {
    constexpr DWORD kBesideItAndSystem = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    HMODULE library = LoadLibraryExW(file.c_str(), nullptr, kBesideItAndSystem);
    // A system without those flags has never heard of them.
    if (library == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        library = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return Library(library);
}

std::filesystem::path SystemFolder() {
    std::array<wchar_t, MAX_PATH> folder{};
    const UINT length = GetSystemDirectoryW(folder.data(), folder.size());
    return length != 0 && length < folder.size() ? std::filesystem::path(folder.data()) : std::filesystem::path();
}

Library LoadSystemLibrary(const wchar_t* fileName) {
    // Without the folder the name would be relative, and be looked for wherever the process searches.
    const std::filesystem::path folder = SystemFolder();
    return folder.empty() ? Library() : LoadWithFixedImports(folder / fileName);
}

Library LoadFromFixedFolders(const wchar_t* fileName) {
    if (HMODULE loaded = nullptr; GetModuleHandleExW(0, fileName, &loaded)) {
        return Library(loaded);
    }
    for (const std::filesystem::path& folder :
         {ModulePath(ThisModule()).parent_path(), ModulePath(nullptr).parent_path(), SystemFolder()}) {
        if (!folder.empty()) {
            if (Library library = LoadWithFixedImports(folder / fileName)) {
                return library;
            }
        }
    }
    return {};
}

HMODULE ThisModule() {
    return FindThisModule(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
}

Library ReferenceThisModule() {
    return Library(FindThisModule(0));
}

std::filesystem::path ModulePath(HMODULE module) {
    for (std::wstring path(MAX_PATH, L'\0');; path.resize(path.size() * 2)) {
        const DWORD length = GetModuleFileNameW(module, path.data(), path.size());
        if (length < path.size()) {
            return path.substr(0, length);
        }
    }
}

}  // namespace platform
