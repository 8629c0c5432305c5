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
