// The library's own reading of a web server's body, through a stand-in for WinHTTP that the input drives: how much it
// says is available, what each read brings and the count that it reports for it, failures, and the deadline. Whatever
// the server and the library say, the body stays within its bound and holds what the reads brought, and nothing is
// asked once the deadline has passed.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "deviceiolib/DeviceLimits.h"
#include "deviceiolib/HttpBody.h"

namespace {

using deviceiolib::BodyEnd;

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

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_used = 0;
};

// WinHTTP as the input makes it behave, keeping what the library should have taken.
class Connection final : public deviceiolib::BodySource {
public:
    explicit Connection(Input& input) : m_input(input), m_deadlineAfter(input.Take<uint8_t>()) {}

    std::optional<size_t> Available(size_t received) override {
        Ask();
        Require(received == m_expected.size());
        const auto available = m_input.Take<uint16_t>();
        m_failed = available == UINT16_MAX;
        return m_failed ? std::nullopt : std::optional<size_t>(available);
    }

    std::optional<size_t> Read(std::span<uint8_t> room) override {
        Ask();
        const auto control = m_input.Take<uint8_t>();
        m_failed = control == UINT8_MAX;
        if (m_failed) {
            return std::nullopt;
        }
        // The piece that arrives, and a count that may say more than that or than the room, as a library may.
        const platform::ByteView piece = m_input.Bytes(std::min<size_t>(room.size(), m_input.Take<uint16_t>()));
        std::copy(piece.begin(), piece.end(), room.begin());
        const size_t reported = piece.size() + (control & 0x7F);
        const size_t taken = std::min(reported, room.size());
        m_expected.insert(m_expected.end(), room.begin(), room.begin() + taken);
        ++m_reads;
        return reported;
    }

    // Time passes with each read.
    bool IsPastDeadline() const override { return Late(); }

    int Asked() const { return m_asked; }
    bool Failed() const { return m_failed; }
    bool Late() const { return m_reads > m_deadlineAfter; }
    const platform::Bytes& Expected() const { return m_expected; }

private:
    void Ask() {
        Require(!m_failed && !Late());  // Nothing more is asked of a connection that failed, nor past the deadline.
        ++m_asked;
    }

    Input& m_input;
    uint8_t m_deadlineAfter;
    int m_reads = 0;
    bool m_failed = false;
    int m_asked = 0;
    platform::Bytes m_expected;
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

    Connection connection(input);
    const deviceiolib::BodyOutcome outcome = deviceiolib::ReadBody(connection, announced, longest);
    if (announced > longest) {
        Require(outcome.end == BodyEnd::TooLong && connection.Asked() == 0);
    }
    Require(!connection.Failed() || outcome.end == BodyEnd::Failed);
    Require(!connection.Late() || outcome.end == BodyEnd::Late);
    Require(outcome.end == BodyEnd::Whole || outcome.body.empty());
    if (outcome.end != BodyEnd::Whole) {
        return 0;
    }
    const platform::Bytes& body = outcome.body;
    Require(body.size() <= longest);
    Require(body == connection.Expected());

    const bool cut = deviceiolib::IsCutShort(status, (flags & 1) != 0, body.size(), announced);
    Require(!cut || body.size() < announced);

    const std::wstring charset(body.begin(), body.begin() + std::min<size_t>(body.size(), flags >> 4));
    const deviceiolib::BodyText text = deviceiolib::TextOfBody(charset, body);
    Require(text.bytes.size() <= body.size() && text.bytes.find('\0') == std::string_view::npos);
    deviceiolib::IsUnfinishedPage(std::wstring(text.bytes.begin(), text.bytes.end()));
    return 0;
}
