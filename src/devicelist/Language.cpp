#include "devicelist/Language.h"

#include <array>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>

#include "platform/Module.h"
#include "platform/WindowsPath.h"

namespace devicelist {
namespace {

using platform::Library;

struct LanguageCode {
    std::string_view code;
    LANGID language;
};

constexpr LanguageCode kLanguageCodes[] = {
    {"KR", 1042}, {"EN", 1033}, {"AB", 1025}, {"HB", 1037}, {"FI", 1035}, {"EL", 1032}, {"CP", 2052},
    {"CT", 1028}, {"CZ", 1029}, {"DN", 1030}, {"DT", 1043}, {"FC", 3084}, {"FN", 1036}, {"GR", 1031},
    {"HU", 1038}, {"IT", 1040}, {"NR", 1044}, {"PO", 1045}, {"BP", 1046}, {"PT", 2070}, {"RU", 1049},
    {"SP", 1034}, {"SW", 1053}, {"TK", 1055}, {"UK", 1058},
};

constexpr size_t kCodeLength = 2;
constexpr wchar_t kLibrary[] = L"tqMUIDLL.dll";
constexpr wchar_t kLibrary64[] = L"tqMUIDll_64.dll";
constexpr wchar_t kOldLibrary[] = L"TQMUI.dll";

std::optional<LANGID> FindLanguage(std::string_view code) {
    for (const LanguageCode& row : kLanguageCodes) {
        if (row.code == code) {
            return row.language;
        }
    }
    return std::nullopt;
}

std::filesystem::path GetModuleDirectory() {
    return platform::ModulePath(nullptr).parent_path();
}

Library LoadFrom(const std::filesystem::path& folder, const wchar_t* name) {
    return folder.empty() ? Library() : platform::LoadWithFixedImports(folder / name);
}

// A bare name would also be looked for in the current directory, where anyone may have left a library.
Library LoadOneOf(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) {
        for (const auto& folder : {GetModuleDirectory(), platform::SystemFolder()}) {
            if (Library library = LoadFrom(folder, name)) {
                return library;
            }
        }
    }
    return {};
}

// A host may name a library of its own by its path. A relative one means beside the host program, as a bare name is
// looked for there first: the current folder, a document's that the program was opened from, is anyone's. A path
// that is still relative then (one that names another drive but no folder on it) is not loaded. Paths are read as
// Windows reads them: to the standard library a share's path is relative, and the host's folder before it would make
// "\\server\share\x.dll" a folder in the root of the host's drive, where anyone may make one.
Library LoadNamedLibrary(const std::wstring& libraryName) {
    if (platform::ReadPathKind(libraryName) == platform::PathKind::Relative &&
        libraryName.find_first_of(L"\\/") == std::wstring::npos) {
        return LoadOneOf({libraryName.c_str()});
    }
    const std::optional<std::wstring> full = platform::ResolvePathFrom(GetModuleDirectory().native(), libraryName);
    return full ? platform::LoadWithFixedImports(*full) : Library();
}

Library LoadLanguageLibrary(const std::wstring& libraryName, std::initializer_list<const wchar_t*> fallbacks) {
    Library library = LoadNamedLibrary(libraryName.empty() ? kLibrary : libraryName);
    return library ? std::move(library) : LoadOneOf(fallbacks);
}

// The answer is a text such as "0412:0409".
std::optional<std::wstring> QueryLanguages(const Library& library, const char* exportName) {
    using Query = int(__cdecl*)(DWORD flags, wchar_t * languages);
    const auto query = library ? platform::FindExport<Query>(library.Get(), exportName) : nullptr;
    std::array<wchar_t, MAX_PATH + 1> languages{};
    if (query == nullptr || query(MUI_LANGUAGE_ID, languages.data()) == 0) {
        return std::nullopt;
    }
    languages.back() = L'\0';
    return languages.data();
}

std::optional<std::wstring> QueryOriginalUILanguages() {
    return QueryLanguages(LoadFrom(GetModuleDirectory(), kLibrary), "GetOriginalPreferredUILanguagesListW");
}

std::optional<std::wstring> QueryPreferredUILanguages(const std::wstring& libraryName) {
    return QueryLanguages(LoadLanguageLibrary(libraryName, {kOldLibrary}), "GetPreferredUILanguagesListW");
}

}  // namespace

LANGID LangCodeToLangID(std::string_view code) {
    return FindLanguage(code).value_or(kEnglish);
}

std::string LoadLanguageCode(const std::wstring& libraryName, LANGID language) {
    using ToCode = const char*(__cdecl*)(UINT language);
    const Library library = LoadLanguageLibrary(libraryName, {kLibrary64, kLibrary, kOldLibrary});
    const auto toCode = library ? platform::FindExport<ToCode>(library.Get(), "LangIDtoLangCode") : nullptr;
    const char* const code = toCode != nullptr ? toCode(language) : nullptr;
    return code != nullptr ? std::string(code, strnlen(code, kCodeLength)) : std::string();
}

std::vector<LANGID> GetPreferredUILanguageList(const std::wstring& libraryName) {
    constexpr int kHexadecimal = 16;
    std::optional<std::wstring> answer = QueryOriginalUILanguages();
    if (!answer) {
        answer = QueryPreferredUILanguages(libraryName);
    }
    std::vector<LANGID> languages;
    std::wistringstream pieces(answer.value_or(L""));
    for (std::wstring piece; std::getline(pieces, piece, L':');) {
        if (!piece.empty()) {
            languages.push_back(static_cast<LANGID>(std::wcstoul(piece.c_str(), nullptr, kHexadecimal)));
        }
    }
    return languages;
}

LANGID GetPreferredUILanguage(const std::wstring& libraryName) {
    for (const LANGID preferred : GetPreferredUILanguageList(libraryName)) {
        if (const auto language = FindLanguage(LoadLanguageCode(libraryName, preferred))) {
            return *language;
        }
    }
    return kEnglish;
}

}  // namespace devicelist
