// Chains of small buffers, in which every message is built, sent, received and parsed.
// Like the standard containers, these operations throw std::bad_alloc; the control device answers kNoMemory for it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/Bytes.h"
#include "smbport/platform/Error.h"

namespace smb {

using platform::Bytes;
using platform::ByteView;

constexpr size_t kMbufCapacity = 232;
constexpr size_t kClusterCapacity = 2048;

// A copy length that means "to the end of the chain".
constexpr int MBUF_COPYALL = 1'000'000'000;

struct Mbuf;
using Chain = std::unique_ptr<Mbuf>;

struct Mbuf {
    using Cluster = std::array<uint8_t, kClusterCapacity>;

    Mbuf();
    ~Mbuf();
    Mbuf(const Mbuf&) = delete;
    Mbuf& operator=(const Mbuf&) = delete;

    std::span<uint8_t> Storage() { return cluster ? std::span<uint8_t>(*cluster) : internal; }
    std::span<uint8_t> Data() const { return {data, length}; }

    Chain next;
    Chain nextPacket;
    uint8_t* data = nullptr;
    size_t length = 0;
    bool hasPacketHeader = false;
    // The bytes of the whole chain; kept in the buffer with the packet header.
    size_t packetLength = 0;
    // In place of `internal`; copies of a chain share it.
    std::shared_ptr<Cluster> cluster;
    std::array<uint8_t, kMbufCapacity> internal;
};

Chain smbp_mbuf_alloc_hdr();
Chain smbp_mbuf_alloc();
// Makes a plain buffer first when given none.
void smbp_mbuf_attach_cluster(Chain& buffer);
// Frees the first buffer and answers the rest.
Chain smbp_mbuf_free(Chain buffer);
void smbp_mbuf_freem(Chain chain);
// kInvalid when `next` heads a list of packets; it then stays with the caller.
Error smbp_mbuf_setnext(Mbuf& buffer, Chain&& next);

size_t smbp_mbuf_maxlen(const Mbuf& buffer);
size_t smbp_mbuf_trailingspace(const Mbuf& buffer);
// More than this is worth a cluster.
constexpr size_t smbp_mbuf_small_limit() {
    return 2 * kMbufCapacity;
}

// Trims `count` bytes from the front, or from the back when it is negative.
void smbp_mbuf_adj(Mbuf& chain, int count);

// Null when the range is not within the chain.
Chain mbuf_copym_internal(const Mbuf* chain, int offset, int length);
Error smbp_mbuf_copym(const Mbuf* chain, int offset, int length, Chain& copy);

// Makes the first `count` bytes contiguous. On failure, which is kNoMemory, the chain is freed.
Error smbp_mbuf_pullup(Chain& chain, size_t count);

// Moves the bytes from `offset` on into `tail`. kNoMemory when the chain is shorter.
Error smbp_mbuf_split(Mbuf& chain, size_t offset, Chain& tail);

// Makes room for `count` contiguous bytes in front. On failure the chain is freed.
Error smbp_mbuf_prepend(Chain& chain, size_t count);

// An empty buffer of the kind that suits `wanted` more bytes.
Chain AllocateBufferFor(size_t wanted);
Mbuf& LastBuffer(Mbuf& chain);
size_t ChainLength(const Mbuf* chain);
Bytes Flatten(const Mbuf* chain);

}  // namespace smb
