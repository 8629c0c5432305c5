/*
 * Checks how addresses are read from text, printed, classified, ordered, built from parts and
 * matched with the sender of an answer. Most tests run through tables that pair an input with its
 * expected result, and print the input when a case fails. Expected addresses are mostly parsed
 * from text as well, so a fault in the parser can show up in several tests.
 */
#include "Cmn/NetSDK/SIPAddress.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace QuorvelFramework::NetSDK {
namespace {

SIPAddress Address(const wchar_t* text) {
    return SIPAddress::FromString(text).value();
}

TEST(SIPAddress, ReadsItsOwnTextForms) {
    // White space ends an IPv4 address, also one at the end of an IPv6 text, and what follows is
    // ignored. A scope that isn't a number, or that is above 4294967295, is dropped without
    // refusing the address.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"1.2.3.4 and more", L"1.2.3.4"},   {L"09.1.1.099", L"9.1.1.99"},  {L"[::FFFF:10.0.0.1]", L"::ffff:10.0.0.1"},
        {L"::10.0.0.1\tx:y", L"::10.0.0.1"}, {L"0000001::", L"1::"},        {L"fe80::1%4", L"fe80::1%4"},
        {L"[fe80::1%4]", L"fe80::1%4"},      {L"fe80::1%eth0", L"fe80::1"}, {L"fe80::1%5000000000", L"fe80::1"},
    };
    for (const auto& [text, canonical] : cases) {
        EXPECT_STREQ(Address(text).toString().c_str(), canonical);
    }
    EXPECT_STREQ(Address(L"fe80::1%4").toString(false).c_str(), L"fe80::1");
}

TEST(SIPAddress, RefusesOtherTexts) {
    for (const wchar_t* text : {L"", L" 1.2.3.4", L"1.2.3 .4", L"0x7f.0.0.1", L"010.1.1.1", L"08.1.1.1", L"1.2.3.4%1",
                                L"4294967297.1.1.1", L"[1.2.3.4]", L"[", L"[]", L"[fe80::1", L"fe80::1]", L"fe80::1%",
                                L"[fe80::1%]", L"::1 ", L"100000001::", L"\uFF11.2.3.4"}) {
        EXPECT_FALSE(SIPAddress::FromString(text)) << text;
    }
    // A text that is valid in one family is refused when the other is asked for.
    EXPECT_FALSE(SIPAddress::FromString(L"1.2.3.4", SAddressFamily::IPv6));
    EXPECT_FALSE(SIPAddress::FromString(L"::1", SAddressFamily::IPv4));
}

TEST(SIPAddress, KnowsItsClass) {
    // Unspecified, broadcast, loopback, link-local, multicast and mapped.
    const struct {
        const wchar_t* text;
        std::string classes;
        std::optional<std::uint32_t> ipv4;
    } cases[] = {
        {L"0.0.0.0", "u----m", 0},
        {L"255.255.255.255", "-b---m", 0xFFFFFFFF},
        {L"127.9.9.9", "--l--m", 0x7F090909},
        {L"169.254.0.1", "---k-m", 0xA9FE0001},
        {L"254.128.0.1", "-----m", 0xFE800001},
        {L"224.0.0.1", "----cm", 0xE0000001},
        {L"239.255.255.255", "----cm", 0xEFFFFFFF},
        {L"223.255.255.255", "-----m", 0xDFFFFFFF},
        {L"::", "u-----", {}},
        {L"::1", "--l---", {}},
        {L"::2", "------", 2},
        {L"::ffff:1.2.3.4", "-----m", 0x01020304},
        {L"1::ffff:1.2.3.4", "------", {}},
        {L"febf::1", "---k--", {}},
        {L"fec0::1", "------", {}},
        {L"ff02::1%2", "----c-", {}},
        {L"ffff:ffff::", "----c-", {}},
        {L"7f00::", "------", {}},
    };
    for (const auto& each : cases) {
        const SIPAddress address = Address(each.text);
        const std::string classes{address.isUnspecified() ? 'u' : '-', address.isBroadcastV4() ? 'b' : '-',
                                  address.isLoopback() ? 'l' : '-',    address.isLinkLocal() ? 'k' : '-',
                                  address.isMulticast() ? 'c' : '-',   address.isV4Mapped() ? 'm' : '-'};
        EXPECT_EQ(classes, each.classes) << each.text;
        EXPECT_EQ(address.toIPv4(), each.ipv4) << each.text;
    }
}

