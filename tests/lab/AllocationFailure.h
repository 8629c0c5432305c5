// Lets a test make allocations fail, to see what a failure at that point leaves behind. A program that links the
// library has global allocation functions of its own, which allocate as usual unless one of these asks otherwise; one
// of them at a time.
#pragma once

#include <cstddef>

namespace lab {

// While it lives, the allocation `skipped` + 1 from now on this thread throws std::bad_alloc; those of other threads
// never do.
class FailingThreadAllocation {
public:
    explicit FailingThreadAllocation(size_t skipped = 0);
    FailingThreadAllocation(const FailingThreadAllocation&) = delete;
    FailingThreadAllocation& operator=(const FailingThreadAllocation&) = delete;
    ~FailingThreadAllocation();

    // Lets every later allocation succeed, and says whether the failure came.
    bool End();
};

// While it lives, the allocation `skipped` + 1 from now in the whole process throws std::bad_alloc, on whichever thread
// it falls.
class FailingProcessAllocation {
public:
    explicit FailingProcessAllocation(size_t skipped = 0);
    FailingProcessAllocation(const FailingProcessAllocation&) = delete;
    FailingProcessAllocation& operator=(const FailingProcessAllocation&) = delete;
    ~FailingProcessAllocation();

    // Lets every later allocation succeed, and says whether the failure came. Both at once: a thread of the process
    // could otherwise reach the failure between the two.
    bool End();

private:
    bool m_ended = false;
    bool m_failed = false;
};

// While it lives, every block of at least `smallest` bytes, which is above 0, throws std::bad_alloc on any thread.
class RefusedBlocks {
public:
    explicit RefusedBlocks(size_t smallest);
    RefusedBlocks(const RefusedBlocks&) = delete;
    RefusedBlocks& operator=(const RefusedBlocks&) = delete;
    ~RefusedBlocks();

    // Lets every later allocation succeed, and says whether a block was refused.
    bool End();
};

}  // namespace lab
