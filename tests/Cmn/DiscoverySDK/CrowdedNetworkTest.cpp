// A program of its own, because so many printers take long to start.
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

}  // namespace
}  // namespace QuorvelFramework::DiscoverySDK
