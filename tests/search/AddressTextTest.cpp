#include "search/AddressText.h"

#include <gmock/gmock.h>

#include <vector>

namespace search {
namespace {

using testing::ElementsAre;

TEST(AddressText, KnowsIPv4Addresses) {
    for (const wchar_t* text : {L"192.168.0.1", L"1.0.0.0", L"255.255.255.255", L"1.02.003.4"}) {
        EXPECT_TRUE(IsIPv4Address(text)) << text;
    }
    for (const wchar_t* text : {L"", L"0.1.2.3", L"01.1.2.3", L"10.20.30", L"1.2.3.4.5", L"1.2.3.4.", L"10.2.3.",
                                L"256.1.1.1", L"1.1.1.256", L"1..22.33", L"1.2.3.0004", L"1.2.3.+4", L"1.2.3.4 "}) {
        EXPECT_FALSE(IsIPv4Address(text)) << text;
    }
}

TEST(AddressText, KnowsGlobalAndLinkLocalIPv6Addresses) {
    for (const wchar_t* text : {L"2001:db8::1", L"3fff::1", L"fe80::1%12", L"FE80::1%1234", L"2001:db8:0:0:0:0:0:1",
                                L"2001:DB8::1", L"2001:db8::", L"2001:db8::1111:2222:3333:4444:5555"}) {
        EXPECT_TRUE(IsIPv6Address(text)) << text;
    }
    for (const wchar_t* text : {L"", L"2001::1::2", L"2001:db8::g1", L"2001:12345::1", L"fc00::1", L"::1",
                                L"203.0.113.1", L"[2001:db8::1]", L"2001:0db8:1111:2222:3333:4444:5555"}) {
        EXPECT_FALSE(IsIPv6Address(text)) << text;
    }
}

TEST(AddressText, SplitsAtTheFirstThreeDots) {
    const auto parts = [](std::wstring_view text, bool zeroPad) {
        const IPAddressOctets octets = SplitIPAddress(text, zeroPad);
        return std::vector{octets.octet1, octets.octet2, octets.octet3, octets.octet4};
    };
    EXPECT_THAT(parts(L"10.1.200.3", true), ElementsAre(L"010", L"001", L"200", L"003"));
    EXPECT_THAT(parts(L"10. 1.200.3", false), ElementsAre(L"10", L"1", L"200", L"3"));
    EXPECT_THAT(parts(L"printer..b.example.org", true), ElementsAre(L"printer", L"000", L"00b", L"example.org"));
    EXPECT_FALSE(SplitIPAddress(L"10.1.20", true).valid);
    EXPECT_LT(SplitIPAddress(L"10.0.0.9", true).Joined(), SplitIPAddress(L"10.0.0.10", true).Joined());
}

TEST(AddressText, ReplacesOnlyABroadcastAddress) {
    EXPECT_EQ(WithoutBroadcastAddress(L"010.000.01.255"), L"10.0.1.254");
    for (const wchar_t* text : {L"10.0.255.254", L"10.0.01.25", L"printer", L""}) {
        EXPECT_EQ(WithoutBroadcastAddress(text), text);
    }
}

TEST(IPRangeIterator, CarriesIntoHigherOctets) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"10.0.0.9", L"10.0.0.10"},         {L"192.168.1.255", L"192.168.2.0"}, {L"9.255.255.255", L"10.0.0.0"},
        {L"10.012.007.099", L"10.12.7.100"}, {L"255.255.255.255", L""},          {L"10.0.0", L""},
    };
    for (const auto& [address, next] : cases) {
        EXPECT_EQ(IPRangeIterator::IncrementAddress(address), next);
    }
}

TEST(IPRangeIterator, WalksToTheEndAndStaysThere) {
    IPRangeIterator range{L"10.0.9.254", L"10.0.10.0", L"10.0.9.254"};
    EXPECT_THAT((std::vector{range.Next(), range.Next(), range.Next(), range.Next()}),
                ElementsAre(L"10.0.9.255", L"10.0.10.0", L"", L""));
    EXPECT_TRUE(IPRangeIterator::IsInRange(L"10.0.9.254", range.start, range.end));
    EXPECT_FALSE(IPRangeIterator::IsInRange(L"10.0.9.30", range.start, range.end));
    EXPECT_FALSE(IPRangeIterator::IsInRange(L"10.0.9.255", L"", range.end));
}

}  // namespace
}  // namespace search
