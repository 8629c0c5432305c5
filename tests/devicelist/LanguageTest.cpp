/*
 * Checks from which places a language library may be loaded and which language is chosen with its
 * help. Tests put a copy of a double into a folder through InstallLibrary, whose guard deletes the
 * copy again and thereby checks that the library was unloaded. Cases that depend on where the host
 * program lies run a copy of language_host in a process of its own through RunHostFrom and judge
 * its exit code. Tests that change the current folder, which the whole process shares, put it back
 * through a scope guard.
 */
#include "devicelist/Language.h"

#include <gtest/gtest.h>

#include "LanguageHost.h"
#include "lab/Lab.h"
#include "platform/Handle.h"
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

// Overwrites a file that is already there. The returned guard must be kept in a variable: dropped,
// it would delete the copy before the library is tried. Windows refuses to delete a library that
// is still mapped, so a failed deletion means that a load was not matched by its release.
[[nodiscard]] auto InstallLibrary(const fs::path& file,
                                  const fs::path& source = HostFolder() / L"language_library_double.dll") {
    EXPECT_TRUE(CopyFileW(source.c_str(), file.c_str(), FALSE));
    return platform::ScopeExit([file] { EXPECT_TRUE(DeleteFileW(file.c_str())) << "still loaded"; });
}

// Copies language_host into the folder and runs it there, in a current folder of its own, naming the library.
int RunHostFrom(const fs::path& folder, const std::wstring& libraryName) {
    // In milliseconds, so one minute.
    constexpr DWORD kPatience = 60'000;
    const fs::path program = folder / L"language_host.exe";
    // One test runs the host from the same folder several times, so the program is copied only the
    // first time.
    if (!fs::exists(program)) {
        EXPECT_TRUE(CopyFileW((HostFolder() / L"language_host.exe").c_str(), program.c_str(), FALSE));
    }
    // CreateProcessW may write into its command line, which therefore is a string of its own and
    // not a literal. The first word becomes the program's argument 0; the library's name is not
    // quoted, so it must hold no spaces, or the host would count more than two arguments and
    // report misuse.
    std::wstring commandLine = L"language_host " + libraryName;
    // A fresh, empty current folder, so that a library found by a relative path can't have come
    // from the folder the test itself is in.
    const fs::path current = lab::NewFolder();
    STARTUPINFOW startup = {.cb = sizeof(startup)};
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, current.c_str(),
                        &startup, &started)) {
        ADD_FAILURE() << "cannot start " << program << ": " << GetLastError();
        return -1;
    }
    const platform::Handle process(started.hProcess);
    const platform::Handle thread(started.hThread);
    // If the host is still running after the wait, the code read below is STILL_ACTIVE, 259, which
    // equals none of the host's own codes, so the caller's comparison fails too.
    EXPECT_EQ(WaitForSingleObject(process.Get(), kPatience), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}

TEST(Language, OnlyExactCodesAreKnown) {
    // 1033, English, is the answer to a code that isn't known. "kr", "KR " and "K" get it as well,
    // so case isn't folded, blanks aren't trimmed and a beginning isn't enough.
    const std::pair<const char*, LANGID> cases[] = {
        {"KR", 1042}, {"NR", 1044}, {"UK", 1058}, {"kr", 1033}, {"KR ", 1033}, {"K", 1033}, {"", 1033},
    };
    for (const auto& [code, language] : cases) {
        EXPECT_EQ(LangCodeToLangID(code), language) << code;
    }
}

