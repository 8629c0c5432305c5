#include "Cmn/Common/TextConversion.h"

#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <random>

#include "Cmn/Common/SString.h"

namespace QuorvelFramework {
namespace {

// Short texts over the values at which the rules of the two encodings change.
template <class Text>
Text RandomText(std::mt19937& random, const Text& alphabet) {
    Text text(1 + random() % 5, 0);
    for (auto& unit : text) {
        unit = alphabet[random() % alphabet.size()];
    }
    return text;
}

TEST(TextConversion, ReadsUtf8AsTheSystemDoes) {
    std::mt19937 random(1);
    int valid = 0;
    for (int round = 0; round < 200000; ++round) {
        const auto bytes =
            RandomText<std::string>(random, "a\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5");
        std::wstring expected(bytes.size(), 0);
        expected.resize(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), std::ssize(bytes),
                                            expected.data(), std::ssize(expected)));
        std::wstring text = L"before";
        ASSERT_EQ(UTF8ToWide(text, bytes), !expected.empty()) << testing::PrintToString(bytes);
        ASSERT_EQ(text, expected);
        ASSERT_EQ(SString(bytes.c_str()), expected);
        valid += text.empty() ? 0 : 1;
    }
    EXPECT_GT(valid, 1000);
}

TEST(TextConversion, WritesUtf8AsTheSystemDoes) {
    std::mt19937 random(1);
    for (int round = 0; round < 20000; ++round) {
        const auto text =
            RandomText<std::wstring>(random, L"\x7F\x80\x7FF\x800\xD7FF\xD800\xDBFF\xDC00\xDFFF\xE000\xFFFF");
        std::string expected(3 * text.size(), 0);
        expected.resize(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), std::ssize(text),
                                            expected.data(), std::ssize(expected), nullptr, nullptr));
        std::string bytes = "before";
        ASSERT_EQ(WideToUTF8(bytes, text), !expected.empty()) << testing::PrintToString(text);
        ASSERT_EQ(bytes, expected);
    }
}

TEST(TextConversion, TakesAnEmptyTextAsUtf8ButNotInTheCodePage) {
    std::string narrow = "before";
    std::wstring wide = L"before";
    EXPECT_FALSE(WideToMultiByte(narrow, L""));
    EXPECT_FALSE(MultiByteToWide(wide, ""));
    EXPECT_FALSE(UTF8ToWide(wide, static_cast<const char*>(nullptr)));
    EXPECT_EQ(narrow, "before");
    EXPECT_EQ(wide, L"before");
    EXPECT_TRUE(WideToUTF8(narrow, L"") && narrow.empty());
    EXPECT_TRUE(UTF8ToWide(wide, "") && wide.empty());
}

TEST(TextConversion, RefusesWhatTheCodePageLacks) {
    std::string narrow;
    EXPECT_TRUE(WideToMultiByte(narrow, L"caf\u00E9"));
    EXPECT_FALSE(WideToMultiByte(narrow, L"\uD55C"));
    EXPECT_EQ(narrow, "caf\xE9");
}

}  // namespace
}  // namespace QuorvelFramework
