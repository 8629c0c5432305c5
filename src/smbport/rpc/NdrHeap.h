// The memory of unmarshalled referents and queued items: zero-filled blocks that live as long as the heap.
#pragma once

#include <cstddef>
#include <forward_list>
#include <memory>
#include <mutex>

namespace rpc {

class NdrHeap {
public:
    // Null for no bytes, and when memory has run out.
    std::byte* Allocate(size_t size);

    size_t Total() const;

private:
    mutable std::mutex m_lock;
    std::forward_list<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_total = 0;
};

}  // namespace rpc
