// Runs under the sanitizers, with every answer in a block of its exact size, so that reading past its end is caught.
#include "Cmn/USBSDK/Inner/DriverAnswers.h"

#include <gtest/gtest.h>

namespace QuorvelFramework::USBSDK::Inner {
namespace {

using platform::Bytes;

// The size must not exceed that of the whole answer, since the end iterator is not checked.
Bytes CutTo(const Bytes& whole, std::size_t size) {
    return {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)};
}

// The record's size field is at offset 4 and its name starts at offset 8. The block stays 14 bytes
// long whatever size is claimed, so a claim can be smaller or larger than what is there.
Bytes RecordOfSize(std::uint32_t claimed) {
    Bytes record = {1, 0, 0, 0, 0, 0, 0, 0, 'h', 0, 'u', 0, 'b', 0};
    platform::StoreLittleEndian(&record[4], claimed);
    return record;
}

TEST(UsbDriverAnswers, ACutAnswerGivesOnlyWhatArrived) {
    const Bytes name = RecordOfSize(14);
    const Bytes descriptor = {1, 0, 0, 0, 0, 0, 1, 3, 9, 4, 4, 4, 0xFF, 3, 'h', 0, 'u', 0, 'b', 0};
    // An odd last byte is half a character and is dropped: 11 bytes with the name at 8 give (11 -
    // 8) / 2 = 1, so "h".
    const auto arrived = [](std::size_t size, std::size_t start) {
        return std::wstring(L"hub").substr(0, size < start ? 0 : (size - start) / 2);
    };
    for (std::size_t size = 0; size <= name.size(); ++size) {
        EXPECT_EQ(ParseName(CutTo(name, size), SNameRecord::Port), arrived(size, 8)) << size;
        // The size can be read once its four bytes at offset 4 have arrived, even if no character
        // of the name has.
        EXPECT_EQ(ParseNameRecordSize(CutTo(name, size), SNameRecord::Port).has_value(), size >= 8) << size;
    }
    // The descriptor at offset 12 claims a length of 0xFF, more than ever arrives, so the text has
    // to end with the answer.
    for (std::size_t size = 0; size <= descriptor.size(); ++size) {
        EXPECT_EQ(ParseStringDescriptor(CutTo(descriptor, size)), arrived(size, 14)) << size;
    }
    // A block filled with 4 gives a port count of 4 as soon as offset 6 is inside it; a shorter
    // one counts as no ports.
    for (std::size_t size = 0; size <= 36; ++size) {
        EXPECT_EQ(ParsePortConnection(Bytes(size, 4)).has_value(), size >= 35) << size;
        EXPECT_EQ(ParsePortCount(Bytes(size, 4)), size >= 7 ? 4U : 0U) << size;
    }
}

TEST(UsbDriverAnswers, ANameEndsWithItsRecordItsAnswerOrItsTerminator) {
    const struct {
        std::uint32_t claimed;
        bool believable;
        const wchar_t* name;
    } cases[] = {
        {0, false, L""},   {7, false, L""},      {10, false, L"h"},     {11, true, L"h"},
        {12, true, L"hu"}, {8192, true, L"hub"}, {8193, false, L"hub"}, {0xFFFFFFFF, false, L"hub"},
    };
    // A size is believed from 11, the header and three more bytes, up to 8192. The name is read
    // even under a disbelieved size, within both limits: a claim of 10 leaves (10 - 8) / 2 = 1
    // character, and 0xFFFFFFFF ends with the answer.
    for (const auto& test : cases) {
        const Bytes record = RecordOfSize(test.claimed);
        EXPECT_EQ(ParseNameRecordSize(record, SNameRecord::Port).has_value(), test.believable) << test.claimed;
        EXPECT_EQ(ParseName(record, SNameRecord::Port), test.name) << test.claimed;
    }
    // This kind of record has its name at offset 4, so its least believable size is 7 instead of
    // 11. The zero character after "a" ends the name although the claimed 10 bytes take in the
    // "b".
    EXPECT_EQ(ParseName(Bytes{10, 0, 0, 0, 'a', 0, 0, 0, 'b', 0}, SNameRecord::RootHub), L"a");
    EXPECT_EQ(ParseNameRecordSize(Bytes{6, 0, 0, 0}, SNameRecord::RootHub), std::nullopt);
    EXPECT_EQ(ParseNameRecordSize(Bytes{7, 0, 0, 0}, SNameRecord::RootHub), 7U);
}

TEST(UsbDriverAnswers, TheIdentifiersSizeIsBounded) {
    // An empty answer gives 255, a short one is filled up with zeros, and 0x10000 is lowered to
    // 0xFFFF.
    EXPECT_EQ(ParseDeviceIdSize({}), 255U);
    EXPECT_EQ(ParseDeviceIdSize(Bytes{9}), 9U);
    EXPECT_EQ(ParseDeviceIdSize(Bytes{0, 0, 1, 0}), 0xFFFFU);
}

TEST(UsbDriverAnswers, OnlyUnprintableLengthBytesAreReplaced) {
    const struct {
        Bytes answer;
        bool startsWithLength;
        const char* id;
    } cases[] = {
        {{}, true, ""},
        {{0}, true, "*"},
        {{0x1F, 0x20, 'M'}, true, "* M"},
        {{0x7E, 0x7F, 'M'}, true, "~*M"},
        {{1, 0, 'M', 0, 'x'}, true, "**M"},
        {{0, 0x80, 0xC3, 0xBC}, true, "**\xC3\xBC"},
        {{0, 1, 'M'}, false, "*\1M"},
        {{0xC3, 0xBC}, false, "\xC3\xBC"},
    };
    // With a length in front, either of the first two bytes becomes "*" unless it lies in 0x20 to
    // 0x7E. Without one, only a leading zero is replaced, and UTF-8 text stays whole. A zero
    // further on ends the identifier.
    for (const auto& test : cases) {
        EXPECT_EQ(ParseDeviceId(test.answer, test.startsWithLength), test.id);
    }
}

}  // namespace
}  // namespace QuorvelFramework::USBSDK::Inner
