// A host process of its own that makes mixed calls from two threads, while the test's process makes its own.
// Arguments: address, MAC address, application name, calls per thread and round. After a round that warms up, it
// makes two more and checks its own handles and memory. Ends with 0, or with the bits of what went wrong.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/MixedCalls.h"
#include "lab/ProcessCounters.h"

namespace {

constexpr int kWrongResults = 1;
constexpr int kGrowth = 2;
constexpr int kUsage = 4;

// The arguments are plain ASCII.
std::wstring Widened(std::string_view text) {
    return {text.begin(), text.end()};
}

// Two threads, each beginning with another kind of call. Gives the number of wrong results.
size_t Round(const e2e::CallTarget& target, int count) {
    size_t other = 0;
    std::thread thread([&] { other = e2e::MakeMixedCalls(target, 1, count).size(); });
    const size_t mine = e2e::MakeMixedCalls(target, 0, count).size();
    thread.join();
    return mine + other;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return kUsage;
    }
    const e2e::CallTarget target{Widened(argv[1]), Widened(argv[2]), Widened(argv[3])};
    const int count = std::atoi(argv[4]);

    size_t wrong = Round(target, count);
    const lab::ProcessCounters before = lab::CurrentCounters();
    wrong += Round(target, count);
    wrong += Round(target, count);
    const lab::ProcessCounters after = lab::SettledCounters(before);

    int status = 0;
    if (wrong != 0) {
        std::printf("strain_host: %zu wrong results\n", wrong);
        status |= kWrongResults;
    }
    if (const std::string growth = lab::Growth(before, after); !growth.empty()) {
        std::printf("strain_host: %s\n", growth.c_str());
        status |= kGrowth;
    }
    std::fflush(stdout);
    return status;
}
