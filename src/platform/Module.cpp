#include "platform/Module.h"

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
