#include "smbport/rpc/NdrStream.h"

#include <algorithm>

#include "smbport/rpc/NdrTrace.h"

namespace rpc {
namespace {

constexpr uint32_t kGrowthStep = 4096;
constexpr uint32_t kBufferLimit = 64 * 1024 * 1024;
constexpr size_t kErrorDumpSize = 16;

}  // namespace

NdrStream::NdrStream(Operation operation, Direction direction, NdrHeap* heap, platform::ByteView data)
    : m_operation(operation), m_direction(direction), m_heap(heap), m_buffer(data.begin(), data.end()) {}

NdrStream::~NdrStream() {
    NdrStream::Trace("destruct", nullptr);
}

bool NdrStream::Fail(NdrError error, const Reference* reference, int line) {
    m_error = error;
    m_errorReference = static_cast<uint16_t>(line);
    ReportError(reference);
    return false;
}

bool NdrStream::CheckOperation(const Reference& reference) {
    return m_operation == Operation::Marshal || m_operation == Operation::Unmarshal ||
           Fail(NdrError::InvalidOperation, &reference);
}

bool NdrStream::Reserve(Reference& reference, uint64_t size) {
    if (!CheckOperation(reference)) {
        return false;
    }
    const uint64_t wanted = scanOffset + size;
    if (wanted > m_buffer.size()) {
        if (!IsMarshalling()) {
            return Fail(NdrError::BeyondData, &reference);
        }
        if (!Grow(wanted, reference)) {
            return Fail(NdrError::GrowFailed, &reference);
        }
    }
    reference.endOffset = static_cast<uint32_t>(wanted);
    if (wanted > m_highWater && IsMarshalling()) {
        // Bytes that belong to no member must not carry an earlier pass's data to the peer.
        std::fill(m_buffer.begin() + m_highWater, m_buffer.begin() + reference.endOffset, 0);
    }
    m_highWater = std::max(m_highWater, reference.endOffset);
    return true;
}

bool NdrStream::Transfer(const Reference& reference, std::span<std::byte> value, uint32_t distance) {
    const uint32_t offset = reference.wireOffset + distance;
    return CheckOperation(reference) && (IsMarshalling() ? Put(offset, value, options.swap, reference)
                                                         : Get(offset, value, options.swap, reference));
}

std::byte* NdrStream::Allocate(size_t size, const Reference&) {
    return m_heap != nullptr ? m_heap->Allocate(size) : nullptr;
}

bool NdrStream::Free(std::byte*, const Reference&) {
    return true;
}

bool NdrStream::Grow(uint64_t wanted, const Reference& reference) {
    Trace(TraceMessage("grow %d", static_cast<int>(wanted)), &reference);
    if (wanted <= m_buffer.size()) {
        return true;
    }
    const uint64_t size = (wanted + kGrowthStep) / kGrowthStep * kGrowthStep;
    if (size >= kBufferLimit) {
        return false;
    }
    try {
        m_buffer.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool NdrStream::Pad(uint32_t offset, uint32_t size, const Reference& reference) {
    Trace(TraceMessage("pad %d@%-3d", static_cast<int>(size), static_cast<int>(offset)), &reference);
    const std::span<std::byte> target = Range(offset, size);
    std::fill(target.begin(), target.end(), std::byte{0});
    return target.size() == size;
}

bool NdrStream::Get(uint32_t offset, std::span<std::byte> value, bool swap, const Reference& reference) {
    const std::span<std::byte> source = Range(offset, value.size());
    if (source.size() != value.size()) {
        return Fail(NdrError::BeyondData, &reference);
    }
    TraceTransfer("get", offset, value.size(), swap, reference);
    std::copy(source.begin(), source.end(), value.begin());
    if (swap) {
        std::reverse(value.begin(), value.end());
    }
    return true;
}

bool NdrStream::Put(uint32_t offset, std::span<const std::byte> value, bool, const Reference& reference) {
    const std::span<std::byte> target = Range(offset, value.size());
    if (target.size() != value.size()) {
        return Fail(NdrError::BeyondData, &reference);
    }
    std::copy(value.begin(), value.end(), target.begin());
    TraceTransfer("put", offset, value.size(), false, reference);
    return true;
}

void NdrStream::Trace(std::string_view text, const Reference* reference) {
    if (options.traceSink) {
        options.traceSink(TraceLine(*this, reference, text));
    }
}

void NdrStream::ReportError(const Reference* reference) {
    const uint32_t offset = reference != nullptr ? reference->wireOffset : scanOffset;
    Trace(TraceMessage("ERROR=%d REF=%d OFFSET=%d SIZE=%d/%d", static_cast<int>(m_error), m_errorReference,
                       static_cast<int>(scanOffset), static_cast<int>(m_highWater), static_cast<int>(m_buffer.size())),
          reference);
    Trace("      " + DumpValue(Range(offset, kErrorDumpSize), false), reference);
}

void NdrStream::Reset() {
    Trace("reset", nullptr);
    m_highWater = 0;
    scanOffset = 0;
    queue = {};
}

std::span<std::byte> NdrStream::Range(uint32_t offset, size_t size) {
    const auto rest = std::as_writable_bytes(std::span(m_buffer)).subspan(std::min<size_t>(offset, m_buffer.size()));
    return rest.first(std::min(size, rest.size()));
}

void NdrStream::TraceTransfer(const char* verb, uint32_t offset, size_t size, bool swap, const Reference& reference) {
    if (options.traceSink) {
        Trace(TraceMessage("%s %d@%-3d = %s", verb, static_cast<int>(size), static_cast<int>(offset),
                           DumpValue(Range(offset, size), swap).c_str()),
              &reference);
    }
}

}  // namespace rpc
