#include "platform/WindowsPath.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Each kind of path, from a folder on a drive, on a share and behind each prefix, as Windows would take it with that
// folder for the current one.
TEST(WindowsPaths, LeadWhereWindowsWouldTakeThemFromTheFolderGiven) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* path;
        PathKind kind;
        std::optional<std::wstring> resolved;
    };
    const Case cases[] = {
        {L"C:\\hostapp", L"mine.dll", PathKind::Relative, L"C:\\hostapp\\mine.dll"},
        {L"C:\\hostapp", L"lang/mine.dll", PathKind::Relative, L"C:\\hostapp\\lang\\mine.dll"},
        {L"C:\\hostapp\\", L".\\mine.dll", PathKind::Relative, L"C:\\hostapp\\.\\mine.dll"},
        {L"C:\\", L"lang\\mine.dll", PathKind::Relative, L"C:\\lang\\mine.dll"},
        {L"C:\\hostapp", L"C:\\lang\\mine.dll", PathKind::DriveAbsolute, L"C:\\lang\\mine.dll"},
        {L"C:\\hostapp", L"d:/lang/mine.dll", PathKind::DriveAbsolute, L"d:/lang/mine.dll"},
        {L"C:\\hostapp", L"\\\\server\\share\\mine.dll", PathKind::Unc, L"\\\\server\\share\\mine.dll"},
        {L"C:\\hostapp", L"//server/share/mine.dll", PathKind::Unc, L"//server/share/mine.dll"},
        {L"C:\\hostapp", L"\\\\server", PathKind::Unc, L"\\\\server"},
        {L"C:\\hostapp", L"\\\\?\\C:\\lang\\mine.dll", PathKind::Device, L"\\\\?\\C:\\lang\\mine.dll"},
        {L"C:\\hostapp", L"\\\\?\\UNC\\server\\share\\mine.dll", PathKind::Device,
         L"\\\\?\\UNC\\server\\share\\mine.dll"},
        {L"C:\\hostapp", L"\\\\.\\C:\\lang\\mine.dll", PathKind::Device, L"\\\\.\\C:\\lang\\mine.dll"},
        {L"C:\\hostapp", L"\\\\?mine.dll", PathKind::Unc, L"\\\\?mine.dll"},
        {L"C:\\hostapp", L"\\lang\\mine.dll", PathKind::Rooted, L"C:\\lang\\mine.dll"},
        {L"C:\\hostapp", L"c:lang\\mine.dll", PathKind::DriveRelative, L"C:\\hostapp\\lang\\mine.dll"},
        {L"C:\\hostapp", L"D:lang\\mine.dll", PathKind::DriveRelative, std::nullopt},
        {L"C:\\hostapp", L"", PathKind::Relative, std::nullopt},
        // A host run from a share
        {L"\\\\server\\share\\app", L"lang\\mine.dll", PathKind::Relative, L"\\\\server\\share\\app\\lang\\mine.dll"},
        {L"\\\\server\\share\\app", L"\\lang\\mine.dll", PathKind::Rooted, L"\\\\server\\share\\lang\\mine.dll"},
        {L"\\\\server\\share", L"\\mine.dll", PathKind::Rooted, L"\\\\server\\share\\mine.dll"},
        {L"\\\\server\\share\\app", L"C:lang\\mine.dll", PathKind::DriveRelative, std::nullopt},
        // And behind a prefix
        {L"\\\\?\\C:\\hostapp", L"lang/mine.dll", PathKind::Relative, L"\\\\?\\C:\\hostapp\\lang\\mine.dll"},
        {L"\\\\?\\C:\\hostapp", L"\\lang\\mine.dll", PathKind::Rooted, L"\\\\?\\C:\\lang\\mine.dll"},
        {L"\\\\?\\unc\\server\\share\\app", L"\\mine.dll", PathKind::Rooted, L"\\\\?\\unc\\server\\share\\mine.dll"},
        {L"\\\\.\\C:\\hostapp", L"\\mine.dll", PathKind::Rooted, L"\\\\.\\C:\\mine.dll"},
        {L"\\\\?\\C:\\hostapp", L"C:mine.dll", PathKind::DriveRelative, std::nullopt},
        // A folder that is no place of its own leads nowhere
        {L"", L"lang\\mine.dll", PathKind::Relative, std::nullopt},
        {L"\\hostapp", L"\\lang\\mine.dll", PathKind::Rooted, std::nullopt},
        {L"C:hostapp", L"mine.dll", PathKind::Relative, std::nullopt},
        {L"", L"\\\\server\\share\\mine.dll", PathKind::Unc, L"\\\\server\\share\\mine.dll"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.folder << " " << each.path);
        EXPECT_EQ(ReadPathKind(each.path), each.kind);
        EXPECT_EQ(ResolvePathFrom(each.folder, each.path), each.resolved);
    }
}

}  // namespace
}  // namespace platform
