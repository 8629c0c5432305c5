// How many printers that answer late a broadcast's discovery follows up before its bound of 30 s: discovery among 100
// and among 200 printers, each 20 ms and then 50 ms late, gives the cost of one more printer, and from it the count
// that fits in the bound. Printers that answer at once are followed up while the probe still waits for answers, so
// that the cost of one more of them says nothing of the bound.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Cmn/Common/SInit.h"
#include "Cmn/DiscoverySDK/SNetDiscovery.h"
#include "bench/Measure.h"
#include "lab/Printer.h"

namespace {

using namespace QuorvelFramework;
using DiscoverySDK::SNetDiscovery;

constexpr int kRuns = 3;
constexpr int kFirstHost = 10;
constexpr double kBoundSeconds = 30;  // of a broadcast's discovery
constexpr int kDelaysMs[] = {20, 50};
constexpr size_t kFewer = 100;
constexpr size_t kMore = 200;

class Count : public DiscoverySDK::ISNetForEachFunctor {
public:
    void operator()(const Common::Net::SNetDeviceInfo& /*device*/) override { ++devices; }
    size_t devices = 0;
};

// What the search service asks of a broadcast.
size_t Discover() {
    SNetDiscovery discovery(Common::kDeviceKindAny, L"public", SNMPSDK2::SIPProtocol::Both);
    Count count;
    discovery.forEachDevice(count, 1, DiscoverySDK::kInfoEverything);
    return count.devices;
}

void GrowTo(std::vector<lab::Printer>& printers, size_t count, int delayMs) {
    std::vector<lab::PrinterDescription> descriptions;
    for (size_t index = printers.size(); index < count; ++index) {
        descriptions.push_back(
            {.host = kFirstHost + static_cast<int>(index), .hasIPv6 = false, .answerDelayMs = delayMs});
    }
    for (lab::Printer& printer : lab::Printer::StartAll(descriptions)) {
        printers.push_back(std::move(printer));
    }
}

double Measure(std::vector<lab::Printer>& printers, int delayMs) {
    for (const lab::Printer& printer : printers) {
        printer.AnswerLate(delayMs);
    }
    size_t least = printers.size();
    const double seconds = bench::MedianSeconds(kRuns, [&] { least = std::min(least, Discover()); });
    std::printf("discovery: %zu IPv4 printers, each %d ms late: %9.3f ms; fewest reported %zu (%s)\n", printers.size(),
                delayMs, seconds * 1000, least, least == printers.size() ? "met" : "MISSED");
    std::fflush(stdout);
    return seconds;
}

}  // namespace

int main() {
    lab::RequireLab();
    SInitGuard framework;
    if (!framework.initialize()) {
        return 1;
    }
    const double emptySeconds = bench::MedianSeconds(kRuns, Discover);
    std::printf("discovery: no printer: %9.3f ms\n", emptySeconds * 1000);

    std::vector<lab::Printer> printers;
    GrowTo(printers, kFewer, kDelaysMs[0]);
    std::vector<double> fewer;
    for (const int delayMs : kDelaysMs) {
        fewer.push_back(Measure(printers, delayMs));
    }
    GrowTo(printers, kMore, kDelaysMs[0]);
    for (size_t index = 0; index < std::size(kDelaysMs); ++index) {
        const double more = Measure(printers, kDelaysMs[index]);
        const double perPrinterMs = (more - fewer[index]) * 1000 / static_cast<double>(kMore - kFewer);
        const double inBound = static_cast<double>(kFewer) + (kBoundSeconds - fewer[index]) * 1000 / perPrinterMs;
        std::printf("    each %d ms late: %.2f ms more for each printer, so about %.0f agents in %.0f s\n",
                    kDelaysMs[index], perPrinterMs, inBound, kBoundSeconds);
        std::fflush(stdout);
    }
    return 0;
}
