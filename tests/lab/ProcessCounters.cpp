/*
 * Reads this process's handles, private bytes, threads and address space from the system. A test
 * takes one ProcessCounters before its calls and a settled one after them, and Growth puts into
 * words what rose beyond the limits. MemoryPeak covers what happens in between, with a thread that
 * samples the private bytes. The readings of one ProcessCounters are taken one after another, not
 * at a single instant.
 */
#include "lab/ProcessCounters.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Handle.h"

namespace lab {
namespace {

// The handles of this process in the table that the system keeps of all processes' handles.
size_t HandlesInSystemTable() {
    constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
    constexpr auto kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
    struct Entry {
        ULONG ownerPid;
        BYTE objectType;
        BYTE flags;
        USHORT value;
        void* object;
        ULONG access;
    };
    std::vector<std::byte> buffer(1 << 16);
    ULONG needed = 0;
    NTSTATUS status = 0;
    while ((status = NtQuerySystemInformation(kSystemHandleInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed)) == kInfoLengthMismatch) {
        // Doubling guarantees progress even if the reported size is too small, and the loop
        // repeats because the table can grow between two calls. The buffer goes from 64 KiB to at
        // least 128 KiB.
        buffer.resize(std::max<size_t>(2 * buffer.size(), needed));
    }
    if (status != 0) {
        throw std::runtime_error("the system lists no handles");
    }
    const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    // The count takes four bytes, but the entries are aligned for their pointer: they begin at
    // offset 4 in a 32-bit process and at 8 in a 64-bit one.
    const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
    const DWORD self = GetCurrentProcessId();
    return std::count_if(entries, entries + count, [self](const Entry& entry) { return entry.ownerPid == self; });
}

size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX memory{};
    // The size tells the system that this is the extended structure, the one with PrivateUsage.
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                              sizeof memory)) {
        throw std::runtime_error("the process has no memory counters");
    }
    // Windows gives the commit charge in both fields; Wine fills only the older one.
    return memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
}

}  // namespace

ProcessCounters CurrentCounters() {
    ProcessCounters counters;
    DWORD handles = 0;
    // Wine answers 0 here, and keeps the count in the system's table of handles instead.
    counters.handles =
        GetProcessHandleCount(GetCurrentProcess(), &handles) && handles != 0 ? handles : HandlesInSystemTable();
    counters.privateBytes = PrivateBytes();
    counters.threads = CountThreads();
    return counters;
}

ProcessCounters SettledCounters(const ProcessCounters& before) {
    constexpr auto kLongestSettling = std::chrono::seconds(30);
    constexpr auto kInterval = std::chrono::milliseconds(100);
    const auto end = std::chrono::steady_clock::now() + kLongestSettling;
    ProcessCounters now = CurrentCounters();
    // Only threads are waited for. With 5 before and 7 now, it reads again every 100 ms; with 5 or
    // fewer it returns at once. Running out of time is no error, and the last reading is returned.
    while (now.threads > before.threads && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(kInterval);
        now = CurrentCounters();
    }
    return now;
}

// The sampler is declared as the last member, so its thread starts only when the other members are
// ready. The peak starts at m_start and never falls, so MostGrowth can't wrap below zero.
MemoryPeak::MemoryPeak()
    : m_start(PrivateBytes()), m_most(m_start), m_sampler([this] {
          constexpr auto kInterval = std::chrono::milliseconds(5);
          while (!m_stop) {
              const size_t now = PrivateBytes();
              // Only this thread writes the peak once it runs, so a separate load and store lose
              // nothing.
              m_most = std::max<size_t>(m_most, now);
              std::this_thread::sleep_for(kInterval);
          }
      }) {}

MemoryPeak::~MemoryPeak() {
    // The flag must come before the join, or the join would never return. The wait is usually one
    // sampling interval at most.
    m_stop = true;
    m_sampler.join();
}

size_t MemoryPeak::MostGrowth() const {
    return m_most - m_start;
}

size_t ReservedAddressSpace() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    size_t taken = 0;
    const auto* address = static_cast<const std::byte*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region;
    while (address < system.lpMaximumApplicationAddress && VirtualQuery(address, &region, sizeof region) != 0) {
        if (region.State != MEM_FREE) {
            taken += region.RegionSize;
        }
        // Steps to the end of the region, whatever its state, so that each one is counted once.
        address = static_cast<const std::byte*>(region.BaseAddress) + region.RegionSize;
    }
    return taken;
}

int CountThreads() {
    const platform::FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    // Thread32First fails unless the size is set.
    THREADENTRY32 entry = {.dwSize = sizeof(entry)};
    int count = 0;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        // The snapshot holds the threads of the whole system, so those of other processes are
        // passed over.
        count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    }
    return count;
}

// The limits are added to the earlier reading, since subtracting unsigned values would wrap after
// a fall. From 100 handles, 108 is accepted and 109 reported; memory is reported from exactly 1
// MiB of growth. Threads appear only as context for the memory.
std::string Growth(const ProcessCounters& before, const ProcessCounters& after) {
    std::string growth;
    if (after.handles > before.handles + kHandleSlack) {
        growth += "handles from " + std::to_string(before.handles) + " to " + std::to_string(after.handles) + "; ";
    }
    if (after.privateBytes >= before.privateBytes + kMemoryGrowthLimit) {
        growth += "private bytes from " + std::to_string(before.privateBytes) + " to " +
                  std::to_string(after.privateBytes) + " with threads from " + std::to_string(before.threads) + " to " +
                  std::to_string(after.threads) + "; ";
    }
    return growth;
}

}  // namespace lab
