// What a USB printer's replies say, read apart from the transfers that bring them, and held to the library's bound on
// the data of one item.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "deviceiolib/DeviceLimits.h"
#include "platform/Bytes.h"

namespace deviceiolib {

// A bulk command is answered by a header of the command's own length, whose last four bytes are the length of the data
// that follows, high byte first. Nothing unless the header arrived whole.
std::optional<uint32_t> AnnouncedDataLength(platform::ByteView header, size_t commandLength);

// Data announced past this is a bad reply, refused before anything is read or allocated for it.
constexpr bool IsWithinDataBound(uint64_t length) {
    return length <= kLongestDeviceData;
}

// The pass-through hands out bytes with one zero after them, or a text up to its first zero.
platform::Bytes BulkDataForHost(platform::Bytes received, bool asText);

// A document that comes in chunks of control requests: a size reply first, then chunk k for k = 1, 2, ...
class ChunkedDocument {
public:
    static constexpr uint16_t kSizeReplyLength = 8;
    static constexpr uint16_t kChunkLength = 255;

    // Nothing for a size reply of another length, or one that announces more than the library keeps.
    static std::optional<ChunkedDocument> FromSizeReply(platform::ByteView reply);

    // As the size reply announced it.
    uint32_t Length() const { return m_length; }

    // The chunks to ask for. A full last chunk is followed by one more request, which devices need not answer.
    uint16_t ChunkCount() const;

    // The bytes of chunk `number` that belong to the document: 0 for the request after a full last chunk.
    size_t Wanted(uint16_t number) const;

    // Takes the chunks in order, each up to what it is wanted for.
    void Add(uint16_t number, platform::ByteView chunk);

    platform::Bytes TakeBytes() { return std::move(m_bytes); }

private:
    explicit ChunkedDocument(uint32_t length) : m_length(length) {}

    uint32_t m_length;
    platform::Bytes m_bytes;
};

// The vendor requests of one document to a printer: its control pipe in the library, a stand-in in the fuzzer.
class DocumentChannel {
public:
    virtual ~DocumentChannel() = default;

    // The bytes that the device sent for the request with this value and index, at most `length` of them; nothing
    // when the request failed.
    virtual std::optional<platform::Bytes> Ask(uint16_t valueAndIndex, uint16_t length) = 0;

    virtual bool IsPastDeadline() const = 0;
};

enum class DocumentEnd {
    Whole,
    Unreachable,  // The size request failed, a chunk that the document needs failed, or the deadline passed
    BadReply,     // A size reply of another length, or one past the bound
};

struct DocumentOutcome {
    DocumentEnd end = DocumentEnd::Unreachable;
    platform::Bytes bytes;  // The chunks as taken, only when whole
};

// The size, then each chunk in turn. The request after a full last chunk may fail, since devices need not answer it.
DocumentOutcome ReadChunkedDocument(DocumentChannel& channel);

}  // namespace deviceiolib
