// The replies of a USB printer to bulk commands and to the control requests of a chunked document. Whatever the device
// sends, nothing is taken past the library's bound on the data of one item, and a document holds no more than it
// announced.
#include <algorithm>
#include <cstdlib>

#include "deviceiolib/USB/UsbReplies.h"

namespace {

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

    bool Empty() const { return m_bytes.empty(); }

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

void ReadDocument(Input& input) {
    auto document = deviceiolib::ChunkedDocument::FromSizeReply(input.Bytes(input.Length()));
    if (!document) {
        return;
    }
    Require(deviceiolib::IsWithinDataBound(document->Length()));
    size_t wanted = 0;
    for (uint16_t number = 1; number <= document->ChunkCount(); ++number) {
        wanted += document->Wanted(number);
        Require(document->Wanted(number) <= deviceiolib::ChunkedDocument::kChunkLength);
        if (!input.Empty()) {
            document->Add(number, input.Bytes(input.Length()));
        }
    }
    Require(wanted == document->Length());
    Require(document->Text().size() <= document->Length());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input({data, size});
    ReadBulkReply(input);
    ReadDocument(input);
    return 0;
}
