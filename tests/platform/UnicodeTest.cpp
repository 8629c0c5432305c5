#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Unicode, ConvertsTheEndsOfEveryForm) {
    const std::string narrow = "\x7F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF";
    const std::u16string wide = u"\x7F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF";
    EXPECT_EQ(Utf8ToUtf16(narrow), wide);
    EXPECT_EQ(Utf16ToUtf8(wide), narrow);
}

TEST(Unicode, RefusesWhatIsMalformed) {
    for (const char* text : {"\x80", "\xC3", "\xC3z", "\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
                             "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
        EXPECT_FALSE(Utf8ToUtf16(text)) << testing::PrintToString(text);
    }
    for (const char16_t* text : {u"\xD800", u"\xD800z", u"\xDC00\xDC00", u"\xD800\xD800"}) {
        EXPECT_FALSE(Utf16ToUtf8(text)) << testing::PrintToString(text);
    }
}

// Only what fits is decoded, and never half a character; the whole text is read for its form all the same.
TEST(Unicode, DecodesTheCharactersThatFit) {
    const std::string text = "a\u00E9\U0001F5A8z";
    const std::pair<size_t, std::u16string> cases[] = {
        {0, u""}, {1, u"a"}, {2, u"a\u00E9"}, {3, u"a\u00E9"}, {4, u"a\u00E9\U0001F5A8"}, {9, u"a\u00E9\U0001F5A8z"},
    };
    for (const auto& [longest, kept] : cases) {
        EXPECT_EQ(Utf8ToUtf16(text, longest), kept) << longest;
    }
    EXPECT_FALSE(Utf8ToUtf16(text + "\x80", 1));
}

TEST(Unicode, ReplacesWhatIsMalformed) {
    const std::string valid = "a\x7F\u0080\uFFFF\U0010FFFF";
    EXPECT_EQ(WithValidUtf8(valid), valid);
    EXPECT_EQ(WithValidUtf8(""), "");
    const std::pair<const char*, const char*> cases[] = {
        {"\xC3", "\uFFFD"},           {"<a>\xF0\x9F\x98", "<a>\uFFFD\uFFFD\uFFFD"}, {"\xC3z", "\uFFFDz"},
        {"\xC0\x80", "\uFFFD\uFFFD"}, {"\xED\xA0\x80x", "\uFFFD\uFFFD\uFFFDx"},     {"\xFF\xC3\xA9", "\uFFFD\u00E9"},
    };
    for (const auto& [given, repaired] : cases) {
        EXPECT_EQ(WithValidUtf8(given), repaired) << testing::PrintToString(given);
    }
}

}  // namespace
}  // namespace platform
