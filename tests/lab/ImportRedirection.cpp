#include "lab/ImportRedirection.h"

#include <stdexcept>

namespace lab {
namespace {

ULONG_PTR ExchangeSlot(ULONG_PTR* slot, ULONG_PTR address) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection);
    const ULONG_PTR old = std::exchange(*slot, address);
    VirtualProtect(slot, sizeof(*slot), protection, &protection);
    return old;
}

}  // namespace

ImportRedirection::ImportRedirection(HMODULE module) : m_module(module) {
    if (module == nullptr) {
        throw std::runtime_error("the module whose imports are to be redirected is not loaded");
    }
}

ImportRedirection::~ImportRedirection() {
    for (const auto& [slot, original] : m_originals) {
        ExchangeSlot(slot, original);
    }
}

void ImportRedirection::RedirectAddress(std::string_view name, ULONG_PTR replacement) {
    const auto* headers = At<IMAGE_NT_HEADERS>(At<IMAGE_DOS_HEADER>(0)->e_lfanew);
    const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (const auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(imports); library->Name != 0; ++library) {
        auto* slot = At<ULONG_PTR>(library->FirstThunk);
        for (const auto* entry = At<ULONG_PTR>(library->OriginalFirstThunk); *entry != 0; ++entry, ++slot) {
            if (!IMAGE_SNAP_BY_ORDINAL(*entry) && name == At<char>(*entry + offsetof(IMAGE_IMPORT_BY_NAME, Name))) {
                m_originals.emplace_back(slot, ExchangeSlot(slot, replacement));
            }
        }
    }
}

}  // namespace lab
