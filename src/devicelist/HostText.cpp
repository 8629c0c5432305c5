#include "devicelist/HostText.h"

#include <cwchar>
#include <new>
#include <utility>

namespace devicelist {

platform::GlobalBlock MakeTextBlock(std::wstring_view text) {
    platform::GlobalBlock block = platform::CopyToGlobal(text);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

std::wstring_view TextOfBlock(HGLOBAL block) {
    if (block == nullptr) {
        return {};
    }
    const auto* const text = static_cast<const wchar_t*>(block);
    return {text, wcsnlen(text, GlobalSize(block) / sizeof(wchar_t))};
}

void ResultVariable::Clear() const {
    if (m_variable != nullptr) {
        const platform::GlobalBlock previous(std::exchange(*m_variable, nullptr));
    }
}

void ResultVariable::Set(std::wstring_view text) const {
    if (m_variable != nullptr) {
        platform::GlobalBlock block = MakeTextBlock(text);
        Clear();
        *m_variable = block.Release();
    }
}

const wchar_t* ResultVariable::Text() const {
    return m_variable != nullptr ? static_cast<const wchar_t*>(*m_variable) : nullptr;
}

}  // namespace devicelist