TEST(SIPAddress, SortsByFamilyBytesAndScope) {
    const wchar_t* const ascending[] = {L"1.0.0.2", L"2.0.0.1",   L"255.255.255.255", L"::",
                                        L"fe80::1", L"fe80::1%1", L"fe80::1%2",       L"fe80::2"};
    // Comparing neighbours is enough, as the order is transitive.
    for (std::size_t index = 1; index < std::size(ascending); ++index) {
        EXPECT_LT(Address(ascending[index - 1]), Address(ascending[index])) << ascending[index];
    }
}

TEST(SIPAddress, IsBuiltFromHalvesPrefixAndScopeOnlyAsIPv6) {
    // The low half comes first, then the high half and the scope.
    SIPAddress address(0x10, 0xFE80000000000000, 3);
    EXPECT_EQ(address, Address(L"fe80::10%3"));
    // Takes the upper 64 bits, 2001:db8:1:2, and leaves out the 3 of the source; the lower half
    // stays 10. Scope 0 means none.
    EXPECT_TRUE(address.copyPrefix64(Address(L"2001:db8:1:2:3::")) && address.setScopeId(0));
    EXPECT_EQ(address, Address(L"2001:db8:1:2::10"));
    EXPECT_EQ(address.getHalves().value().high, 0x20010DB800010002U);

    SIPAddress ipv4(0x01020304);
    // All four calls must refuse: three on an IPv4 address, and one that would copy a prefix from
    // it.
    EXPECT_FALSE(ipv4.setScopeId(1) || ipv4.copyPrefix64(address) || address.copyPrefix64(ipv4) || ipv4.getHalves());
    // The refused calls must leave the address as it was.
    EXPECT_EQ(ipv4, Address(L"1.2.3.4"));
    // Five bytes fit neither family, and four are too few for IPv6.
    EXPECT_FALSE(SIPAddress::FromBytes(address.bytes().first(5)) || SIPAddress::FromBytesV6(ipv4.bytes(), 0));
}

// What an answer's sender must be for the address that was asked: Windows gives each link-local sender the zone of its
// link, whether one was asked or not, and may give a zone to other addresses too.
TEST(SIPAddress, KnowsWhetherAnAnswerComesFromTheAddressAsked) {
    const struct {
        const wchar_t* asked;
        const wchar_t* sender;
        bool isAsked;
    } cases[] = {
        {L"198.18.0.10", L"198.18.0.10", true},
        {L"198.18.0.10", L"198.18.0.11", false},  // the device's other address, or another host
        {L"198.18.0.10", L"::ffff:198.18.0.10", true},
        {L"::ffff:198.18.0.10", L"198.18.0.10", true},
        {L"0.0.0.1", L"::1", false},
        {L"198.18.0.10", L"::198.18.0.10", false},
        {L"2001:db8::10", L"2001:db8::10", true},
        {L"2001:db8::10", L"2001:db8::10%3", true},
        {L"2001:db8::10%3", L"2001:db8::10%4", true},
        {L"2001:db8::10", L"2001:db8::11", false},
        {L"2001:db8::10", L"fe80::10%3", false},
        {L"fe80::10", L"fe80::10%3", true},  // the system chose the link
        {L"fe80::10%3", L"fe80::10%3", true},
        {L"fe80::10%3", L"fe80::10", true},     // the system says nothing of the link
        {L"fe80::10%3", L"fe80::10%4", false},  // the same address on another link is another host
        {L"fe80::10", L"fe80::11%3", false},
        {L"fe80::10%3", L"2001:db8::10", false},
        {L"169.254.0.10", L"169.254.0.10", true},
    };
    for (const auto& [asked, sender, isAsked] : cases) {
        // The address asked goes first and the sender second; both are printed on failure, as one
        // alone wouldn't identify the case.
        EXPECT_EQ(IsAddressAsked(Address(asked), Address(sender)), isAsked) << asked << " " << sender;
    }
}

}  // namespace
}  // namespace QuorvelFramework::NetSDK
