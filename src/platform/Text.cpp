#include "platform/Text.h"

#include "platform/Unicode.h"
#include "platform/Windows.h"

namespace platform {
namespace {

int LengthOf(const auto& text) {
    return static_cast<int>(text.size());
}

std::wstring DecodeWithFlags(std::string_view text, unsigned codePage, DWORD flags) {
    std::wstring result(MultiByteToWideChar(codePage, flags, text.data(), LengthOf(text), nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), LengthOf(text), result.data(), LengthOf(result));
    return result;
}

std::wstring MapCase(std::wstring_view text, DWORD mapping) {
    std::wstring result(text);
    LCMapStringW(LOCALE_INVARIANT, mapping, text.data(), LengthOf(text), result.data(), LengthOf(result));
    return result;
}

}  // namespace

std::optional<std::wstring> FromUtf8(std::string_view text) {
    const auto units = Utf8ToUtf16(text);
    if (!units) {
        return std::nullopt;
    }
    return std::wstring(units->begin(), units->end());
}

std::optional<std::string> ToUtf8(std::wstring_view text) {
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

std::optional<std::wstring> FromAnsi(std::string_view text) {
    std::wstring result = DecodeWithFlags(text, CP_ACP, MB_ERR_INVALID_CHARS);
    if (result.empty() && !text.empty()) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> ToAnsi(std::wstring_view text) {
    // The way back shows replaced and best-fit characters alike, also where the code page is UTF-8.
    std::string result = Encode(text, CP_ACP);
    if (Decode(result, CP_ACP) != text) {
        return std::nullopt;
    }
    return result;
}

std::wstring Decode(std::string_view text, unsigned codePage) {
    return DecodeWithFlags(text, codePage, 0);
}

std::string Encode(std::wstring_view text, unsigned codePage) {
    std::string result(WideCharToMultiByte(codePage, 0, text.data(), LengthOf(text), nullptr, 0, nullptr, nullptr), 0);
    WideCharToMultiByte(codePage, 0, text.data(), LengthOf(text), result.data(), LengthOf(result), nullptr, nullptr);
    return result;
}

bool EqualsNoCase(std::wstring_view left, std::wstring_view right) {
    if (left.size() != right.size()) {
        return false;
    }
    return left.empty() ||
           CompareStringOrdinal(left.data(), LengthOf(left), right.data(), LengthOf(right), TRUE) == CSTR_EQUAL;
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view part) {
    return ToUpper(text).find(ToUpper(part)) != std::wstring::npos;
}

std::wstring ToUpper(std::wstring_view text) {
    return MapCase(text, LCMAP_UPPERCASE);
}

std::wstring ToLower(std::wstring_view text) {
    return MapCase(text, LCMAP_LOWERCASE);
}

std::wstring_view Trim(std::wstring_view text, std::wstring_view characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::wstring_view::npos) {
        return text.substr(0, 0);
    }
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

}  // namespace platform
