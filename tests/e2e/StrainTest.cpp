// The DLL under strain: many calls at once from threads and processes, a lossy network, and printers that go away.
#include <gmock/gmock.h>
#include <process.h>
#include <scoutwin.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <thread>

#include "e2e/MixedCalls.h"
#include "e2e/support/Block.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"
#include "lab/ProcessCounters.h"
#include "platform/Module.h"

namespace e2e {
namespace {

using lab::CurrentCounters;
using lab::Growth;
using lab::ProcessCounters;
using testing::IsEmpty;

constexpr int kThreads = 8;
constexpr int kCallsPerRound = 1000;
constexpr int kMeasuredRounds = 2;
constexpr int kProcesses = 3;
constexpr int kCallsPerProcessThread = 50;
constexpr DWORD kProcessLimitMs = 300'000;
constexpr auto kCallLimit = std::chrono::seconds(240);

std::vector<CallTarget> TargetsOf(const std::vector<lab::Printer>& printers, const std::wstring& appName) {
    std::vector<CallTarget> targets;
    for (const lab::Printer& printer : printers) {
        std::wstring mac;
        for (const char digit : printer.Mac()) {
            if (digit != ':') {
                mac += static_cast<wchar_t>(digit);
            }
        }
        targets.push_back({printer.WideAddress(), mac, appName});
    }
    return targets;
}

// kCallsPerRound calls from kThreads threads, each thread beginning with another kind of call.
std::vector<std::string> Round(const std::vector<CallTarget>& targets) {
    std::vector<std::future<std::vector<std::string>>> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.push_back(std::async(std::launch::async, [&targets, thread] {
            return MakeMixedCalls(targets[thread % targets.size()], thread, kCallsPerRound / kThreads);
        }));
    }
    std::vector<std::string> wrong;
    for (auto& thread : threads) {
        const auto some = thread.get();
        wrong.insert(wrong.end(), some.begin(), some.end());
    }
    return wrong;
}

TEST(Strain, ThreadsAndProcessesCallAtOnceWithoutLeaks) {
    const auto printers =
        lab::Printer::StartAll({{.host = 10, .web = "http"}, {.host = 11, .web = "http"}, {.host = 12, .web = "http"}});
    for (const lab::Printer& printer : printers) {
        printer.Serve("/", {.body = "<html/>"});
    }
    const std::vector<CallTarget> targets = TargetsOf(printers, L"Strain");

    // The first round fills what the library and the system keep for later, such as thread pools and caches.
    EXPECT_THAT(Round(targets), IsEmpty());
    const ProcessCounters before = CurrentCounters();
    ASSERT_GT(before.handles, 0u);
    ASSERT_GT(before.privateBytes, 0u);

    // Hosts of their own share the printers and the saved list meanwhile, and check their own counters.
    const std::wstring host = platform::ModulePath(nullptr).replace_filename(L"strain_host.exe");
    std::vector<intptr_t> processes;
    for (int process = 0; process < kProcesses; ++process) {
        const CallTarget& target = targets[process % targets.size()];
        processes.push_back(_wspawnl(_P_NOWAIT, host.c_str(), L"strain_host", target.address.c_str(),
                                     target.mac.c_str(), target.appName.c_str(),
                                     std::to_wstring(kCallsPerProcessThread).c_str(), nullptr));
        ASSERT_NE(processes.back(), -1);
    }
    for (int round = 0; round < kMeasuredRounds; ++round) {
        EXPECT_THAT(Round(targets), IsEmpty()) << "round " << round;
    }
    for (const intptr_t process : processes) {
        const auto handle = reinterpret_cast<HANDLE>(process);
        ASSERT_EQ(WaitForSingleObject(handle, kProcessLimitMs), WAIT_OBJECT_0) << "a host that never ended";
        DWORD status = 0;
        GetExitCodeProcess(handle, &status);
        EXPECT_EQ(status, 0u) << "wrong results, growth or a crash in a host of its own";
        CloseHandle(handle);
    }

    EXPECT_EQ(Growth(before, lab::SettledCounters(before)), "");

    // The saved list that all of them shared is whole.
    Block list;
    ASSERT_EQ(GetPrinterList(L"Strain", list.Variable()), SCOUTWIN_OK);
    EXPECT_THAT(list.Each("macaddress"), testing::UnorderedElementsAre("00005E00530A", "00005E00530B", "00005E00530C"));
}

// Drops about one packet in ten on the test machine's links, in both directions, for as long as it lives.
class PacketLoss {
public:
    PacketLoss() {
        lab::Output({"nft", "-f", "-"},
                    "table inet lossy {\n"
                    "  chain in { type filter hook input priority 0; iifname \"eth*\" numgen random mod 10 == 0 "
                    "counter drop; }\n"
                    "  chain out { type filter hook output priority 0; oifname \"eth*\" numgen random mod 10 == 0 "
                    "counter drop; }\n"
                    "}\n");
    }
    PacketLoss(const PacketLoss&) = delete;
    PacketLoss& operator=(const PacketLoss&) = delete;
    ~PacketLoss() { lab::Run({"nft", "delete", "table", "inet", "lossy"}); }

