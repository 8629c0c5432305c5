#include "devicelist/Language.h"

#include <gtest/gtest.h>

#include "lab/Lab.h"
#include "platform/Module.h"
#include "platform/ScopeExit.h"

namespace devicelist {
namespace {

namespace fs = std::filesystem;

fs::path HostFolder() {
    return platform::ModulePath(nullptr).parent_path();
}

fs::path SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

[[nodiscard]] auto InstallLibrary(const fs::path& file,
                                  const fs::path& source = HostFolder() / L"language_library_double.dll") {
    EXPECT_TRUE(CopyFileW(source.c_str(), file.c_str(), FALSE));
    return platform::ScopeExit([file] { EXPECT_TRUE(DeleteFileW(file.c_str())) << "still loaded"; });
}

TEST(Language, OnlyExactCodesAreKnown) {
    const std::pair<const char*, LANGID> cases[] = {
        {"KR", 1042}, {"NR", 1044}, {"UK", 1058}, {"kr", 1033}, {"KR ", 1033}, {"K", 1033}, {"", 1033},
    };
    for (const auto& [code, language] : cases) {
        EXPECT_EQ(LangCodeToLangID(code), language) << code;
    }
}

TEST(Language, ALibraryInTheCurrentFolderLoadsOnlyByItsFullPath) {
    const fs::path folder = lab::NewFolder();
    const auto planted = InstallLibrary(folder / L"tqMUIDLL.dll");
    const platform::ScopeExit goBack([previous = fs::current_path()] { fs::current_path(previous); });
    fs::current_path(folder);

    EXPECT_EQ(LoadLanguageCode(L"", kKorean), "");
    EXPECT_EQ(LoadLanguageCode(L"missing.dll", kKorean), "");
    EXPECT_EQ(LoadLanguageCode(L"tqMUIDLL.dll", kKorean), "") << "a bare name, even one that the host gave";
    EXPECT_EQ(LoadLanguageCode(L".\\tqMUIDLL.dll", kKorean), "") << "a relative path means beside the host";
    EXPECT_EQ(LoadLanguageCode((folder / L"tqMUIDLL.dll").wstring(), kKorean), "KR");
}

TEST(Language, ARelativePathIsTakenFromTheHostProgramsFolderWhateverTheCurrentOneIs) {
    const fs::path beside = HostFolder() / L"languages";
    fs::create_directory(beside);
    const platform::ScopeExit removeBeside([beside] { fs::remove(beside); });
    const fs::path current = lab::NewFolder();
    fs::create_directory(current / L"languages");
    const platform::ScopeExit goBack([previous = fs::current_path()] { fs::current_path(previous); });
    fs::current_path(current);

    for (const wchar_t* path :
         {L"languages\\mine.dll", L".\\languages\\mine.dll", L"languages/../languages/mine.dll"}) {
        {
            const auto planted = InstallLibrary(current / L"languages" / L"mine.dll");
            EXPECT_EQ(LoadLanguageCode(path, kKorean), "") << "from the current folder: " << path;
        }
        const auto installed = InstallLibrary(beside / L"mine.dll");
        EXPECT_EQ(LoadLanguageCode(path, kKorean), "KR") << path;
    }
}

TEST(Language, TheLibrarysOwnImportsAreLookedForBesideItAndInTheSystemFolderAlone) {
    const fs::path built = HostFolder() / L"language_import";
    // Wine holds the file of a library whose import was missing until the process ends, so this one goes where the
    // lab throws all away afterwards.
    ASSERT_TRUE(CopyFileW((built / L"language_library_with_import.dll").c_str(),
                          (SystemFolder() / L"language_with_import.dll").c_str(), FALSE));
    const fs::path folder = lab::NewFolder();
    const auto planted = InstallLibrary(folder / L"language_import_double.dll", built / L"language_import_double.dll");
    const platform::ScopeExit goBack([previous = fs::current_path()] { fs::current_path(previous); });
    fs::current_path(folder);

    EXPECT_EQ(LoadLanguageCode(L"language_with_import.dll", kKorean), "") << "its import came from the current folder";
    EXPECT_EQ(LoadLanguageCode((SystemFolder() / L"language_with_import.dll").wstring(), kKorean), "")
        << "by the path that the host gave, its import came from the current folder";
    EXPECT_EQ(GetModuleHandleW(L"language_import_double.dll"), nullptr);
    const auto beside =
        InstallLibrary(SystemFolder() / L"language_import_double.dll", built / L"language_import_double.dll");
    EXPECT_EQ(LoadLanguageCode(L"language_with_import.dll", kKorean), "KR");
    EXPECT_EQ(LoadLanguageCode((SystemFolder() / L"language_with_import.dll").wstring(), kKorean), "KR");
}

TEST(Language, EachUsualNameIsFoundInTheSystemFolder) {
    for (const wchar_t* name : {L"tqMUIDLL.dll", L"tqMUIDll_64.dll", L"TQMUI.dll"}) {
        const auto installed = InstallLibrary(SystemFolder() / name);
        EXPECT_EQ(LoadLanguageCode(L"", kHebrew), "HB") << name;
        EXPECT_EQ(LoadLanguageCode(L"missing.dll", kHebrew), "HB") << name;
    }
}

TEST(Language, ThePreferredLanguageIsTheFirstThatHasACode) {
    EXPECT_EQ(GetPreferredUILanguage(L""), kEnglish);

    const auto installed = InstallLibrary(HostFolder() / L"tqMUIDLL.dll");
    const struct {
        const wchar_t* original;
        const wchar_t* preferred;
        LANGID expected;
    } cases[] = {
        {L"0412", L"0407", 1042},      {nullptr, L"0407", 1031}, {nullptr, L"0411::0C0A:040c", 1036},
        {nullptr, L"0409:0412", 1033}, {nullptr, L"0411", 1033}, {nullptr, nullptr, 1033},
    };
    for (const auto& lists : cases) {
        SetEnvironmentVariableW(L"ORIGINAL_LANGUAGES", lists.original);
        SetEnvironmentVariableW(L"PREFERRED_LANGUAGES", lists.preferred);
        EXPECT_EQ(GetPreferredUILanguage(L""), lists.expected);
    }
}

}  // namespace
}  // namespace devicelist
