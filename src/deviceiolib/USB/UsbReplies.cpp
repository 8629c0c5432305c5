#include "deviceiolib/USB/UsbReplies.h"

#include <algorithm>
#include <limits>

namespace deviceiolib {
namespace {

constexpr size_t kLengthWord = sizeof(uint32_t);
constexpr size_t kSizeOffset = 2;

static_assert(kLongestDeviceData / ChunkedDocument::kChunkLength + 1 <= std::numeric_limits<uint16_t>::max(),
              "every chunk of the longest document has a number of 16 bits");

}  // namespace

std::optional<uint32_t> AnnouncedDataLength(platform::ByteView header, size_t commandLength) {
    if (commandLength < kLengthWord || header.size() != commandLength) {
        return std::nullopt;
    }
    return platform::LoadBigEndian<uint32_t>(&header[commandLength - kLengthWord]);
}

platform::Bytes BulkDataForHost(platform::Bytes received, bool asText) {
    // Hosts count on a terminator within the length of bytes, and on none within that of a text.
    received.resize(asText ? platform::UpToFirstZero(received).size() : received.size() + 1);
    return received;
}

std::optional<ChunkedDocument> ChunkedDocument::FromSizeReply(platform::ByteView reply) {
    if (reply.size() != kSizeReplyLength) {
        return std::nullopt;
    }
    const auto length = platform::LoadBigEndian<uint32_t>(&reply[kSizeOffset]);
    return IsWithinDataBound(length) ? std::optional(ChunkedDocument(length)) : std::nullopt;
}

uint16_t ChunkedDocument::ChunkCount() const {
    return static_cast<uint16_t>(m_length / kChunkLength + 1);
}

size_t ChunkedDocument::Wanted(uint16_t number) const {
    if (number == 0) {
        return 0;
    }
    const size_t before = size_t{kChunkLength} * (number - 1u);
    return before >= m_length ? 0 : std::min<size_t>(kChunkLength, m_length - before);
}

void ChunkedDocument::Add(uint16_t number, platform::ByteView chunk) {
    const size_t taken = std::min(Wanted(number), chunk.size());
    m_bytes.insert(m_bytes.end(), chunk.begin(), chunk.begin() + taken);
}

DocumentOutcome ReadChunkedDocument(DocumentChannel& channel) {
    const auto sizeReply = channel.Ask(0, ChunkedDocument::kSizeReplyLength);
    if (!sizeReply) {
        return {.end = DocumentEnd::Unreachable};
    }
    auto document = ChunkedDocument::FromSizeReply(*sizeReply);
    if (!document) {
        return {.end = DocumentEnd::BadReply};
    }
    for (uint16_t number = 1; number <= document->ChunkCount(); ++number) {
        if (const auto chunk = channel.Ask(number, ChunkedDocument::kChunkLength)) {
            document->Add(number, *chunk);
        } else if (document->Wanted(number) > 0) {
            return {.end = DocumentEnd::Unreachable};
        }
        // Each request waits up to the time-out, and there may be tens of thousands of them.
        if (channel.IsPastDeadline()) {
            return {.end = DocumentEnd::Unreachable};
        }
    }
    return {.end = DocumentEnd::Whole, .bytes = document->TakeBytes()};
}

}  // namespace deviceiolib
