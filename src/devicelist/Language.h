// Settles the language of the user interface: the hosts' two-letter codes, and the maker's language library, which
// knows those codes and the user's preferred languages.
//
// `libraryName` is the option "mui_filename". It is loaded as the host wrote it: a whole path, one to a share or behind
// a "\\?\" prefix too, as it is, and a relative one as if the host program's folder were the current one; when it is
// empty or does not load, the library's usual names are tried, in the host program's folder and the system's only.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Windows.h"

namespace devicelist {

constexpr LANGID kEnglish = 1033;
constexpr LANGID kKorean = 1042;
constexpr LANGID kHebrew = 1037;
constexpr LANGID kSpanish = 1034;
constexpr LANGID kArabic = 1025;

// The language that the last export asked for, 0 before the first. Fonts and skins are chosen by it.
inline std::atomic<LANGID> g_uiLangId = 0;

constexpr bool IsRightToLeft(LANGID language) {
    return language == kHebrew || language == kArabic;
}

// English for anything but one of the 25 upper-case codes.
LANGID LangCodeToLangID(std::string_view code);

// The library's code for a language; empty when there is no library or it has no answer.
std::string LoadLanguageCode(const std::wstring& libraryName, LANGID language);

// The user's languages as the library reports them, the most preferred first.
std::vector<LANGID> GetPreferredUILanguageList(const std::wstring& libraryName);

// The first of those that has a code; English when none has.
LANGID GetPreferredUILanguage(const std::wstring& libraryName);

}  // namespace devicelist
