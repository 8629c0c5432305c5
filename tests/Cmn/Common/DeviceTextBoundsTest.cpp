#include "Cmn/Common/DeviceTextBounds.h"

#include <gtest/gtest.h>

#include <functional>

namespace QuorvelFramework::Common {
namespace {

// A printer sign is one character of two UTF-16 units, which a cut must keep or leave out whole.
TEST(DeviceTextBounds, CutsATextBetweenCharacters) {
    const std::wstring sign = {wchar_t{0xD83D}, wchar_t{0xDDA8}};
    const struct {
        std::wstring text;
        std::size_t longest;
        std::wstring kept;
    } cases[] = {
        {L"Laser", 5, L"Laser"},  {L"Laser", 9, L"Laser"},
        {L"Laser", 3, L"Las"},    {L"ab" + sign, 4, L"ab" + sign},
        {L"ab" + sign, 3, L"ab"}, {L"ab" + sign + L"c", 4, L"ab" + sign},
        {sign, 1, L""},           {L"Laser", 0, L""},
    };
    for (const auto& [text, longest, kept] : cases) {
        std::wstring cut = text;
        KeepFirstUnits(cut, longest);
        EXPECT_EQ(cut, kept) << longest;
    }
}

// A datagram's worth of text, cut where it is read, keeps no room for what was cut: the record that holds it lives for
// the whole search, beside thousands of others.
TEST(DeviceTextBounds, ACutTextHoldsNoMoreThanItKeeps) {
    constexpr std::size_t kWhole = 60'000;
    constexpr std::size_t kLongest = 255;
    std::wstring inPlace(kWhole, L'x');
    KeepFirstUnits(inPlace, kLongest);
    const std::wstring asRead = KeptFirstUnits(std::wstring(kWhole, L'x'), kLongest);
    for (const std::wstring& cut : {std::cref(inPlace), std::cref(asRead)}) {
        EXPECT_EQ(cut, std::wstring(kLongest, L'x'));
        EXPECT_LT(cut.capacity(), 2 * kLongest);
    }
    // As a manufacturer is when only the maker's name is kept of it, or a field when it loses its blanks.
    std::wstring trimmed(kWhole, L'x');
    trimmed.resize(7);
    const std::wstring kept = KeptFirstUnits(std::move(trimmed), kLongest);
    EXPECT_EQ(kept, L"xxxxxxx");
    EXPECT_LT(kept.capacity(), 2 * kLongest);
}

}  // namespace
}  // namespace QuorvelFramework::Common