// The planted copy bears one of the names that are tried when no library is given, so the first
// two expectations would find it if the current folder were searched. Only the last one, with the
// full path, may reach it.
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
    // remove deletes a folder only when it is empty. The copies put there belong to the loop's
    // inner guards, which have run by then.
    const platform::ScopeExit removeBeside([beside] { fs::remove(beside); });
    const fs::path current = lab::NewFolder();
    fs::create_directory(current / L"languages");
    const platform::ScopeExit goBack([previous = fs::current_path()] { fs::current_path(previous); });
    fs::current_path(current);

    for (const wchar_t* path :
         {L"languages\\mine.dll", L".\\languages\\mine.dll", L"languages/../languages/mine.dll"}) {
        {
            // First only the copy in the wrong folder exists, so any code found would have come
            // from it. The block ends its life before the right copy is installed, so the success
            // that follows can come only from beside the host.
            const auto planted = InstallLibrary(current / L"languages" / L"mine.dll");
            EXPECT_EQ(LoadLanguageCode(path, kKorean), "") << "from the current folder: " << path;
        }
        const auto installed = InstallLibrary(beside / L"mine.dll");
        EXPECT_EQ(LoadLanguageCode(path, kKorean), "KR") << path;
    }
}

// The host program is in C:\hostapp, and anyone may make folders in the root of its drive. A share's path and a path
// behind a prefix name one place, wherever the host is; a host run from a share finds a relative path there.
TEST(Language, APathToAShareOrBehindAPrefixIsTakenAsItIsAndAHostOnAShareFindsItsOwn) {
    const fs::path shared = lab::NewFolder();
    ASSERT_EQ(lab::ShareFolder(shared, "server", "share"), L"\\\\server\\share");
    const fs::path hostFolder = L"C:\\hostapp";
    fs::create_directories(hostFolder);
    // The decoy's place: it is where the share's path would lead if it were taken as a path from
    // the root of the host's drive.
    fs::create_directories(L"C:\\server\\share");
    const auto planted = InstallLibrary(L"C:\\server\\share\\mine.dll");

    // The share holds no library yet, so the decoy is the only one that could be found. Once the
    // share has its own copy, a success alone wouldn't tell which of the two was loaded; that is
    // why this loop comes first.
    for (const wchar_t* path : {L"\\\\server\\share\\mine.dll", L"//server/share/mine.dll"}) {
        EXPECT_EQ(RunHostFrom(hostFolder, path), kLanguageHostFoundNone) << "the one in the drive's root: " << path;
    }
    const auto onTheShare = InstallLibrary(shared / L"mine.dll");
    EXPECT_EQ(RunHostFrom(hostFolder, L"\\\\server\\share\\mine.dll"), kLanguageHostFoundIt);
    EXPECT_EQ(RunHostFrom(hostFolder, L"//server/share/mine.dll"), kLanguageHostFoundIt);

    fs::create_directories(L"C:\\lang");
    const auto behindAPrefix = InstallLibrary(L"C:\\lang\\mine.dll");
    EXPECT_EQ(RunHostFrom(hostFolder, L"\\\\?\\C:\\lang\\mine.dll"), kLanguageHostFoundIt);
    EXPECT_EQ(RunHostFrom(hostFolder, L"\\lang\\mine.dll"), kLanguageHostFoundIt)
        << "from the root of the host's drive";

    // The host now runs from the share, so its relative paths must lead to the share's app folder
    // and its rooted ones to the share's root, where the copy from the earlier step still lies.
    fs::create_directories(shared / L"app" / L"lang");
    const auto besideTheHost = InstallLibrary(shared / L"app" / L"lang" / L"mine.dll");
    const fs::path hostOnTheShare = L"\\\\server\\share\\app";
    EXPECT_EQ(RunHostFrom(hostOnTheShare, L"lang\\mine.dll"), kLanguageHostFoundIt);
    EXPECT_EQ(RunHostFrom(hostOnTheShare, L"\\mine.dll"), kLanguageHostFoundIt) << "from the root of its share";
    EXPECT_EQ(RunHostFrom(hostOnTheShare, L"C:mine.dll"), kLanguageHostFoundNone) << "from the current folder of C:";
}

