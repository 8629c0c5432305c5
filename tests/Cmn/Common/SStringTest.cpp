#include "Cmn/Common/SString.h"

#include <gtest/gtest.h>

#include "Cmn/Common/Format.h"

namespace QuorvelFramework {
namespace {

constexpr const wchar_t* kNull = nullptr;

TEST(SString, TakesANullPointerAsEmpty) {
    SString text = kNull;
    EXPECT_TRUE(text.isEmpty());
    text = L"ab";
    text += kNull;
    EXPECT_FALSE(text.assign(kNull, 2));
    EXPECT_EQ(text, L"ab");
    EXPECT_TRUE(text.assign(kNull));
    EXPECT_TRUE(text.isNull());
}

TEST(SString, AssignsPartsOfItself) {
    SString text = L"a text too long to be kept inside the object";
    EXPECT_TRUE(text.assign(text, 2));
    EXPECT_TRUE(text.assign(text.c_str(5), 3));
    EXPECT_FALSE(text.assign(text, 4));
    EXPECT_EQ(text, L"too");
}

TEST(SString, ComparesToExactlyMinusOneZeroOrOne) {
    const struct {
        SString left;
        std::size_t position;
        const wchar_t* right;
        int ordinal;
        int noCase;
    } cases[] = {
        {L"", 0, L"", 0, 0},      {L"", 0, L"a", -1, -1},        {L"a", 0, kNull, 1, 1},     {L"abc", 0, L"ABC", 1, 0},
        {L"a", 0, L"Z", 1, -1},   {L"ab", 0, L"abcdef", -1, -1}, {L"xxab", 2, L"ab", 0, 0},  {L"ab", 9, L"", 0, 0},
        {L"ab", 9, L"a", -1, -1}, {L"_", 0, L"A", 1, -1},        {L"\xFF21", 0, L"a", 1, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        EXPECT_EQ(each.left.compare(each.position, each.right, SCompareMode::Ordinal), each.ordinal);
        EXPECT_EQ(each.left.compare(each.position, each.right, SCompareMode::NoCase), each.noCase);
    }
    EXPECT_EQ(CompareNoCaseN(L"MFG:a", L"mfg:b", 4), 0);
    EXPECT_EQ(CompareNoCaseN(L"MFG", L"mfg:b", 4), -1);
}

TEST(SString, FindsAPartWithoutRegardToCase) {
    const wchar_t* const text = L"AAAB";
    EXPECT_EQ(FindSubstringNoCase(text, L"aab"), text + 1);
    EXPECT_EQ(FindSubstringNoCase(text, L""), text);
    EXPECT_EQ(FindSubstringNoCase(text, L"abb"), nullptr);
    EXPECT_EQ(FindSubstringNoCase(L"", L""), nullptr);
}

TEST(SString, TrimsBlanksAndQuotesFromTheEndsOnly) {
    const std::pair<SString, SString> cases[] = {
        {L" \"ab c\t", L"ab c"}, {L" \"\t\"", L""}, {L"", L""}, {L"a\"b\r\n", L"a\"b\r\n"}};
    for (auto [text, trimmed] : cases) {
        TrimBlanksAndQuotes(text);
        EXPECT_EQ(text, trimmed);
    }
}

TEST(ParseNumber, GivesZeroForAnyBadDigitOrOverflow) {
    const struct {
        const wchar_t* text;
        unsigned base;
        std::int32_t value;
        std::size_t maxChars = 0;
    } cases[] = {
        {L"0x1F", 16, 31},      {L"0X1f", 16, 31},     {L"12345", 10, 123, 3}, {L"2147483647", 10, 2147483647},
        {L"101", 2, 5},         {L"12a", 10, 0},       {L"0x1", 10, 0},        {L"-1", 10, 0},
        {L"", 10, 0},           {L"1", 0, 0},          {L"1", 17, 0},          {L"2147483648", 10, 0},
        {L"5000000000", 10, 0}, {L"112345678", 16, 0},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(ParseNumber(each.text, each.base, each.maxChars), each.value) << each.text;
    }
}

}  // namespace
}  // namespace QuorvelFramework
