// The body of a web server's response as WinHttpClient collects it, piece by piece as the connection offers them,
// and then judges and reads it. Whatever the server sends, the body stays within its bound, and its text within it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "deviceiolib/DeviceLimits.h"
#include "deviceiolib/HttpBody.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Hands out the input's bytes in order: a number when there are enough left, and otherwise 0 and the input's end.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template <typename T>
    T Take() {
        T value{};
        if (m_size - m_used >= sizeof(T)) {
            std::memcpy(&value, m_data + m_used, sizeof(T));
            m_used += sizeof(T);
        } else {
            m_used = m_size;
        }
        return value;
    }

    platform::ByteView Bytes(size_t count) {
        count = std::min(count, m_size - m_used);
        m_used += count;
        return {m_data + m_used - count, count};
    }

    bool Empty() const { return m_used == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_used = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    // Small bounds, so that inputs reach them, and now and then the library's own.
    const auto bound = input.Take<uint16_t>();
    const size_t longest = bound == UINT16_MAX ? deviceiolib::kLongestDeviceData : bound;
    const auto announced = input.Take<uint64_t>();
    const auto status = input.Take<uint16_t>();
    const auto flags = input.Take<uint8_t>();

    deviceiolib::BodyReader reader(announced, longest);
    Require(reader.Refused() == (announced > longest));
    while (!input.Empty()) {
        // What the connection says is available, and what a read then brings, which may be less.
        const size_t available = input.Take<uint16_t>();
        const auto room = reader.Room(available);
        if (!room) {
            Require(reader.Refused() || reader.Body().size() + available > longest);
            break;
        }
        Require(room->size() == available);
        const platform::ByteView piece = input.Bytes(available);
        std::copy(piece.begin(), piece.end(), room->begin());
        reader.Received(piece.size());
        Require(reader.Body().size() <= longest);
        // As for WinHTTP, a read that brings nothing is the end of the body.
        if (piece.empty()) {
            break;
        }
    }

    const platform::Bytes body = reader.TakeBody();
    const bool cut = deviceiolib::IsCutShort(status, (flags & 1) != 0, body.size(), announced);
    Require(!cut || body.size() < announced);

    const std::wstring charset(body.begin(), body.begin() + std::min<size_t>(body.size(), flags >> 4));
    const deviceiolib::BodyText text = deviceiolib::TextOfBody(charset, body);
    Require(text.bytes.size() <= body.size() && text.bytes.find('\0') == std::string_view::npos);
    deviceiolib::IsUnfinishedPage(std::wstring(text.bytes.begin(), text.bytes.end()));
    return 0;
}
