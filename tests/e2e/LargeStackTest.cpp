// A host whose program asks for a large stack for every thread, as some do for their own deep recursion. The library's
// own threads reserve a small one of theirs instead.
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
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "e2e/support/Block.h"
#include "e2e/support/LibraryCopy.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"
#include "lab/ProcessCounters.h"
#include "platform/Handle.h"
#include "platform/Text.h"

namespace {

// What CMakeLists.txt links this program with.
constexpr size_t kHostStack = 32 << 20;
// What scoutwin.h says that each of the library's own threads reserves.
constexpr size_t kLibraryStack = 256 << 10;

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

// How far down a thread's stack has been written: a stack starts as zeros, which its thread overwrites as it goes
// deeper. A frame that is reserved but never written is not seen, so the figure is a floor.
size_t WrittenDepth(DWORD threadId) {
    struct BasicInformation {
        NTSTATUS exitStatus;
        std::byte* teb;
        CLIENT_ID client;
        KAFFINITY affinity;
        LONG priority;
        LONG basePriority;
    };
    constexpr auto kBasicInformation = static_cast<THREADINFOCLASS>(0);
    constexpr size_t kDeallocationStackOffset = 0xE0C;  // In a 32-bit thread's environment block
    const platform::Handle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId));
    BasicInformation information{};
    NT_TIB tib{};
    std::byte* bottom = nullptr;
    const HANDLE self = GetCurrentProcess();
    if (!thread ||
        NtQueryInformationThread(thread.Get(), kBasicInformation, &information, sizeof information, nullptr) != 0 ||
        !ReadProcessMemory(self, information.teb, &tib, sizeof tib, nullptr) ||
        !ReadProcessMemory(self, information.teb + kDeallocationStackOffset, &bottom, sizeof bottom, nullptr)) {
        return 0;
    }
    const auto* top = static_cast<const std::byte*>(tib.StackBase);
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
    size_t Threads() const { return NewThreads().size(); }

private:
    std::set<DWORD> NewThreads() const {
        const std::lock_guard lock(m_lock);
        return m_threads;
    }

    std::atomic<size_t> m_start = 0;
    std::atomic<size_t> m_most = 0;
    std::atomic<size_t> m_deepest = 0;
    mutable std::mutex m_lock;
    std::set<DWORD> m_threads;
    std::atomic<bool> m_ready = false;
    std::atomic<bool> m_stop = false;
    std::thread m_depths;
    std::thread m_space;
};

// With the host's stack for each of its record threads, a search among these printers took hundreds of megabytes more
// than an empty one, several times the bound below for each thread. Wine reserves at least 1 MiB for any stack, so each
// of the library's threads takes one or two megabytes here, however small a stack it asks for.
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

    std::vector<lab::PrinterDescription> descriptions;
    for (int index = 0; index < kPrinters; ++index) {
        descriptions.push_back({.host = 10 + index, .hasIPv6 = false, .answerDelayMs = 50});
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

}  // namespace
