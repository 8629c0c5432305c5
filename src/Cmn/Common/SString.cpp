#include "Cmn/Common/SString.h"

#include <algorithm>
#include <compare>
#include <cwctype>

namespace QuorvelFramework {

int CompareStrings(std::wstring_view left, std::wstring_view right, SCompareMode mode) {
    return mode == SCompareMode::NoCase ? CompareNoCase(left, right) : CompareOrdinal(left, right);
}

int CompareOrdinal(std::wstring_view left, std::wstring_view right) {
    return std::clamp(left.compare(right), -1, 1);
}

int CompareNoCase(std::wstring_view left, std::wstring_view right) {
    const auto order = std::lexicographical_compare_three_way(
        left.begin(), left.end(), right.begin(), right.end(),
        [](wchar_t a, wchar_t b) { return std::towlower(a) <=> std::towlower(b); });
    if (std::is_eq(order)) {
        return 0;
    }
    return std::is_lt(order) ? -1 : 1;
}

int CompareNoCaseN(std::wstring_view left, std::wstring_view right, std::size_t count) {
    return CompareNoCase(left.substr(0, count), right.substr(0, count));
}

const wchar_t* FindSubstringNoCase(std::wstring_view text, std::wstring_view part) {
    const auto match = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                   [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
    return match != text.end() ? &*match : nullptr;
}

void TrimBlanksAndQuotes(std::wstring& text) {
    constexpr std::wstring_view kTrimmed = L" \t\"";
    text.erase(0, text.find_first_not_of(kTrimmed));
    text.erase(text.find_last_not_of(kTrimmed) + 1);
}

}  // namespace QuorvelFramework
