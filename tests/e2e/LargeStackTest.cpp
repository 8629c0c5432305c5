// A host whose program asks for a large stack for every thread, as some do for their own deep recursion, and, built a
// second time, one that also commits all of it at once. The library's own threads reserve a small one of theirs
// instead, and commit little of it.
#include <gmock/gmock.h>
#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/Block.h"
#include "e2e/support/LibraryCopy.h"
#include "e2e/support/Profile.h"
#include "e2e/support/XmlParser.h"
#include "lab/Printer.h"
#include "lab/ProcessCounters.h"
#include "platform/Handle.h"
#include "platform/Text.h"

namespace {

// What CMakeLists.txt links this program with, as a reservation and, in the second build, as what is committed too.
constexpr size_t kHostStack = 32 << 20;
// What scoutwin.h says that each of the library's own threads reserves.
constexpr size_t kLibraryStack = 256 << 10;

constexpr size_t kDeallocationStackOffset = 0xE0C;  // In a 32-bit thread's environment block

// What the calling thread has reserved for its stack.
size_t OwnStackReserve() {
    const auto* teb = reinterpret_cast<const std::byte*>(NtCurrentTeb());
    const auto* top = static_cast<const std::byte*>(reinterpret_cast<const NT_TIB*>(teb)->StackBase);
    return top - *reinterpret_cast<const std::byte* const*>(teb + kDeallocationStackOffset);
}

std::set<DWORD> ThreadsOfProcess() {
    std::set<DWORD> threads;
    const platform::FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry = {.dwSize = sizeof(entry)};
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) {
            threads.insert(entry.th32ThreadID);
        }
    }
    return threads;
}

struct Stack {
    const std::byte* bottom = nullptr;  // Of all that is reserved
    const std::byte* top = nullptr;
};

Stack StackOf(DWORD threadId) {
    struct BasicInformation {
        NTSTATUS exitStatus;
        std::byte* teb;
        CLIENT_ID client;
        KAFFINITY affinity;
        LONG priority;
        LONG basePriority;
    };
    constexpr auto kBasicInformation = static_cast<THREADINFOCLASS>(0);
    const platform::Handle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId));
    BasicInformation information{};
    NT_TIB tib{};
    std::byte* bottom = nullptr;
    const HANDLE self = GetCurrentProcess();
    if (!thread ||
        NtQueryInformationThread(thread.Get(), kBasicInformation, &information, sizeof information, nullptr) != 0 ||
        !ReadProcessMemory(self, information.teb, &tib, sizeof tib, nullptr) ||
        !ReadProcessMemory(self, information.teb + kDeallocationStackOffset, &bottom, sizeof bottom, nullptr)) {
        return {};
    }
    return {bottom, static_cast<const std::byte*>(tib.StackBase)};
}

// How far down a thread's stack has been written: a stack starts as zeros, which its thread overwrites as it goes
// deeper. A frame that is reserved but never written is not seen, so the figure is a floor.
size_t WrittenDepth(DWORD threadId) {
    const auto [bottom, top] = StackOf(threadId);
    const HANDLE self = GetCurrentProcess();
    std::vector<std::byte> bytes;
    MEMORY_BASIC_INFORMATION region;
    for (const std::byte* address = bottom;
         address != nullptr && address < top && VirtualQuery(address, &region, sizeof region) != 0;
         address = static_cast<const std::byte*>(region.BaseAddress) + region.RegionSize) {
        const size_t size = std::min<size_t>(region.RegionSize, top - address);
        bytes.resize(size);
        if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0 ||
            !ReadProcessMemory(self, address, bytes.data(), size, nullptr)) {
            continue;
        }
        static const std::vector<std::byte> zeros(4096);
        for (size_t offset = 0; offset < size; offset += zeros.size()) {
            const size_t length = std::min(zeros.size(), size - offset);
            if (std::memcmp(bytes.data() + offset, zeros.data(), length) != 0) {
                const auto* page = bytes.data() + offset;
                const auto* written =
                    std::find_if(page, page + length, [](std::byte value) { return value != std::byte{0}; });
                return top - (address + (written - bytes.data()));
            }
        }
    }
    return 0;
}

