// Lets a test make an allocation of its own thread fail, to see what a failure at that point leaves behind. The program
// that links it has its own global allocation functions, which allocate as usual unless a test asks otherwise.
#pragma once

#include <cstddef>

namespace search {

// While it lives, the allocation `skipped` + 1 from now on this thread throws std::bad_alloc; those of other threads
// never do.
class FailingAllocation {
public:
    explicit FailingAllocation(size_t skipped = 0);
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
    ~FailingAllocation();

    // Whether the failure has come.
    bool Failed() const;
};

}  // namespace search
