#include "platform/window/ModuleResources.h"

#include <string_view>

namespace platform {
namespace {

constexpr UINT kTextsPerBlock = 16;
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

std::span<const std::uint8_t> BytesOf(HINSTANCE module, HRSRC resource) {
    const HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const void* const bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, resource)};
}

struct LanguageSearch {
    LANGID wanted = 0;
    bool found = false;
};

BOOL CALLBACK StopAtLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context) {
    auto& search = *reinterpret_cast<LanguageSearch*>(context);
    search.found = language == search.wanted;
    return !search.found;
}

// FindResourceEx alone would fall back on other languages, by rules that differ between systems.
bool HasBlockInLanguage(HINSTANCE module, const wchar_t* block, LANGID language) {
    LanguageSearch search{language};
    EnumResourceLanguagesW(module, RT_STRING, block, StopAtLanguage, reinterpret_cast<LONG_PTR>(&search));
    return search.found;
}

// A block holds sixteen texts, each after its length.
std::wstring_view TextInLanguage(HINSTANCE module, UINT id, LANGID language) {
    const wchar_t* const block = MAKEINTRESOURCEW(id / kTextsPerBlock + 1);
    if (!HasBlockInLanguage(module, block, language)) {
        return {};
    }
    const auto bytes = BytesOf(module, FindResourceExW(module, RT_STRING, block, language));
    std::wstring_view rest(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    for (UINT index = 0; !rest.empty(); ++index) {
        const std::wstring_view text = rest.substr(1, rest.front());
        if (index == id % kTextsPerBlock) {
            return text;
        }
        rest.remove_prefix(1 + text.size());
    }
    return {};
}

}  // namespace

std::span<const std::uint8_t> ResourceBytes(HINSTANCE module, const wchar_t* name, const wchar_t* type) {
    return BytesOf(module, FindResourceW(module, name, type));
}

std::wstring LoadLangString(HINSTANCE module, UINT id, LANGID language) {
    const LANGID neutral = MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL);
    for (const LANGID candidate : {language, neutral, kEnglish}) {
        if (const std::wstring_view text = TextInLanguage(module, id, candidate); !text.empty()) {
            return std::wstring(text);
        }
    }
    return {};
}

}  // namespace platform
