#include "smbport/platform/Mbuf.h"

#include <algorithm>
#include <utility>

#include "smbport/platform/Debug.h"

namespace smb {
namespace {

// Makes a read of bytes that were never written stand out.
constexpr uint8_t kUnwritten = 0xCC;
constexpr size_t kAlignment = 4;

size_t LeadingSpace(const Mbuf& buffer) {
    return buffer.data - (buffer.cluster ? buffer.cluster->data() : buffer.internal.data());
}

void PlaceAtEnd(Mbuf& buffer, size_t length) {
    buffer.data = buffer.internal.data() + (kMbufCapacity - length) / kAlignment * kAlignment;
    buffer.length = length;
}

// A buffer with `length` of the source's bytes: shared if they are in a cluster, else copied.
Chain CopyPiece(const Mbuf& source, size_t offset, size_t length) {
    Chain piece = smbp_mbuf_alloc();
    if (source.cluster) {
        piece->cluster = source.cluster;
        piece->data = source.data + offset;
        piece->length = length;
    } else {
        PlaceAtEnd(*piece, length);
        std::copy_n(source.data + offset, length, piece->data);
    }
    return piece;
}

void PushFront(Chain& chain) {
    Chain first = smbp_mbuf_alloc();
    first->hasPacketHeader = std::exchange(chain->hasPacketHeader, false);
    first->packetLength = std::exchange(chain->packetLength, 0);
    first->next = std::move(chain);
    chain = std::move(first);
}

void TrimFront(Mbuf& buffer, size_t count) {
    buffer.data += count;
    buffer.length -= count;
}

}  // namespace

Mbuf::Mbuf() {
    internal.fill(kUnwritten);
    data = internal.data();
}

// A loop, because a long chain would overflow the stack if each buffer freed the next.
Mbuf::~Mbuf() {
    while (next) {
        next = std::move(next->next);
    }
    while (nextPacket) {
        nextPacket = std::move(nextPacket->nextPacket);
    }
}

Chain smbp_mbuf_alloc_hdr() {
    Chain buffer = smbp_mbuf_alloc();
    buffer->hasPacketHeader = true;
    return buffer;
}

Chain smbp_mbuf_alloc() {
    return std::make_unique<Mbuf>();
}

void smbp_mbuf_attach_cluster(Chain& buffer) {
    auto cluster = std::make_shared<Mbuf::Cluster>();
    if (!buffer) {
        buffer = smbp_mbuf_alloc();
    }
    buffer->data = cluster->data();
    buffer->cluster = std::move(cluster);
}

Chain smbp_mbuf_free(Chain buffer) {
    return std::move(buffer->next);
}

void smbp_mbuf_freem(Chain chain) {
    chain.reset();
}

Error smbp_mbuf_setnext(Mbuf& buffer, Chain&& next) {
    if (next && next->nextPacket) {
        return kInvalid;
    }
    buffer.next = std::move(next);
    return kOk;
}

size_t smbp_mbuf_maxlen(const Mbuf& buffer) {
    return buffer.cluster ? kClusterCapacity : kMbufCapacity;
}

size_t smbp_mbuf_trailingspace(const Mbuf& buffer) {
    return smbp_mbuf_maxlen(buffer) - LeadingSpace(buffer) - buffer.length;
}

void smbp_mbuf_adj(Mbuf& chain, int count) {
    const size_t total = ChainLength(&chain);
    const size_t trimmed = std::min<uint64_t>(total, count < 0 ? -static_cast<int64_t>(count) : count);
    // From the front this counts what is still to go, from the back what is still to keep.
    size_t left = count < 0 ? total - trimmed : trimmed;
    for (Mbuf* buffer = &chain; buffer != nullptr; buffer = buffer->next.get()) {
        const size_t step = std::min(left, buffer->length);
        if (count < 0) {
            buffer->length = step;
        } else {
            TrimFront(*buffer, step);
        }
        left -= step;
    }
    if (chain.hasPacketHeader) {
        chain.packetLength = total - trimmed;
    }
}

Chain mbuf_copym_internal(const Mbuf* chain, int offset, int length) {
    if (offset < 0 || length < 0) {
        DebugPrint("mbuf_copym_internal: invalid offset %d or len %d\n", offset, length);
        return nullptr;
    }
    Chain copy;
    Chain* end = &copy;
    size_t skip = offset;
    size_t left = length;
    for (const Mbuf* buffer = chain; buffer != nullptr && (left > 0 || skip > 0); buffer = buffer->next.get()) {
        const size_t skipped = std::min(skip, buffer->length);
        const size_t taken = std::min(left, buffer->length - skipped);
        if (taken > 0) {
            *end = CopyPiece(*buffer, skipped, taken);
            end = &(*end)->next;
        }
        skip -= skipped;
        left -= taken;
    }
    if (chain == nullptr || skip > 0 || (left > 0 && length != MBUF_COPYALL)) {
        DebugPrint("mbuf_copym_internal: invalid mbuf chain\n");
        return nullptr;
    }
    if (!copy) {
        copy = smbp_mbuf_alloc();
    }
    if (offset == 0 && chain->hasPacketHeader) {
        copy->hasPacketHeader = true;
        copy->packetLength = length - left;
    }
    return copy;
}

Error smbp_mbuf_copym(const Mbuf* chain, int offset, int length, Chain& copy) {
    copy = mbuf_copym_internal(chain, offset, length);
    return copy ? kOk : kNoMemory;
}

Error smbp_mbuf_pullup(Chain& chain, size_t count) {
    if (count > kMbufCapacity || ChainLength(chain.get()) < count) {
        chain.reset();
        return kNoMemory;
    }
    if (chain->cluster || LeadingSpace(*chain) + count > kMbufCapacity) {
        PushFront(chain);
    }
    while (chain->length < count) {
        Mbuf& source = *chain->next;
        const size_t moved = std::min(count - chain->length, source.length);
        std::copy_n(source.data, moved, chain->data + chain->length);
        chain->length += moved;
        TrimFront(source, moved);
        if (source.length == 0) {
            chain->next = smbp_mbuf_free(std::move(chain->next));
        }
    }
    return kOk;
}

Error smbp_mbuf_split(Mbuf& chain, size_t offset, Chain& tail) {
    Mbuf* cut = &chain;
    size_t within = offset;
    while (cut != nullptr && within > cut->length) {
        within -= cut->length;
        cut = cut->next.get();
    }
    if (cut == nullptr) {
        return kNoMemory;
    }
    if (within == cut->length && cut->next) {
        tail = std::move(cut->next);
    } else {
        tail = CopyPiece(*cut, within, cut->length - within);
        tail->next = std::move(cut->next);
        cut->length = within;
    }
    if (chain.hasPacketHeader) {
        tail->hasPacketHeader = true;
        tail->packetLength = ChainLength(tail.get());
        chain.packetLength = offset;
    }
    return kOk;
}

Error smbp_mbuf_prepend(Chain& chain, size_t count) {
    // The room in a shared cluster may be another chain's data.
    if (LeadingSpace(*chain) >= count && chain->cluster.use_count() <= 1) {
        chain->data -= count;
        chain->length += count;
    } else if (count <= kMbufCapacity) {
        PushFront(chain);
        PlaceAtEnd(*chain, count);
    } else {
        chain.reset();
        return kNoMemory;
    }
    if (chain->hasPacketHeader) {
        chain->packetLength += count;
    }
    return kOk;
}

Chain AllocateBufferFor(size_t wanted) {
    Chain buffer = smbp_mbuf_alloc();
    if (wanted > smbp_mbuf_small_limit()) {
        smbp_mbuf_attach_cluster(buffer);
    }
    return buffer;
}

Mbuf& LastBuffer(Mbuf& chain) {
    Mbuf* last = &chain;
    while (last->next) {
        last = last->next.get();
    }
    return *last;
}

size_t ChainLength(const Mbuf* chain) {
    size_t length = 0;
    for (; chain != nullptr; chain = chain->next.get()) {
        length += chain->length;
    }
    return length;
}

Bytes Flatten(const Mbuf* chain) {
    Bytes bytes;
    bytes.reserve(ChainLength(chain));
    for (; chain != nullptr; chain = chain->next.get()) {
        bytes.insert(bytes.end(), chain->data, chain->data + chain->length);
    }
    return bytes;
}

}  // namespace smb
