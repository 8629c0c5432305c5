#include "lab/AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// A countdown's value while no allocation is to fail.
constexpr long kNoFailure = -1;
// A smallest refused size's value while no block is refused.
constexpr size_t kNoneRefused = 0;

// How many allocations of this thread are still to succeed.
thread_local long t_beforeFailure = kNoFailure;
thread_local bool t_failed = false;
// How many threads count down. Until one does, an allocation leaves thread-local storage alone: this toolchain emulates
// it, and a thread's first use of it allocates and registers a clean-up, which the other ways to fail have no need of.
std::atomic<int> g_threadsCounting = 0;

std::atomic<long> g_beforeProcessFailure = kNoFailure;

std::atomic<size_t> g_smallestRefused = kNoneRefused;
std::atomic<bool> g_refused = false;

bool ThreadFails() {
    if (g_threadsCounting.load() == 0 || t_beforeFailure == kNoFailure) {
        return false;
    }
    if (t_beforeFailure == 0) {
        t_beforeFailure = kNoFailure;
        t_failed = true;
        return true;
    }
    --t_beforeFailure;
    return false;
}

// It counts only while it is at 0 or above, so that the allocations after the failure can't take it round to a count.
bool ProcessFails() {
    return g_beforeProcessFailure.load() >= 0 && g_beforeProcessFailure.fetch_sub(1) == 0;
}

bool Refused(size_t size) {
    if (const size_t smallest = g_smallestRefused; smallest != kNoneRefused && size >= smallest) {
        g_refused = true;
        return true;
    }
    return false;
}

void* Allocate(size_t size) {
    if (Refused(size) || ProcessFails() || ThreadFails()) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}

void* operator new[](size_t size) {
    return Allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, size_t /*size*/) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, size_t /*size*/) noexcept {
    std::free(memory);
}

namespace lab {

FailingThreadAllocation::FailingThreadAllocation(size_t skipped) {
    t_failed = false;
    t_beforeFailure = static_cast<long>(skipped);
    ++g_threadsCounting;
}

FailingThreadAllocation::~FailingThreadAllocation() {
    End();
    --g_threadsCounting;
}

bool FailingThreadAllocation::End() {
    t_beforeFailure = kNoFailure;
    return t_failed;
}

FailingProcessAllocation::FailingProcessAllocation(size_t skipped) {
    g_beforeProcessFailure = static_cast<long>(skipped);
}

FailingProcessAllocation::~FailingProcessAllocation() {
    End();
}

bool FailingProcessAllocation::End() {
    if (!m_ended) {
        m_ended = true;
        // Past the failure, the countdown has gone below 0.
        m_failed = g_beforeProcessFailure.exchange(kNoFailure) < 0;
    }
    return m_failed;
}

RefusedBlocks::RefusedBlocks(size_t smallest) {
    g_refused = false;
    g_smallestRefused = smallest;
}

RefusedBlocks::~RefusedBlocks() {
    End();
}

bool RefusedBlocks::End() {
    g_smallestRefused = kNoneRefused;
    return g_refused;
}

}  // namespace lab
