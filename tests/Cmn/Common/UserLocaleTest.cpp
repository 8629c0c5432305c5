// What the framework does for a user whose locale is not the system's. The lab runs this program with a Russian user
// on an English system.
#include <gtest/gtest.h>

#include <filesystem>

#include "Cmn/Common/SLogger.h"
#include "lab/Lab.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace QuorvelFramework {
namespace {

constexpr UINT kRussianCodePage = 1251;
constexpr UINT kEnglishCodePage = 1252;

UINT UsersCodePage() {
    UINT codePage = 0;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<wchar_t*>(&codePage), sizeof(codePage) / sizeof(wchar_t));
    return codePage;
}

TEST(UserLocale, DiffersFromTheSystemsAsTheLabSetItUp) {
    EXPECT_EQ(GetUserDefaultLCID(), MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), SORT_DEFAULT));
    EXPECT_EQ(UsersCodePage(), kRussianCodePage);
    EXPECT_EQ(GetACP(), kEnglishCodePage);
}

// The byte C4 is a Cyrillic De in the user's code page, and an A with diaeresis in the system's.
TEST(UserLocale, APropertyFileWithoutAMarkIsReadInTheUsersCodePage) {
    const std::filesystem::path folder = lab::NewFolder();
    const std::filesystem::path properties = folder / L"logging.cfg";
    const std::string text =
        "log4cplus.rootLogger=INFO, file\r\nlog4cplus.appender.file=log4cplus::FileAppender\r\n"
        "log4cplus.appender.file.File=" +
        *platform::ToUtf8((folder / L"").wstring()) + "\xC4.log\r\n";
    ASSERT_EQ(platform::ReplaceWholeFile(properties, platform::AsBytes(text)), 0U);
    ConfigureLogging(properties.wstring());
    ConfigureLogging((folder / L"missing.cfg").wstring());

    EXPECT_TRUE(std::filesystem::exists(folder / L"\u0414.log"));
    EXPECT_FALSE(std::filesystem::exists(folder / L"\u00C4.log"));
}

}  // namespace
}  // namespace QuorvelFramework
