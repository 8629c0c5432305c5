// The replies of a USB printer to bulk commands, and the library's own reading of a chunked document through a
// stand-in for the control pipe that the input drives: the size reply, what each chunk brings, failed requests, and the
// deadline. Whatever the device sends, nothing is taken past the library's bound on the data of one item, a document
// is made of what its chunks brought up to the length it announced, and nothing is asked once the deadline has passed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "deviceiolib/USB/UsbReplies.h"
#include "platform/Bytes.h"

namespace {

using deviceiolib::DocumentEnd;

constexpr size_t kChunk = 255;
constexpr size_t kSizeReply = 8;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Takes the input's bytes in order; a length is one byte, and a piece at most what is left.
class Input {
public:
    explicit Input(platform::ByteView bytes) : m_bytes(bytes) {}

    size_t Length() { return m_bytes.empty() ? 0 : Bytes(1)[0]; }

    platform::ByteView Bytes(size_t count) {
        const platform::ByteView piece = m_bytes.first(std::min(count, m_bytes.size()));
        m_bytes = m_bytes.subspan(piece.size());
        return piece;
    }

private:
    platform::ByteView m_bytes;
};

void ReadBulkReply(Input& input) {
    // A command's length is 4 to 256, and its header as long.
    const size_t commandLength = input.Length() + 1;
    const auto length = deviceiolib::AnnouncedDataLength(input.Bytes(input.Length() + 1), commandLength);
    if (!length || !deviceiolib::IsWithinDataBound(*length)) {
        return;
    }
    const platform::ByteView data = input.Bytes(std::min<size_t>(*length, input.Length()));
    const platform::Bytes text = deviceiolib::BulkDataForHost({data.begin(), data.end()}, true);
    Require(text.size() <= data.size() && std::find(text.begin(), text.end(), 0) == text.end());
    const platform::Bytes bytes = deviceiolib::BulkDataForHost({data.begin(), data.end()}, false);
    Require(bytes.size() == data.size() + 1 && bytes.back() == 0);
}

// A printer's control pipe as the input makes it answer, keeping what the document should be made of.
class Pipe final : public deviceiolib::DocumentChannel {
public:
    explicit Pipe(Input& input) : m_input(input), m_deadlineAfter(input.Length()) {
        if (m_deadlineAfter == UINT8_MAX) {
            m_deadlineAfter = SIZE_MAX;
        }
    }

    std::optional<platform::Bytes> Ask(uint16_t valueAndIndex, uint16_t length) override {
        Require(!Late());
        // The size first, then the chunks in order.
        Require(valueAndIndex == m_asked && length == (m_asked == 0 ? kSizeReply : kChunk));
        ++m_asked;
        const size_t sent = m_input.Length();
        if (sent == 0) {
            m_failedWanted = m_failedWanted || Wanted(valueAndIndex) > 0;
            return std::nullopt;
        }
        // A length byte can't say 255, so its top value asks for a whole reply.
        const platform::ByteView reply = m_input.Bytes(sent == UINT8_MAX ? length : std::min<size_t>(sent - 1, length));
        if (valueAndIndex == 0) {
            m_announced = reply.size() == kSizeReply ? platform::LoadBigEndian<uint32_t>(&reply[2]) : 0;
        } else {
            m_expected.insert(m_expected.end(), reply.begin(),
                              reply.begin() + std::min(reply.size(), Wanted(valueAndIndex)));
            m_allWhole = m_allWhole && reply.size() >= Wanted(valueAndIndex);
        }
        return platform::Bytes(reply.begin(), reply.end());
    }

    // Time passes with each chunk.
    bool IsPastDeadline() const override { return Late(); }

    uint64_t Announced() const { return m_announced; }
    size_t Asked() const { return m_asked; }
    bool Late() const { return m_asked > 1 && m_asked - 1 > m_deadlineAfter; }
    bool FailedWanted() const { return m_failedWanted; }
    bool AllWhole() const { return m_allWhole; }
    const platform::Bytes& Expected() const { return m_expected; }

private:
    // The bytes of chunk `number` that belong to a document of the announced length.
    size_t Wanted(size_t number) const {
        const uint64_t before = kChunk * (number - 1);
        return number == 0 || before >= m_announced ? 0 : std::min<uint64_t>(kChunk, m_announced - before);
    }

    Input& m_input;
    size_t m_deadlineAfter;
    size_t m_asked = 0;
    bool m_failedWanted = false;
    bool m_allWhole = true;
    uint64_t m_announced = 0;
    platform::Bytes m_expected;
};

void ReadDocument(Input& input) {
    Pipe pipe(input);
    const deviceiolib::DocumentOutcome document = deviceiolib::ReadChunkedDocument(pipe);
    if (document.end == DocumentEnd::BadReply) {
        Require(pipe.Asked() == 1);  // Refused before a chunk is asked for
        return;
    }
    Require(!pipe.Late() || document.end == DocumentEnd::Unreachable);
    Require(!pipe.FailedWanted() || document.end == DocumentEnd::Unreachable);
    if (document.end != DocumentEnd::Whole) {
        Require(document.bytes.empty());
        return;
    }
    Require(deviceiolib::IsWithinDataBound(pipe.Announced()));
    Require(pipe.Asked() == 1 + pipe.Announced() / kChunk + 1);
    Require(document.bytes == pipe.Expected());
    Require(document.bytes.size() <= pipe.Announced());
    Require(!pipe.AllWhole() || document.bytes.size() == pipe.Announced());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input({data, size});
    ReadBulkReply(input);
    ReadDocument(input);
    return 0;
}
