/*
 * Checks that address ranges step by one in both directions, visit both of their ends and accept
 * only ends that fit together. Iterators are tried alone first, then through a loop over a whole
 * range.
 */
#include "Cmn/NetSDK/SIPAddressRange.h"

#include <gtest/gtest.h>

namespace QuorvelFramework::NetSDK {
namespace {

SIPAddress Address(std::wstring_view text) {
    return SIPAddress::FromString(text).value();
}

TEST(AddressRange, StepsCarryAndWrapAround) {
    // Each pair is stepped both ways. The third carries from the low 64 bits into the high ones
    // and keeps scope 4; the second and fourth wrap within their family.
    const std::pair<const wchar_t*, const wchar_t*> neighbours[] = {
        {L"10.0.0.255", L"10.0.1.0"},
        {L"255.255.255.255", L"0.0.0.0"},
        {L"fe80::ffff:ffff:ffff:ffff%4", L"fe80:0:0:1::%4"},
        {L"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", L"::"},
    };
    for (const auto& [before, after] : neighbours) {
        SIPAddressRange::Iterator forward(Address(before));
        SIPAddressRange::Iterator backward(Address(after), SIPAddressRange::Direction::Reverse);
        EXPECT_EQ(*++forward, Address(after)) << before;
        EXPECT_EQ(*++backward, Address(before)) << after;
    }
}

TEST(AddressRange, IncludesBothEnds) {
    std::vector<SIPAddress> visited;
    for (const SIPAddress& address : SIPAddressRange(Address(L"255.255.255.254"), Address(L"255.255.255.255"))) {
        visited.push_back(address);
    }
    EXPECT_EQ(visited, (std::vector{Address(L"255.255.255.254"), Address(L"255.255.255.255")}));
}

TEST(AddressRange, NeedsEndsOfOneFamilyAndScopeInOrder) {
    // Equal ends make a valid range of one address.
    EXPECT_TRUE(SIPAddressRange(Address(L"10.0.0.1"), Address(L"10.0.0.1")).isValid());
    EXPECT_FALSE(SIPAddressRange(Address(L"10.0.0.5"), Address(L"10.0.0.1")).isValid());
    EXPECT_FALSE(SIPAddressRange(Address(L"10.0.0.1"), Address(L"2001:db8::1")).isValid());
    EXPECT_FALSE(SIPAddressRange(Address(L"fe80::1%1"), Address(L"fe80::2%2")).isValid());
    EXPECT_FALSE(SIPAddressRange().isValid());
}

}  // namespace
}  // namespace QuorvelFramework::NetSDK
