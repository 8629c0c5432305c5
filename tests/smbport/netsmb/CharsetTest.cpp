#include "smbport/netsmb/Charset.h"

#include <gtest/gtest.h>

#include "lab/Lab.h"

namespace smb {
namespace {

using namespace std::literals;

ByteView BytesOf(std::u16string_view units) {
    return {reinterpret_cast<const uint8_t*>(units.data()), units.size() * 2};
}

std::optional<std::u16string> ToUtf16(std::string_view text, unsigned options) {
    std::u16string units(text.size() * 4, 0);
    size_t length = 0;
    if (smb_utf8_to_utf16(text, {reinterpret_cast<uint8_t*>(units.data()), units.size() * 2}, length, options) != kOk) {
        return std::nullopt;
    }
    return units.substr(0, length / 2);
}

std::optional<std::string> ToUtf8(std::u16string_view units, unsigned options) {
    std::string text(units.size() * 12 + 1, '#');
    size_t length = 0;
    if (smb_utf16_to_utf8(BytesOf(units), text, length, options) != kOk) {
        return std::nullopt;
    }
    EXPECT_EQ(text[length], '\0');
    return text.substr(0, length);
}

TEST(Charset, ConvertsTheseBothWays) {
    const std::tuple<std::string_view, std::u16string_view, unsigned> cases[] = {
        {"aé€😀", u"aé€😀", 0},
        {"a€", u"\u6100\uAC20", kSwapBytes},
        {"a␀b", u"a\0b"sv, 0},
        {"a:b*", u"a:b*", 0},
        {"\x01\"*:<>?\\|", u"\uF001\uF020\uF021\uF022\uF023\uF024\uF025\uF026\uF027", kMapIllegal},
        {"a b.c ", u"a b.c\uF028", kMapIllegal},
        {"a..", u"a.\uF029", kMapIllegal},
        {"\uF02A", u"\uF02A", kMapIllegal},
    };
    for (const auto& [utf8, utf16, options] : cases) {
        EXPECT_EQ(ToUtf16(utf8, options), utf16) << utf8;
        EXPECT_EQ(ToUtf8(utf16, options), utf8);
    }
}

TEST(Charset, HandlesWhatDoesNotComeBack) {
    EXPECT_EQ(ToUtf16("a/b\0c"sv, kMapIllegal), u"a\uF022b");
    EXPECT_EQ(ToUtf16("a\u0301\u0323b", 0), u"a\u0323\u0301b");
    EXPECT_EQ(ToUtf8(u"\xD800z", 0), "\xED\xA0\x80z");
    EXPECT_EQ(ToUtf8(u"\xFFFE", 0), std::nullopt);
    const std::pair<std::string_view, std::u16string_view> invalid[] = {
        {"\xC0\x80", u"%C0%80"},
        {"\xE2\x82z", u"%E2%82z"},
        {"\xED\xA0\x80", u"%ED%A0%80"},
        {"\xEF\xBF\xBF", u"%EF%BF%BF"},
        {"\xF4\x90\x80\x80", u"%F4%90%80%80"},
        {"a\xF0", u"a%F0"},
    };
    for (const auto& [bytes, escaped] : invalid) {
        EXPECT_EQ(ToUtf16(bytes, 0), std::nullopt);
        EXPECT_EQ(ToUtf16(bytes, kEscapeInvalid), escaped);
    }
}

TEST(Charset, StopsAtAWholeCharacterWhenTheOutputIsFull) {
    std::array<char, 4> narrow = {};
    std::array<uint8_t, 5> wide = {};
    size_t length = 0;
    EXPECT_EQ(smb_utf16_to_utf8(BytesOf(u"a€"), narrow, length, 0), kNameTooLong);
    EXPECT_EQ(length, 1U);
    EXPECT_EQ(utf16_to_utf8_len(narrow, BytesOf(u"a€"), kNoTerminator), 4U);
    EXPECT_EQ(smb_utf8_to_utf16("abc", wide, length, 0), kNameTooLong);
    EXPECT_EQ(length, 4U);
}

// Python's tables are of an older Unicode, but no canonical mapping of the first plane has changed since.
TEST(Charset, DecomposesAndComposesLikePython) {
    const auto normalized = [](const char* form) {
        return lab::Output({"/usr/bin/python3", "-X", "utf8", "-c", R"(
import sys, unicodedata as u
codes = [*range(0xC0, 0x2400), *range(0x3000, 0x3100), *range(0xAC00, 0xD7A4, 5)]
whole = [chr(c) for c in codes if u.normalize('NFC', chr(c)) == chr(c) != u.normalize('NFD', chr(c))]
print(u.normalize(sys.argv[1], ' '.join(whole))))",
                            form});
    };
    const std::string composed = normalized("NFC");
    const std::string decomposed = normalized("NFD");
    ASSERT_GT(composed.size(), 10'000U);
    EXPECT_TRUE(ToUtf8(ToUtf16(composed, 0).value(), kDecompose) == decomposed);
    EXPECT_TRUE(ToUtf16(composed, kDecompose) == ToUtf16(decomposed, 0));
    EXPECT_TRUE(ToUtf16(decomposed, kPrecompose) == ToUtf16(composed, 0));
}

TEST(Charset, OldServersGetCodePage437) {
    std::string_view text = "Ce\u0301░€";
    Bytes wire(6);
    std::span<uint8_t> unused = wire;
    ASSERT_EQ(smb_string_to_wire(text, unused, 0, false), kOk);
    wire.resize(wire.size() - unused.size());
    EXPECT_EQ(wire, (Bytes{'C', 0x82, 0xB0, '_'}));
    EXPECT_EQ(TakeServerString(wire, false), "Ce\u0301░_");
}

}  // namespace
}  // namespace smb