TEST(Language, TheLibrarysOwnImportsAreLookedForBesideItAndInTheSystemFolderAlone) {
    const fs::path built = HostFolder() / L"language_import";
    // Wine holds the file of a library whose import was missing until the process ends, so this one goes where the
    // lab throws all away afterwards.
    ASSERT_TRUE(CopyFileW((built / L"language_library_with_import.dll").c_str(),
                          (SystemFolder() / L"language_with_import.dll").c_str(), FALSE));
    // The import is planted only in the current folder, where it must not be found; the library
    // that needs it is already in the system folder.
    const fs::path folder = lab::NewFolder();
    const auto planted = InstallLibrary(folder / L"language_import_double.dll", built / L"language_import_double.dll");
    const platform::ScopeExit goBack([previous = fs::current_path()] { fs::current_path(previous); });
    fs::current_path(folder);

    EXPECT_EQ(LoadLanguageCode(L"language_with_import.dll", kKorean), "") << "its import came from the current folder";
    EXPECT_EQ(LoadLanguageCode((SystemFolder() / L"language_with_import.dll").wstring(), kKorean), "")
        << "by the path that the host gave, its import came from the current folder";
    // Not even a failed load may have brought the planted import into the process.
    EXPECT_EQ(GetModuleHandleW(L"language_import_double.dll"), nullptr);
    // With the import in the system folder too, the same two names that failed above succeed,
    // which shows that the missing import was what stopped them.
    const auto beside =
        InstallLibrary(SystemFolder() / L"language_import_double.dll", built / L"language_import_double.dll");
    EXPECT_EQ(LoadLanguageCode(L"language_with_import.dll", kKorean), "KR");
    EXPECT_EQ(LoadLanguageCode((SystemFolder() / L"language_with_import.dll").wstring(), kKorean), "KR");
}

// Neither an empty name nor a missing file ends the search: both fall back to the usual names.
// Each copy is deleted before the next is made, so each name has to be found by itself.
TEST(Language, EachUsualNameIsFoundInTheSystemFolder) {
    for (const wchar_t* name : {L"tqMUIDLL.dll", L"tqMUIDll_64.dll", L"TQMUI.dll"}) {
        const auto installed = InstallLibrary(SystemFolder() / name);
        EXPECT_EQ(LoadLanguageCode(L"", kHebrew), "HB") << name;
        EXPECT_EQ(LoadLanguageCode(L"missing.dll", kHebrew), "HB") << name;
    }
}

TEST(Language, ThePreferredLanguageIsTheFirstThatHasACode) {
    // No library is installed yet, so there is nothing to ask for the lists and English is the
    // answer.
    EXPECT_EQ(GetPreferredUILanguage(L""), kEnglish);

    const auto installed = InstallLibrary(HostFolder() / L"tqMUIDLL.dll");
    // The lists hold hexadecimal identifiers parted by colons. In L"0411::0C0A:040c", 0411 is
    // 1041, which is passed over though the double has a text for it, the empty entry is skipped,
    // 0C0A has no text in the double, and 040c is 1036, the answer. The original list goes before
    // the preferred one: 0412, 1042, wins over 0407. When nothing fits, 1033 remains.
    const struct {
        const wchar_t* original;
        const wchar_t* preferred;
        LANGID expected;
    } cases[] = {
        {L"0412", L"0407", 1042},      {nullptr, L"0407", 1031}, {nullptr, L"0411::0C0A:040c", 1036},
        {nullptr, L"0409:0412", 1033}, {nullptr, L"0411", 1033}, {nullptr, nullptr, 1033},
    };
    for (const auto& lists : cases) {
        // A null value removes the variable, so the double then reports failure for that list. The
        // last case removes both, which leaves none behind for later tests.
        SetEnvironmentVariableW(L"ORIGINAL_LANGUAGES", lists.original);
        SetEnvironmentVariableW(L"PREFERRED_LANGUAGES", lists.preferred);
        EXPECT_EQ(GetPreferredUILanguage(L""), lists.expected);
    }
}

}  // namespace
}  // namespace devicelist