// While it lives, one thread of its own samples the address space that the process takes and the threads that start,
// and another how deep those threads have written their stacks. Their own stacks, which are the host's, are taken
// before the first sample.
class Watch {
public:
    Watch()
        : m_depths([this] {
              while (!m_ready) {
                  std::this_thread::yield();
              }
              while (!m_stop) {
                  for (const DWORD thread : NewThreads()) {
                      m_deepest = std::max(m_deepest.load(), WrittenDepth(thread));
                      const Stack stack = StackOf(thread);
                      m_largestStack = std::max<size_t>(m_largestStack.load(), stack.top - stack.bottom);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }),
          m_space([this] {
              const std::set<DWORD> before = ThreadsOfProcess();
              m_most = m_start = lab::ReservedAddressSpace();
              m_ready = true;
              while (!m_stop) {
                  m_most = std::max(m_most.load(), lab::ReservedAddressSpace());
                  for (const DWORD thread : ThreadsOfProcess()) {
                      if (!before.contains(thread)) {
                          const std::lock_guard lock(m_lock);
                          m_threads.insert(thread);
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {
        while (!m_ready) {
            std::this_thread::yield();
        }
    }
    ~Watch() {
        m_stop = true;
        m_space.join();
        m_depths.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    size_t MostGrowth() const { return m_most - m_start; }
    size_t Deepest() const { return m_deepest; }
    // Of the threads that it saw start.
    size_t LargestStack() const { return m_largestStack; }
    size_t Threads() const { return NewThreads().size(); }

private:
    std::set<DWORD> NewThreads() const {
        const std::lock_guard lock(m_lock);
        return m_threads;
    }

    std::atomic<size_t> m_start = 0;
    std::atomic<size_t> m_most = 0;
    std::atomic<size_t> m_deepest = 0;
    std::atomic<size_t> m_largestStack = 0;
    mutable std::mutex m_lock;
    std::set<DWORD> m_threads;
    std::atomic<bool> m_ready = false;
    std::atomic<bool> m_stop = false;
    std::thread m_depths;
    std::thread m_space;
};

// With the host's stack for each of its record threads, a search among these printers took hundreds of megabytes more
// than an empty one, several times the bound below for each thread. Wine reserves at least 1 MiB for any stack, and
// more of its own for each thread, so each of the library's threads takes about 3 MiB here however small a stack it
// asks for: 101,376 KiB for the 31 threads more that the search among the printers had.
TEST(LargeStackHost, ASearchAmongLatePrintersTakesLittleAddressSpaceForEachOfItsThreads) {
    constexpr int kPrinters = 50;
    struct Search {
        size_t growth = 0;
        size_t threads = 0;
        size_t deepest = 0;
        size_t listed = 0;
    };
    const auto search = [](decltype(GetConnectedNWDevices)* getConnectedNWDevices = GetConnectedNWDevices) {
        Search seen;
        e2e::Block list;
        {
            const Watch watch;
            EXPECT_EQ(getConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
            seen = {watch.MostGrowth(), watch.Threads(), watch.Deepest()};
        }
        seen.listed = list.Each("ipaddress").size();
        return seen;
    };
    const Search empty = search();
    EXPECT_EQ(empty.listed, 0u);
    // The first search of the process starts the library's threads that outlive it, the SMB client's among them.
    EXPECT_LT(empty.growth, kHostStack) << "a thread of the library's took the host's stack";

    // Each record asks its printer for the extended identifier that the device identifier announces, on a thread of
    // the search's: discovery brings the rest.
    std::vector<lab::PrinterDescription> descriptions;
    for (int index = 0; index < kPrinters; ++index) {
        descriptions.push_back(
            {.host = 10 + index, .deviceId = "MFG:Quorvel;MDL:X1;CMD:PCL,EXT;", .hasIPv6 = false, .answerDelayMs = 50});
    }
    const auto printers = lab::Printer::StartAll(descriptions);
    const Search full = search();
    EXPECT_EQ(full.listed, static_cast<size_t>(kPrinters));
    std::printf(
        "address space taken: %zu KiB by the empty search, %zu KiB among the printers with %zu threads more; "
        "deepest stack of a library thread %zu bytes\n",
        empty.growth >> 10, full.growth >> 10, full.threads - empty.threads, full.deepest);
    ASSERT_GT(full.threads, empty.threads);
    EXPECT_LT((full.growth - std::min(full.growth, empty.growth)) / (full.threads - empty.threads), kHostStack / 8);
    EXPECT_LT(full.deepest, kLibraryStack / 4);

    // Logging at its most adds its own calls under the queries.
    const e2e::LibraryCopy library;
    const std::filesystem::path log = library.Folder() / L"search.log";
    e2e::WriteBytes(library.Folder() / L"WinDebugAndFile.cfg",
                    "log4cplus.rootLogger=TRACE, file\r\n"
                    "log4cplus.appender.file=log4cplus::FileAppender\r\n"
                    "log4cplus.appender.file.File=" +
                        platform::Encode(log.wstring(), CP_UTF8) +
                        "\r\n"
                        "log4cplus.appender.file.layout=log4cplus::PatternLayout\r\n"
                        "log4cplus.appender.file.layout.ConversionPattern=%D %t %c %p %m%n\r\n");
    const Search logged = search(library.Export<decltype(GetConnectedNWDevices)>("GetConnectedNWDevices"));
    std::printf("deepest stack of a library thread that logs %zu bytes\n", logged.deepest);
    EXPECT_EQ(logged.listed, static_cast<size_t>(kPrinters));
    EXPECT_GT(std::filesystem::file_size(log), 0u);
    EXPECT_LT(logged.deepest, kLibraryStack / 4);
}

// The saved list's refresh runs nothing of the host's on its worker, which so takes no stack of the host's size.
TEST(LargeStackHost, ARefreshOfTheSavedListTakesNoStackOfTheHostsSize) {
    // Late, so that the refresh lasts long enough to be seen, and saved without the MAC address that it then asks for.
    const lab::Printer printer({.host = 10, .answerDelayMs = 100});
    const std::filesystem::path file = e2e::SavedListPath(L"Refreshed");
    e2e::WriteBytes(
        file, "<devicelist><device><ipaddress>198.18.0.10</ipaddress><iotype>Network</iotype></device></devicelist>");
    const Watch watch;
    ASSERT_EQ(RefreshDeviceList(L"App", L"<option><appname>Refreshed</appname></option>"), SCOUTWIN_OK);
    ASSERT_GT(watch.Threads(), 0u);
    EXPECT_LT(watch.LargestStack(), kHostStack) << "its worker took the host's stack";
    EXPECT_THAT(e2e::ReadDocument(file).Each("device", "macaddress"), testing::ElementsAre("00005E00530A"));
}

// The reports of the address queries below, each as "code status ip mac", by the asked MAC address, with the stack that
// each callback's thread has reserved.
struct QueryReports {
    std::mutex lock;
    std::map<std::string, std::vector<std::string>> byMac;
    std::set<size_t> callbackStacks;
    size_t count = 0;
};

QueryReports& Reports() {
    static QueryReports reports;
    return reports;
}

std::string TakeText(HGLOBAL* block) {
    e2e::Block taken;
    *taken.Variable() = *block;
    return taken.IsNull() ? "NULL" : platform::Encode(taken.Text(), CP_UTF8);
}

void CALLBACK TakeReport(int* code, int* status, HGLOBAL* ip, HGLOBAL* mac) {
    const std::string macText = TakeText(mac);
    const std::string report =
        std::to_string(*code) + ' ' + std::to_string(*status) + ' ' + TakeText(ip) + ' ' + macText;
    QueryReports& reports = Reports();
    const std::lock_guard lock(reports.lock);
    reports.byMac[macText].push_back(report);
    reports.callbackStacks.insert(OwnStackReserve());
    ++reports.count;
}

// The threads of the process at most, while it lives.
class ThreadPeak {
public:
    ThreadPeak()
        : m_most(lab::CountThreads()), m_sampler([this] {
              while (!m_stop) {
                  m_most = std::max(m_most.load(), lab::CountThreads());
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~ThreadPeak() {
        m_stop = true;
        m_sampler.join();
    }
    ThreadPeak(const ThreadPeak&) = delete;
    ThreadPeak& operator=(const ThreadPeak&) = delete;

    int Most() const { return m_most; }

private:
    std::atomic<int> m_most;
    std::atomic<bool> m_stop = false;
    std::thread m_sampler;
};

// A port monitor that asks for its hundred ports at start-up while the printers don't answer: the queries take at most
// the bound of workers and reporters at once, the address's time-outs in a few rounds, and the network search that
// they all fall through to is one, which an agent that hears each broadcast and answers none counts. Each is reported
// once, by a callback with the stack that the host's program asks for.
TEST(LargeStackHost, AHundredQueriesOfPrintersThatDontAnswerTakeTheBoundOfThreadsAndOneSearch) {
    constexpr int kQueries = 100;
    constexpr int kMostWorkers = 32;
    constexpr int kMostReporters = 4;
    constexpr int kOtherThreads = 4;  // The system's, which come and go
    const auto printers = lab::Printer::StartAll({{.host = 50, .script = "silent"}, {.host = 51, .script = "silent"}});
    const lab::Printer& listener = printers[0];
    const wchar_t* const asked = L"198.18.0.51";
    const auto mac = [](int index) {
        char text[16];
        std::snprintf(text, sizeof text, "00005E00F0%02X", index);
        return std::string(text);
    };

    // One alone, which also starts the library's threads that outlive the first search of the process.
    DWORD start = GetTickCount();
    const std::wstring aloneMac = platform::Decode(mac(200), CP_UTF8);
    ASSERT_EQ(QueryDeviceAddressSync(asked, aloneMac.c_str(), TakeReport, L"App", L"Silent"), SCOUTWIN_OK);
    const size_t broadcastsOfOneSearch = listener.SnmpRequests().size();
    ASSERT_GT(broadcastsOfOneSearch, 0u);
    std::printf("a query alone took %lu ms\n", GetTickCount() - start);

    start = GetTickCount();
    {
        const Watch watch;
        const ThreadPeak peak;
        const int before = lab::CountThreads();
        for (int index = 1; index <= kQueries; ++index) {
            const std::wstring wide = platform::Decode(mac(index), CP_UTF8);
            ASSERT_EQ(QueryDeviceAddress(asked, wide.c_str(), TakeReport, L"App", L"Silent"), SCOUTWIN_OK);
        }
        EXPECT_TRUE(lab::Eventually(
            [] {
                const std::lock_guard lock(Reports().lock);
                return Reports().count >= kQueries + 1;
            },
            std::chrono::minutes(5)));
        std::printf("%d queries reported after %lu ms, with at most %d threads more at once\n", kQueries,
                    GetTickCount() - start, peak.Most() - before);
        EXPECT_LE(peak.Most() - before, kMostWorkers + kMostReporters + kOtherThreads);
        // Wine reserves a few megabytes for each thread, however small a stack it asks for.
        std::printf("address space taken meanwhile: %zu KiB\n", watch.MostGrowth() >> 10);
    }
    EXPECT_EQ(listener.SnmpRequests().size() - broadcastsOfOneSearch, broadcastsOfOneSearch) << "not one search";
    const std::lock_guard lock(Reports().lock);
    for (int index = 1; index <= kQueries; ++index) {
        EXPECT_THAT(Reports().byMac[mac(index)], testing::ElementsAre("1 2 198.18.0.51 " + mac(index)));
    }
    EXPECT_THAT(Reports().callbackStacks, testing::ElementsAre(kHostStack));
}

}  // namespace
