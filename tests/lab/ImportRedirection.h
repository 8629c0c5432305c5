// Points a loaded module's imports at other functions, and back again when it ends.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/Windows.h"

namespace lab {

class ImportRedirection {
public:
    explicit ImportRedirection(HMODULE module);
    ImportRedirection(const ImportRedirection&) = delete;
    ImportRedirection& operator=(const ImportRedirection&) = delete;
    ~ImportRedirection();

    // A function that the module doesn't import is passed over. `Function` is the type that the system declares.
    template <typename Function>
    void Redirect(std::string_view name, std::type_identity_t<Function>* replacement) {
        RedirectAddress(name, reinterpret_cast<ULONG_PTR>(replacement));
    }

private:
    void RedirectAddress(std::string_view name, ULONG_PTR replacement);

    template <typename T>
    T* At(DWORD offset) const {
        return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(m_module) + offset);
    }

    HMODULE m_module;
    std::vector<std::pair<ULONG_PTR*, ULONG_PTR>> m_originals;
};

}  // namespace lab
