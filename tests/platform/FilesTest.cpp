#include "platform/Files.h"

#include <gtest/gtest.h>

#include "lab/Lab.h"
#include "platform/Handle.h"

namespace platform {
namespace {

TEST(Files, FailedReplacementKeepsTheOldFileAndLeavesNothingBehind) {
    const auto path = lab::NewFolder() / L"new" / L"Gr\u00F6\u00DFe.txt";
    EXPECT_TRUE(ReadWholeFile(path).IsMissing());
    ASSERT_EQ(CreateFolders(path.parent_path()), 0U);
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("a longer first text")), 0U);
    ASSERT_EQ(ReplaceWholeFile(path, AsBytes("second")), 0U);
    {
        const FileHandle holder(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_NE(ReplaceWholeFile(path, AsBytes("third")), 0U);
        EXPECT_FALSE(ReadWholeFile(path));
        EXPECT_FALSE(ReadWholeFile(path).IsMissing());
    }
    EXPECT_EQ(AsText(ReadWholeFile(path).bytes), "second");
    EXPECT_EQ(lab::Output({"ls", lab::UnixPath(path.parent_path())}), "Gr\u00F6\u00DFe.txt\n");
}

TEST(Files, TextsFromOutsideStayBelowTheirFolder) {
    for (const wchar_t* safe : {L"App", L"App\\Sub", L"App/Sub/", L"My App 1.2", L"Acme Ltd.", L"console"}) {
        EXPECT_TRUE(IsSafeRelativePath(safe)) << safe;
    }
    for (const wchar_t* unsafe :
         {L"", L".", L"..", L".. ", L"a\\..\\..", L"a/../b", L"\\a", L"C:a", L"*", L"nul.txt"}) {
        EXPECT_FALSE(IsSafeRelativePath(unsafe)) << unsafe;
        EXPECT_TRUE(IsSafePathComponent(ToSafePathComponent(unsafe))) << unsafe;
    }
    const std::pair<const wchar_t*, const wchar_t*> made[] = {{L"LaserLine 410", L"LaserLine 410"},
                                                              {L"Acme Ltd.", L"Acme Ltd."},
                                                              {L"..", L"__"},
                                                              {L".. ..", L"_____"},
                                                              {L"a/..", L"a_.."},
                                                              {L"nul.txt", L"_nul.txt"}};
    for (const auto& [name, component] : made) {
        EXPECT_EQ(ToSafePathComponent(name), component) << name;
    }
}

}  // namespace
}  // namespace platform
