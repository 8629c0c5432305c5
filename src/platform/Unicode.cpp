#include "platform/Unicode.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesEnd = 0xE000;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kSurrogateBits = 10;
constexpr int kTrailBits = 6;
constexpr unsigned kTrailMarker = 0x80;
constexpr unsigned kTrailPayload = 0x3F;

// The forms of a UTF-8 sequence; a form's index is its number of trailing bytes.
struct Form {
    unsigned leadMask;
    unsigned leadMarker;
    char32_t first;
};
constexpr Form kForms[] = {{0x80, 0x00, 0}, {0xE0, 0xC0, 0x80}, {0xF0, 0xE0, 0x800}, {0xF8, 0xF0, kFirstSupplementary}};

bool IsSurrogate(char32_t value) {
    return value >= kHighSurrogates && value < kSurrogatesEnd;
}

std::optional<char32_t> TakeCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const Form* form = std::find_if(std::begin(kForms), std::end(kForms),
                                    [lead](const Form& each) { return (lead & each.leadMask) == each.leadMarker; });
    const auto trailCount = static_cast<size_t>(form - std::begin(kForms));
    if (form == std::end(kForms) || text.size() <= trailCount) {
        return std::nullopt;
    }
    char32_t value = lead & ~form->leadMask;
    for (const unsigned char trail : text.substr(1, trailCount)) {
        if ((trail & ~kTrailPayload) != kTrailMarker) {
            return std::nullopt;
        }
        value = value << kTrailBits | (trail & kTrailPayload);
    }
    text.remove_prefix(1 + trailCount);
    if (value < form->first || value > kLastCodePoint || IsSurrogate(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<char32_t> TakeCodePoint(std::u16string_view& text) {
    const char32_t high = text.front();
    text.remove_prefix(1);
    if (!IsSurrogate(high)) {
        return high;
    }
    if (high >= kLowSurrogates || text.empty() || text.front() < kLowSurrogates || text.front() >= kSurrogatesEnd) {
        return std::nullopt;
    }
    const char32_t low = text.front();
    text.remove_prefix(1);
    return kFirstSupplementary + ((high - kHighSurrogates) << kSurrogateBits) + (low - kLowSurrogates);
}

void Append(std::u16string& text, char32_t value) {
    if (value < kFirstSupplementary) {
        text += static_cast<char16_t>(value);
        return;
    }
    value -= kFirstSupplementary;
    text += static_cast<char16_t>(kHighSurrogates + (value >> kSurrogateBits));
    text += static_cast<char16_t>(kLowSurrogates + value % (1U << kSurrogateBits));
}

void Append(std::string& text, char32_t value) {
    size_t trailCount = std::size(kForms) - 1;
    while (value < kForms[trailCount].first) {
        --trailCount;
    }
    text += static_cast<char>(kForms[trailCount].leadMarker | value >> (trailCount * kTrailBits));
    while (trailCount-- > 0) {
        text += static_cast<char>(kTrailMarker | (value >> (trailCount * kTrailBits) & kTrailPayload));
    }
}

template <typename Result, typename View>
std::optional<Result> Transcode(View text) {
    Result result;
    result.reserve(text.size());
    while (!text.empty()) {
        const auto value = TakeCodePoint(text);
        if (!value) {
            return std::nullopt;
        }
        Append(result, *value);
    }
    return result;
}

}  // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    return Transcode<std::u16string>(text);
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text, size_t longest) {
    std::u16string result;
    result.reserve(std::min(text.size(), longest));
    while (!text.empty()) {
        const auto value = TakeCodePoint(text);
        if (!value) {
            return std::nullopt;
        }
        const size_t units = *value < kFirstSupplementary ? 1 : 2;
        if (result.size() + units <= longest) {
            Append(result, *value);
        } else {
            longest = result.size();  // What comes after a character that is left out is left out too.
        }
    }
    return result;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
    return Transcode<std::string>(text);
}

std::string WithValidUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        // Most of a text is ASCII, which stays as it is: a cache's index of megabytes is read while every process
        // of the machine waits.
        const auto ascii = std::find_if(text.begin(), text.end(), [](char byte) { return (byte & 0x80) != 0; });
        result.append(text.begin(), ascii);
        text.remove_prefix(static_cast<size_t>(ascii - text.begin()));
        if (text.empty()) {
            break;
        }
        std::string_view rest = text;
        if (const auto value = TakeCodePoint(rest)) {
            Append(result, *value);
            text = rest;
        } else {
            Append(result, kReplacement);
            text.remove_prefix(1);
        }
    }
    return result;
}

}  // namespace platform
