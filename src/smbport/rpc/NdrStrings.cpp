#include "smbport/rpc/NdrStrings.h"

#include <algorithm>
#include <optional>

#include "smbport/rpc/NdrEngine.h"

namespace rpc {
namespace {

constexpr uint32_t kMaxStringBytes = 1024;

// Each 16-bit unit is one sequence, also the half of a surrogate pair, so that any name that a server sends can be
// sent back to it. The strict conversions of the platform layer would refuse those.
constexpr size_t kMaxSequenceSize = 3;
constexpr int kTrailBits = 6;
constexpr unsigned kTrailMarker = 0x80;
constexpr unsigned kTrailPayload = 0x3F;

struct Sequence {
    unsigned leadMarker;
    unsigned leadPayload;
    unsigned limit;
};

// By the number of trailing bytes.
constexpr Sequence kSequences[kMaxSequenceSize] = {{0x00, 0x7F, 0x80}, {0xC0, 0x1F, 0x800}, {0xE0, 0x0F, 0x10000}};

std::optional<uint16_t> TakeUnit(const std::byte*& text) {
    const auto lead = std::to_integer<unsigned>(*text++);
    for (size_t trailCount = 0; trailCount < kMaxSequenceSize; ++trailCount) {
        const Sequence& sequence = kSequences[trailCount];
        if ((lead & ~sequence.leadPayload) != sequence.leadMarker) {
            continue;
        }
        unsigned unit = lead & sequence.leadPayload;
        for (size_t i = 0; i < trailCount; ++i) {
            const auto trail = std::to_integer<unsigned>(*text++);
            if ((trail & ~kTrailPayload) != kTrailMarker) {
                return std::nullopt;
            }
            unit = unit << kTrailBits | (trail & kTrailPayload);
        }
        return static_cast<uint16_t>(unit);
    }
    return std::nullopt;
}

void AppendUnit(std::byte*& text, unsigned unit) {
    size_t trailCount = 0;
    while (unit >= kSequences[trailCount].limit) {
        ++trailCount;
    }
    *text++ = static_cast<std::byte>(kSequences[trailCount].leadMarker | unit >> (trailCount * kTrailBits));
    while (trailCount-- > 0) {
        *text++ = static_cast<std::byte>(kTrailMarker | (unit >> (trailCount * kTrailBits) & kTrailPayload));
    }
}

bool IsZero(const std::byte* element, size_t size) {
    return std::all_of(element, element + size, [](std::byte each) { return each == std::byte{0}; });
}

}  // namespace

bool StringStub(Reference& text) {
    const TypeInfo& type = *text.type->element;
    for (uint32_t index = 0; index < text.stringLength; ++index) {
        std::byte* element = text.local + index * type.fixedLocalSize;
        if (!ElementStep(text, type, index, element)) {
            return false;
        }
        if (IsZero(element, type.fixedLocalSize)) {
            break;
        }
    }
    return true;
}

bool WideStringStub(Reference& text) {
    const bool marshalling = text.stream->IsMarshalling();
    const std::byte* source = text.local;
    std::byte* target = text.local;
    for (uint32_t index = 0; index < text.stringLength; ++index) {
        std::optional<uint16_t> unit = marshalling ? TakeUnit(source) : uint16_t{0};
        if (!unit) {
            return text.stream->Fail(NdrError::InvalidUtf8, &text);
        }
        if (!ElementStep(text, *text.type->element, index, reinterpret_cast<std::byte*>(&*unit))) {
            return false;
        }
        if (*unit == 0) {
            break;
        }
        if (!marshalling) {
            AppendUnit(target, *unit);  // The buffer is zero-filled, which terminates the text.
        }
    }
    return true;
}

bool IsWideString(const TypeInfo& type) {
    return type.stub == WideStringStub;
}

bool CountLocalString(const Reference& item, uint32_t& count) {
    const uint32_t elementSize = item.type->variableLocalSize;
    const std::byte* text = item.local;
    for (count = 1; count <= std::min(kMaxStringCount, kMaxStringBytes / elementSize); ++count) {
        if (IsZero(text, elementSize)) {
            return true;
        }
        if (!IsWideString(*item.type)) {
            text += elementSize;
        } else if (TakeUnit(text).value_or(0) == 0) {  // An overlong zero would cut the text short.
            return item.stream->Fail(NdrError::InvalidUtf8, &item);
        }
    }
    return item.stream->Fail(NdrError::StringTooLong, &item);
}

size_t LocalStringSize(const TypeInfo& type, uint32_t count) {
    return (count + 1) * (IsWideString(type) ? kMaxSequenceSize : type.variableLocalSize);
}

}  // namespace rpc