    // The packets dropped so far.
    int Dropped() const {
        const std::string rules = lab::Output({"nft", "list", "table", "inet", "lossy"});
        int dropped = 0;
        for (size_t at = rules.find("packets "); at != std::string::npos; at = rules.find("packets ", at + 1)) {
            dropped += std::atoi(rules.c_str() + at + 8);
        }
        return dropped;
    }
};

// Calls that run side by side, each on a thread of its own.
class Calls {
public:
    Calls() = default;
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;
    ~Calls() { WaitAll(); }

    void Start(const std::string& name, std::function<void()> call) {
        m_calls.emplace_back(name, std::async(std::launch::async, std::move(call)));
    }

    // A call that hangs would keep the test from ending at all, so after the limit the process ends, failed.
    void WaitAll() {
        const auto deadline = std::chrono::steady_clock::now() + kCallLimit;
        for (auto& [name, call] : m_calls) {
            if (call.wait_until(deadline) != std::future_status::ready) {
                std::printf("[  FAILED  ] a call never ended: %s\n", name.c_str());
                std::fflush(stdout);
                std::_Exit(EXIT_FAILURE);
            }
        }
        m_calls.clear();
    }

private:
    std::vector<std::pair<std::string, std::future<void>>> m_calls;
};

TEST(Strain, EveryCallEndsOnALossyNetworkWhilePrintersVanish) {
    auto printers = lab::Printer::StartAll({{.host = 10, .web = "http"},
                                            {.host = 11, .web = "http"},
                                            {.host = 12, .web = "http"},
                                            {.host = 13, .web = "http"}});
    for (const lab::Printer& printer : printers) {
        printer.Serve("/", {.body = "<html/>"});
    }
    const std::vector<CallTarget> targets = TargetsOf(printers, L"Lossy");
    std::wstring ports = L"<ports>";
    for (const CallTarget& target : targets) {
        ports += L"<port>" + target.address + L"</port>";
    }
    ports += L"</ports>";
    std::optional<PacketLoss> loss;
    loss.emplace();

    // Each call is made again and again until two printers are gone, and then once more.
    std::atomic<bool> vanished = false;
    std::atomic<int> searching = 0;
    Calls calls;
    const auto repeat = [&](const std::string& name, bool isSearch, std::function<void()> call) {
        calls.Start(name, [&vanished, &searching, isSearch, call = std::move(call)] {
            for (bool last = false; !last;) {
                last = vanished;
                searching += isSearch;
                call();
                searching -= isSearch;
            }
        });
    };
    repeat("GetConnectedNWDevices", true, [] {
        Block list;
        GetConnectedNWDevices(list.Variable(), nullptr);
    });
    repeat("GetMultiDeviceInformation", true, [&ports] {
        Block list;
        GetMultiDeviceInformation(ports.c_str(), L"Lossy", list.Variable(), nullptr, TRUE);
    });
    repeat("RefreshDeviceList", true,
           [] { RefreshDeviceList(L"Lossy", L"<option><appname>Lossy</appname></option>"); });
    for (const CallTarget& target : targets) {
        repeat("mixed calls to " + std::string(target.address.begin(), target.address.end()), false,
               [target] { MakeMixedCalls(target, 0, kMixedCallKinds); });
    }

    // Two printers go away mid-search: one for good, one to come back at another address.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(lab::Eventually([&searching] { return searching > 0; }));
    printers[0].Stop();
    printers[1].MoveTo(20);
    vanished = true;

    calls.WaitAll();
    EXPECT_GT(loss->Dropped(), 0);
    loss.reset();
    // Once the network is whole again, the library still answers the printers that stayed.
    Block list;
    EXPECT_EQ(GetDeviceInformation(targets[2].address.c_str(), list.Variable(), nullptr), SCOUTWIN_OK);

    // The saved list that the searches and merges all wrote is a whole document, of these printers only.
    std::vector<std::string> macs;
    for (const CallTarget& target : targets) {
        macs.emplace_back(target.mac.begin(), target.mac.end());
    }
    for (const std::string& mac : ReadDocument(SavedListPath(L"Lossy")).Each("device", "macaddress")) {
        EXPECT_THAT(macs, testing::Contains(mac));
    }
}

}  // namespace
}  // namespace e2e
