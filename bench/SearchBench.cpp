// GetConnectedNWDevices among many printers, quick and late ones, against the same call on an empty network, which is
// nearly all waiting.
#include <scoutwin.h>

#include <psapi.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/Measure.h"
#include "lab/Printer.h"
#include "platform/Text.h"

namespace {

constexpr int kRuns = 3;
constexpr int kFirstHost = 10;
struct Listing {
    size_t records = 0;
    size_t completePrinters = 0;  // Different MAC addresses among the records that have a status.
};

std::wstring_view TextAfter(std::wstring_view text, std::wstring_view tag) {
    const size_t position = text.find(tag);
    text = position == std::wstring_view::npos ? L"" : text.substr(position + tag.size());
    return text.substr(0, text.find(L'<'));
}

Listing Search() {
    constexpr std::wstring_view kDeviceEnd = L"</device>";
    HGLOBAL block = nullptr;
    GetConnectedNWDevices(&block, nullptr);
    std::wstring_view document = platform::OrEmpty(static_cast<const wchar_t*>(block));
    std::set<std::wstring_view> macAddresses;
    Listing listing;
    for (size_t end = 0; (end = document.find(kDeviceEnd)) != std::wstring_view::npos; ++listing.records) {
        const std::wstring_view device = document.substr(0, end);
        if (!TextAfter(device, L"<status>").empty()) {
            macAddresses.insert(TextAfter(device, L"<macaddress>"));
        }
        document.remove_prefix(end + kDeviceEnd.size());
    }
    listing.completePrinters = macAddresses.size();
    FreeData(&block);
    return listing;
}

size_t PeakMemoryKiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize / 1024;
}

void GrowTo(std::vector<lab::Printer>& printers, size_t count, const lab::PrinterDescription& each) {
    std::vector<lab::PrinterDescription> descriptions;
    for (size_t index = printers.size(); index < count; ++index) {
        lab::PrinterDescription description = each;
        description.host = kFirstHost + static_cast<int>(index);
        descriptions.push_back(description);
    }
    for (lab::Printer& printer : lab::Printer::StartAll(descriptions)) {
        printers.push_back(std::move(printer));
    }
}

struct Step {
    size_t printers;
    bench::Limit limit;
};

struct Network {
    const char* name;
    lab::PrinterDescription printer;
    std::vector<Step> steps;
};

// A printer with IPv6 answers at two addresses, so it costs twice as much. A late printer's agent is slow, or far
// away: a relay holds each of its answers back.
// Among quick printers a search must be no slower than the build that made the records one after another, and the
// targets are that build's medians in three runs side by side with this one's on the lab's machine; the noise is half
// the widest spread of either build over those runs, rounded up to 0.05 (docs/benchmarks.md). Among late printers it
// holds the targets set for them.
const Network kNetworks[] = {
    {"IPv4", {.hasIPv6 = false}, {{25, {1.08, 0.05}}, {100, {1.30, 0.05}}, {200, {1.84, 0.1}}}},
    {"dual-stack", {.hasIPv6 = true}, {{25, {1.15, 0.05}}, {100, {1.75, 0.15}}, {200, {2.96, 0.3}}}},
    {"IPv4, each 50 ms late,", {.hasIPv6 = false, .answerDelayMs = 50}, {{50, {2.5, 0.1}}}},
    {"IPv4, each 20 ms late,", {.hasIPv6 = false, .answerDelayMs = 20}, {{200, {5, 0.4}}}},
};

void Measure(const Network& network, double emptySeconds) {
    std::vector<lab::Printer> printers;
    for (const Step& step : network.steps) {
        GrowTo(printers, step.printers, network.printer);
        size_t lost = 0;
        size_t records = 0;
        const double seconds = bench::MedianSeconds(kRuns, [&] {
            const Listing listing = Search();
            lost += step.printers - listing.completePrinters;
            records = listing.records;
        });
        const std::string what = "search: " + std::to_string(step.printers) + " " + network.name + " printers / none";
        bench::ReportRatio(what.c_str(), seconds, emptySeconds, step.limit);
        std::printf("    %zu records; printers lost in %d runs: %zu (%s); peak memory so far: %zu KiB\n", records,
                    kRuns, lost, lost == 0 ? "met" : "MISSED", PeakMemoryKiB());
    }
}

}  // namespace

int main() {
    lab::RequireLab();
    Search();  // Starts the framework, which a host pays for once.
    const double emptySeconds = bench::MedianSeconds(kRuns, Search);
    for (const Network& network : kNetworks) {
        Measure(network, emptySeconds);
    }
    return bench::Close();
}
