#include "smbport/rpc/NdrHeap.h"

namespace rpc {

std::byte* NdrHeap::Allocate(size_t size) {
    if (size == 0) {
        return nullptr;
    }
    const std::scoped_lock lock(m_lock);
    try {
        m_blocks.push_front(std::make_unique<std::byte[]>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_total += size;
    return m_blocks.front().get();
}

size_t NdrHeap::Total() const {
    const std::scoped_lock lock(m_lock);
    return m_total;
}

}  // namespace rpc
