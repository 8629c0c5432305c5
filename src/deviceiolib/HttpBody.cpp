#include "deviceiolib/HttpBody.h"

#include <algorithm>

namespace deviceiolib {
namespace {

constexpr uint32_t kNoContent = 204;
constexpr uint32_t kNotModified = 304;

// The name of a charset is ASCII.
wchar_t AsciiLower(wchar_t letter) {
    return letter >= L'A' && letter <= L'Z' ? letter - L'A' + L'a' : letter;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view start) {
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return AsciiLower(a) == AsciiLower(b); });
}

}  // namespace

BodyReader::BodyReader(uint64_t announced, size_t longest) : m_longest(longest), m_refused(announced > longest) {}

std::optional<std::span<uint8_t>> BodyReader::Room(size_t available) {
    if (m_refused || available > m_longest - m_received) {
        return std::nullopt;
    }
    m_body.resize(m_received + available);
    return std::span<uint8_t>(m_body).subspan(m_received);
}

void BodyReader::Received(size_t count) {
    m_received = std::min(m_received + count, m_body.size());
    m_body.resize(m_received);
}

BodyOutcome ReadBody(BodySource& source, uint64_t announced, size_t longest) {
    BodyReader reader(announced, longest);
    if (reader.Refused()) {
        return {.end = BodyEnd::TooLong};
    }
    for (;;) {
        const std::optional<size_t> available = source.Available(reader.Body().size());
        if (!available) {
            return {.end = BodyEnd::Failed};
        }
        const auto room = reader.Room(*available);
        if (!room) {
            return {.end = BodyEnd::TooLong};
        }
        std::optional<size_t> read = 0;
        if (*available > 0 && !(read = source.Read(*room))) {
            return {.end = BodyEnd::Failed};
        }
        reader.Received(*read);
        // A server that sends a little within each step's limit is stopped here.
        if (source.IsPastDeadline()) {
            return {.end = BodyEnd::Late};
        }
        if (*read == 0) {
            return {.end = BodyEnd::Whole, .body = reader.TakeBody()};
        }
    }
}

bool IsCutShort(uint32_t statusCode, bool hasTransferEncoding, size_t received, uint64_t announced) {
    const bool lengthCounts = statusCode != kNoContent && statusCode != kNotModified && !hasTransferEncoding;
    return lengthCounts && received < announced;
}

BodyText TextOfBody(std::wstring_view charset, platform::ByteView body) {
    return {.bytes = platform::UpToFirstZero(body), .isUtf8 = StartsWithNoCase(charset, L"utf-8")};
}

bool IsUnfinishedPage(std::wstring_view text) {
    return text.find(L"<html>") != text.npos && text.find(L"</html>") == text.npos;
}

}  // namespace deviceiolib
