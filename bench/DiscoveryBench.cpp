// How many printers that answer late a broadcast's discovery follows up before its bound of 30 s: discovery among 100
// and among 200 printers, each 20 ms and then 50 ms late, gives the cost of one more printer, and from it the count
// that fits in the bound. Printers that answer at once are followed up while the probe still waits for answers, so
// that the cost of one more of them says nothing of the bound.
//
// Then how many of thousands of printers that answer each try of the broadcast at once, from a network behind one
// host, are listed and how soon: by the broadcast alone, and by the whole search that a host calls, with the records
// and their document; and what a neighbour that floods the broadcast's port costs a search among 1,000.
#include <scoutwin.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Cmn/Common/SInit.h"
#include "Cmn/Common/SStopwatch.h"
#include "Cmn/DiscoverySDK/SNetDiscovery.h"
#include "bench/Measure.h"
#include "lab/Printer.h"
#include "platform/Text.h"

namespace {

using namespace QuorvelFramework;
using DiscoverySDK::SNetDiscovery;

constexpr int kRuns = 3;
constexpr int kFirstHost = 10;
constexpr double kBoundSeconds = 30;  // of a broadcast's discovery
constexpr int kDelaysMs[] = {20, 50};
constexpr size_t kFewer = 100;
constexpr size_t kMore = 200;

// Printers of a network behind one host, the fewest of them that a search must list within the time, and how soon the
// whole search that a host calls must have listed all of them with their records, where a target is set: the time
// and its noise (docs/benchmarks.md).
struct Crowd {
    int printers;
    int fewestListed;
    bench::Limit wholeSeconds;
};
constexpr bench::Limit kNoTarget = {0, 0};
constexpr Crowd kCrowds[] = {
    {1'000, 1'000, {2, 0.15}},
    {2'000, 2'000, kNoTarget},
    {4'000, 3'990, {8, 0.55}},
    {8'000, 7'415, {15, 0.9}},
};
constexpr std::uint32_t kLongestCrowdSearchMs = 15'000;
constexpr int kNetworkHost = 2;
constexpr int kFloodedPrinters = 1'000;
// It floods each port that asks it, from a quarter of a second on, for longer than the search takes.
constexpr const char* kFlood = "floods 250 60";
// A flood may cost the search at most as long again, and a second.
constexpr double kFloodedRatio = 2;
constexpr double kFloodedExtraSeconds = 1;
constexpr double kFloodedNoise = 0.45;

class Count : public DiscoverySDK::ISNetForEachFunctor {
public:
    void operator()(const Common::Net::SNetDeviceInfo& /*device*/) override {
        ++devices;
        if (m_stopwatch.elapsedMs() <= kLongestCrowdSearchMs) {
            ++devicesInTime;
        }
    }
    size_t devices = 0;
    size_t devicesInTime = 0;  // by the time that a search among a crowd must have listed them

private:
    SStopwatch m_stopwatch;
};

// What the search service asks of a broadcast.
constexpr std::uint32_t kInfoOfSearch =
    DiscoverySDK::kInfoEverything | DiscoverySDK::kInfoStatus | DiscoverySDK::kInfoSystemDeviceName;

Count DiscoverCounting() {
    SNetDiscovery discovery(Common::kDeviceKindAny, L"public", SNMPSDK2::SIPProtocol::Both);
    Count count;
    discovery.forEachDevice(count, 1, kInfoOfSearch);
    return count;
}

// The records of the document that have a status, which the record of a printer that answered has.
std::size_t CountCompleteRecords(std::wstring_view document) {
    constexpr std::wstring_view kDeviceEnd = L"</device>";
    constexpr std::wstring_view kStatus = L"<status>";
    std::size_t complete = 0;
    for (std::size_t end = 0; (end = document.find(kDeviceEnd)) != std::wstring_view::npos;) {
        const std::wstring_view device = document.substr(0, end);
        const std::size_t status = device.find(kStatus);
        complete += status != std::wstring_view::npos && device.substr(status + kStatus.size()).front() != L'<';
        document.remove_prefix(end + kDeviceEnd.size());
    }
    return complete;
}

// The whole search of a host, records and document included.
std::size_t SearchAsAHost() {
    HGLOBAL block = nullptr;
    GetConnectedNWDevices(&block, nullptr);
    const std::size_t complete = CountCompleteRecords(platform::OrEmpty(static_cast<const wchar_t*>(block)));
    FreeData(&block);
    return complete;
}

size_t Discover() {
    return DiscoverCounting().devices;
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

lab::Printer StartNetwork(int printers) {
    return lab::Printer(
        {.host = kNetworkHost, .hasIPv6 = false, .script = "network_behind " + std::to_string(printers)});
}

// One search, as the search service makes it; gives how long it took.
double DiscoverOnce(Count& count) {
    return bench::MedianSeconds(1, [&] { count = DiscoverCounting(); });
}

double DiscoverOnce(size_t& listed) {
    Count count;
    const double seconds = DiscoverOnce(count);
    listed = count.devices;
    return seconds;
}

void ReportWholeSearch(const Crowd& crowd) {
    std::size_t listed = 0;
    const double seconds = bench::MedianSeconds(1, [&] { listed = SearchAsAHost(); });
    const std::size_t inTime = seconds * 1000 <= kLongestCrowdSearchMs ? listed : 0;
    std::printf(
        "search:    %5d printers behind one host, at once: %5zu listed with records in %6.2f s, %5zu of them "
        "within %u s (at least %d: %s)",
        crowd.printers, listed, seconds, inTime, kLongestCrowdSearchMs / 1000, crowd.fewestListed,
        inTime >= static_cast<size_t>(crowd.fewestListed) ? "met" : "MISSED");
    if (crowd.wholeSeconds.target > 0) {
        const bool met = listed == static_cast<size_t>(crowd.printers) && seconds <= crowd.wholeSeconds.Bound();
        std::printf("; all within %g s (noise %g: %s)", crowd.wholeSeconds.target, crowd.wholeSeconds.noise,
                    met ? "met" : "MISSED");
    }
    std::printf("; load %.1f\n", bench::MachineLoad());
    std::fflush(stdout);
}

void MeasureCrowds() {
    for (const Crowd& crowd : kCrowds) {
        const lab::Printer network = StartNetwork(crowd.printers);
        Count count;
        const double seconds = DiscoverOnce(count);
        std::printf(
            "discovery: %5d printers behind one host, at once: %5zu listed in %6.2f s, %5zu of them within "
            "%u s (at least %d: %s)\n",
            crowd.printers, count.devices, seconds, count.devicesInTime, kLongestCrowdSearchMs / 1000,
            crowd.fewestListed, count.devicesInTime >= static_cast<size_t>(crowd.fewestListed) ? "met" : "MISSED");
        std::fflush(stdout);
        ReportWholeSearch(crowd);
    }
}

void MeasureFlood() {
    const lab::Printer network = StartNetwork(kFloodedPrinters);
    size_t quietListed = 0;
    const double quiet = DiscoverOnce(quietListed);
    size_t floodedListed = 0;
    double flooded = 0;
    {
        const lab::Printer neighbour({.host = kNetworkHost + 1, .hasIPv6 = false, .script = kFlood});
        flooded = DiscoverOnce(floodedListed);
    }
    std::printf("discovery: %d printers behind one host, listed %zu quiet and %zu flooded (all: %s)\n",
                kFloodedPrinters, quietListed, floodedListed,
                quietListed == kFloodedPrinters && floodedListed == kFloodedPrinters ? "met" : "MISSED");
    bench::ReportRatio("discovery: a flood at the broadcast's port, to none", flooded, quiet,
                       {.target = kFloodedRatio + kFloodedExtraSeconds / quiet, .noise = kFloodedNoise});
}

}  // namespace

int main() {
    lab::RequireLab();
    SInitGuard framework;
    if (!framework.initialize()) {
        return 1;
    }
    SearchAsAHost();  // Starts the DLL's framework, which a host pays for once.
    MeasureCrowds();
    MeasureFlood();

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
    return bench::Close();
}
