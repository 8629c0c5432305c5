// A program of its own, because so many printers take long to start, and a network of thousands long to search.
#include "Cmn/Common/SStopwatch.h"
#include "Cmn/DiscoverySDK/SearchFixture.h"

namespace QuorvelFramework::DiscoverySDK {
namespace {

using Discovery = SearchFixture;

TEST_F(Discovery, ListsTwoHundredPrintersThatAnswerAtOnce) {
    const auto printers = StartPrinters(200);
    Addresses expected;
    for (const lab::Printer& printer : printers) {
        expected.insert({printer.WideAddress(), printer.WideAddress6()});
    }
    EXPECT_EQ(broadcast(discovery), expected);
}

// Thousands of printers of a network behind one host, each with an address and a MAC address of its own, answer each
// try of the broadcast at once, each time in another order.
lab::Printer NetworkOf(int printers) {
    return lab::Printer({.host = 2, .hasIPv6 = false, .script = "network_behind " + std::to_string(printers)});
}

std::set<std::wstring> Distinct(const std::multiset<std::wstring>& addresses) {
    return {addresses.begin(), addresses.end()};
}

// Their answers fill the socket faster than it is read, and those that came before the broadcast's last try ended
// still count. The last 10 may be lost where the system's buffer runs over.
TEST_F(Discovery, ListsNearlyAllOfFourThousandPrintersThatAnswerAtOnce) {
    constexpr int kPrinters = 4'000;
    constexpr std::size_t kFewestListed = 3'990;
    constexpr std::uint32_t kLongestSearchMs = 15'000;
    const lab::Printer network = NetworkOf(kPrinters);
    const SStopwatch stopwatch;
    const auto listed = broadcast(discovery);
    EXPECT_LT(stopwatch.elapsedMs(), kLongestSearchMs);
    EXPECT_EQ(listed.size(), Distinct(listed).size());
    EXPECT_GE(listed.size(), kFewestListed);
    std::set<SString> macs;
    for (const SNetDeviceInfo& device : devices) {
        macs.insert(device.macAddress);
    }
    EXPECT_EQ(macs.size(), devices.size());
}

// A neighbour that floods the ports that the broadcast came from, faster than they can be read, costs the follow-ups
// of the printers beside it nothing once the broadcast has ended, and it only delays the broadcast's time-outs: each
// of its two later tries may wait as long as its socket's buffer takes to read, a second. Were they held until the
// socket is read empty, the flood would hold the search to its end.
TEST_F(Discovery, AFloodAtTheBroadcastsPortsBesideAThousandPrintersCostsLittle) {
    constexpr int kPrinters = 1'000;
    constexpr std::uint32_t kHeldTimeOutsMs = 2 * 1'000;
    constexpr std::uint32_t kLongerByMs = 1'000;
    const lab::Printer network = NetworkOf(kPrinters);
    SStopwatch stopwatch;
    EXPECT_EQ(Distinct(broadcast(discovery)).size(), kPrinters);
    const std::uint32_t quietMs = stopwatch.elapsedMs();

    // It begins once the printers have answered the first try, and outlasts the search.
    const lab::Printer neighbour({.host = 3, .hasIPv6 = false, .script = "floods 250 60"});
    stopwatch = {};
    EXPECT_EQ(Distinct(broadcast(discovery)).size(), kPrinters);
    EXPECT_LT(stopwatch.elapsedMs(), quietMs + kHeldTimeOutsMs + kLongerByMs);
}

}  // namespace
}  // namespace QuorvelFramework::DiscoverySDK
