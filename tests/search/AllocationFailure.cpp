#include "search/AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {

// How many allocations of this thread are still to succeed; negative when none is to fail.
thread_local long t_beforeFailure = -1;
thread_local bool t_failed = false;

void* Allocate(size_t size) {
    if (t_beforeFailure == 0) {
        t_beforeFailure = -1;
        t_failed = true;
        throw std::bad_alloc();
    }
    if (t_beforeFailure > 0) {
        --t_beforeFailure;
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

namespace search {

FailingAllocation::FailingAllocation(size_t skipped) {
    t_failed = false;
    t_beforeFailure = static_cast<long>(skipped);
}

FailingAllocation::~FailingAllocation() {
    t_beforeFailure = -1;
}

bool FailingAllocation::Failed() const {
    return t_failed;
}

}  // namespace search
