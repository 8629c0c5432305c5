#include "Cmn/Common/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace QuorvelFramework {
namespace {

TEST(Format, FollowsItsOwnGrammar) {
    const wchar_t* const noWide = nullptr;
    const char* const noNarrow = nullptr;
    const struct {
        const wchar_t* format;
        FormatArgument argument;
        const wchar_t* text;
    } cases[] = {
        {L"100%% %", {}, L"100% "},
        {L"a%-5", 1, L"a"},
        {L"%k %5k %5% %d", 7, L"%k %k %% 7"},
        {L"%+-5d", 1, L"%-5d"},
        {L"%ltd", 1, L"%td"},
        {L"%5d", 42, L"   42"},
        {L"%5i", -42, L"  -42"},
        {L"%-5d|", 42, L"42   |"},
        {L"%05d", -42, L"-0042"},
        {L"%-05d", 42, L"42000"},
        {L"%+d", 5, L"+5"},
        {L"%+d", 0, L"0"},
        {L"%.3d", 5, L"5"},
        {L"%ld", INT_MIN, L"-2147483648"},
        {L"%+u", -1, L"+4294967295"},
        {L"%#x", 255, L"0xff"},
        {L"%#X", 255, L"0XFF"},
        {L"%#06x", 255, L"000xff"},
        {L"%#p", 0, L"0x0"},
        {L"%#o", 8, L"010"},
        {L"%#O", 0, L"00"},
        {L"%c", '\xE9', L"\u00E9"},
        {L"%tc", L'\u20AC', L"\u20AC"},
        {L"[%lc]", 0, L"[]"},
        {L"%3s", "\x80", L"  \u20AC"},
        {L"%.1ts", L"abc", L"abc"},
        {L"%ls", noWide, L"(null)"},
        {L"%ts", noWide, L""},
        {L"%s", noNarrow, L""},
        {L"%f", 1.5, L"1.500000"},
        {L"%.f", 1.5, L"1.500000"},
        {L"%.0f", 2.7, L"2"},
        {L"%.3.1f", 0.25, L"0.3"},
        {L"%.2f", 0.999, L"1.00"},
        {L"%.2f", -9.999, L"-10.00"},
        {L"%.1f", 19.96, L"20.0"},
        {L"%+08.2f", 1.125, L"+0001.13"},
        {L"%.1f", 5e9, L"5000000000.0"},
        {L"%f", HUGE_VAL, L"inf"},
        {L"%ts|%d", 5, L"|0"},
    };
    for (const auto& each : cases) {
        EXPECT_STREQ(FormatString(each.format, each.argument).c_str(), each.text) << each.format;
    }
}

TEST(Format, StopsAtItsBoundAndTerminates) {
    wchar_t buffer[] = L"#####";
    EXPECT_EQ(FormatStringN(buffer, 0, L"abc"), 0);
    EXPECT_STREQ(buffer, L"#####");
    EXPECT_EQ(FormatStringN(buffer, 4, L"a%tsf", std::wstring(L"bcde")), 3);
    EXPECT_EQ(std::wstring(buffer, 5), std::wstring(L"abc\0#", 5));
}

TEST(Format, DumpsNoMoreBytesThanAsked) {
    const std::uint8_t bytes[] = {0x01, 0xAB, 0xFF};
    EXPECT_STREQ(HexDump(bytes, 2).c_str(), L"3 bytes: 01 ab...");
    EXPECT_STREQ(HexDump(bytes, 3).c_str(), L"3 bytes: 01 ab ff");
}

}  // namespace
}  // namespace QuorvelFramework
