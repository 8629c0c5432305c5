// The body of a response from a device's web server, collected within a bound as it arrives and then judged and read
// as text. The connection it is read from is WinHttpClient's; the loop is here, apart from Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Bytes.h"

namespace deviceiolib {

class BodyReader {
public:
    // `announced` is the length that the headers give, 0 without one.
    BodyReader(uint64_t announced, size_t longest);

    // A body announced past the bound is refused before any of it is read.
    bool Refused() const { return m_refused; }

    // Room for the next `available` bytes, or nothing when they would take the body past the bound.
    std::optional<std::span<uint8_t>> Room(size_t available);

    // After a read into the room: the bytes that it brought, at most the room's size.
    void Received(size_t count);

    const platform::Bytes& Body() const { return m_body; }
    platform::Bytes TakeBody() { return std::move(m_body); }

private:
    platform::Bytes m_body;
    size_t m_received = 0;
    size_t m_longest;
    bool m_refused;
};

// Where a body is read from: WinHTTP's request in the library, a stand-in in the fuzzer.
class BodySource {
public:
    virtual ~BodySource() = default;

    // How many bytes can be read now, 0 at the end of the body; nothing when asking failed. `received` is the count
    // so far, for a report of progress.
    virtual std::optional<size_t> Available(size_t received) = 0;

    // Reads into `room` and gives the count that the connection reports; nothing when the read failed.
    virtual std::optional<size_t> Read(std::span<uint8_t> room) = 0;

    virtual bool IsPastDeadline() const = 0;
};

enum class BodyEnd {
    Whole,
    TooLong,  // Announced or sent past the bound
    Failed,   // The source failed
    Late,     // Still coming at the deadline
};

struct BodyOutcome {
    BodyEnd end = BodyEnd::Failed;
    platform::Bytes body;  // Only when whole
};

// Until the source has no more, within the bound and the deadline. A body announced past the bound is refused before
// the source is asked for anything.
BodyOutcome ReadBody(BodySource& source, uint64_t announced, size_t longest);

// A connection that ends early looks like the end of the body, unless its length was announced.
bool IsCutShort(uint32_t statusCode, bool hasTransferEncoding, size_t received, uint64_t announced);

// The bytes that make the text of a body, and whether they are UTF-8 rather than in the system's code page.
struct BodyText {
    std::string_view bytes;
    bool isUtf8 = false;
};

BodyText TextOfBody(std::wstring_view charset, platform::ByteView body);

// A page that opens html without closing it was cut short too.
bool IsUnfinishedPage(std::wstring_view text);

}  // namespace deviceiolib
