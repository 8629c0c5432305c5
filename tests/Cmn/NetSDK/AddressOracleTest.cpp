// The text forms of addresses against those of the C library of Linux.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Cmn/NetSDK/SIPAddress.h"

namespace QuorvelFramework::NetSDK {
namespace {

// Tries IPv4 first and then IPv6, as inet_pton() wants the family beforehand. It returns 1 for a
// text that it accepts, and an IPv4 address fills just the first four bytes of the buffer.
std::optional<SIPAddress> TheirParse(const std::string& text) {
    std::array<std::uint8_t, SIPAddress::kSizeV6> bytes{};
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) {
        return SIPAddress::FromBytes(std::span(bytes).first(SIPAddress::kSizeV4));
    }
    return inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1 ? SIPAddress::FromBytes(bytes) : std::nullopt;
}

std::wstring TheirText(const SIPAddress& address) {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(address.isIPv6() ? AF_INET6 : AF_INET, address.data(), text, sizeof(text));
    return {text, text + std::strlen(text)};
}

// Fields and separators by turns. The alphabet leaves out our departures: "09", long runs of leading zeros, white
// space, brackets and scopes.
std::string RandomText(std::mt19937& random) {
    // "0" stands here four times in 18, so that runs of zero groups, which "::" can replace, come
    // up often. The empty field makes doubled separators as well.
    constexpr const char* kFields[] = {"0",  "0", "0",   "0",    "1",    "1",     "25", "255",     "256",
                                       "01", "",  "aB0", "ffff", "ffff", "10000", "g",  "1.2.3.4", "0.0.0.0"};
    const char separator = random() % 4 == 0 ? '.' : ':';
    std::string text = kFields[random() % std::size(kFields)];
    // Adds none to eight fields, so a text can have nine, one more than IPv6 has groups.
    for (auto count = random() % 9; count > 0; --count) {
        text.append(random() % 8 == 0 ? 2 : 1, separator);
        text += kFields[random() % std::size(kFields)];
    }
    return text;
}

TEST(AddressText, IsReadAndWrittenAsTheCLibraryDoes) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(1);
    int accepted[2] = {};
    for (int round = 0; round < 200000; ++round) {
        const std::string text = RandomText(random);
        const auto address = SIPAddress::FromString(std::wstring(text.begin(), text.end()));
        ASSERT_EQ(address, TheirParse(text)) << text;
        if (address) {
            ASSERT_STREQ(address->toString().c_str(), TheirText(*address).c_str());
            ++accepted[address->isIPv6() ? 1 : 0];
        }
    }
    // Without these counts the test would also pass if both parsers refused every text.
    EXPECT_GT(accepted[0], 100);
    EXPECT_GT(accepted[1], 1000);
}

TEST(AddressText, CompressesEveryPatternOfZeroGroupsAsTheCLibraryDoes) {
    for (const std::uint8_t filler : {0x01, 0xFF}) {
        for (unsigned pattern = 0; pattern < 256; ++pattern) {
            std::array<std::uint8_t, SIPAddress::kSizeV6> bytes{};
            for (std::size_t index = 0; index < bytes.size(); ++index) {
                bytes[index] = (pattern >> (index / 2) & 1) != 0 ? filler : 0;
            }
            const SIPAddress address = SIPAddress::FromBytes(bytes).value();
            EXPECT_STREQ(address.toString().c_str(), TheirText(address).c_str());
        }
    }
}

}  // namespace
}  // namespace QuorvelFramework::NetSDK
