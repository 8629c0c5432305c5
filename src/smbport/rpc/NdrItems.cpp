#include "smbport/rpc/NdrItems.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "smbport/rpc/NdrEngine.h"
#include "smbport/rpc/NdrStrings.h"

namespace rpc {
namespace {

// The words before a string.
constexpr uint32_t kMaximumCountAt = 0;
constexpr uint32_t kOffsetAt = 4;
constexpr uint32_t kActualCountAt = 8;
constexpr uint32_t kStringHeaderSize = 12;

// Writes a count when marshalling and reads it when unmarshalling, so it can't be used against the operation.
bool HeaderWord(const Reference& item, uint32_t distance, uint32_t& word) {
    NdrStream& stream = *item.stream;
    const Reference& current = *stream.queue.current;
    const uint32_t offset = item.wireOffset + distance;
    if (offset < current.wireOffset || offset + kWordSize > current.endOffset) {
        return stream.Fail(NdrError::HeaderWordOutsideItem, &item);
    }
    return stream.Transfer(item, std::as_writable_bytes(std::span(&word, 1)), distance);
}

// When unmarshalling, makes the item's local value. Its size must have been checked against the data held.
bool ProvideReferent(Reference& item, uint64_t size) {
    NdrStream& stream = *item.stream;
    if (stream.IsMarshalling()) {
        return true;
    }
    // An empty array still gets an address, since servers send one as a pointer that isn't null.
    const bool isAddressable = size <= std::numeric_limits<int32_t>::max();
    item.local = isAddressable ? stream.Allocate(std::max<size_t>(size, 1), item) : nullptr;
    if (item.local == nullptr) {
        return stream.Fail(NdrError::AllocationFailed, &item);
    }
    if (item.backPointer != nullptr) {
        std::memcpy(item.backPointer, &item.local, sizeof(item.local));
    }
    return true;
}

bool FixedValue(Reference& item) {
    if (!item.stream->Reserve(item, item.type->fixedWireSize) || !ProvideReferent(item, item.type->fixedLocalSize)) {
        return false;
    }
    Reference value = item.Inner(*item.type, "FIXED-VALUE", 0, 0);
    return MemberStep(value);
}

bool Elements(Reference& item, const char* name, uint32_t headerSize, uint64_t count) {
    if (!item.stream->Reserve(item, headerSize + count * item.type->fixedWireSize) ||
        !ProvideReferent(item, count * item.type->fixedLocalSize)) {
        return false;
    }
    Reference elements = item.Inner(*item.type, name, headerSize, 0);
    elements.form = Form::FixedArray;
    elements.dimension = static_cast<uint32_t>(count);
    return MemberStep(elements);
}

bool ConformantArray(Reference& item) {
    uint32_t count = item.size;
    if (!item.stream->Reserve(item, kWordSize) || !HeaderWord(item, kMaximumCountAt, count)) {
        return false;
    }
    if (count != item.size) {
        return item.stream->Fail(NdrError::CountMismatch, &item);
    }
    return Elements(item, "CONFORMANT-ARRAY", kWordSize, count);
}

bool ReserveConstruct(Reference& item, uint64_t count) {
    return item.stream->Reserve(item, kWordSize + item.type->fixedWireSize + count * item.type->variableWireSize);
}

bool ConformantConstruct(Reference& item) {
    const TypeInfo& type = *item.type;
    item.size = 0;  // When marshalling, a placeholder until the struct's stub reaches its array.
    if (!item.stream->Reserve(item, kWordSize) || !HeaderWord(item, kMaximumCountAt, item.size) ||
        !ReserveConstruct(item, item.size) ||
        !ProvideReferent(item, type.fixedLocalSize + uint64_t{item.size} * type.variableLocalSize)) {
        return false;
    }
    Reference value = item.Inner(type, "CONFORMANT-CONSTRUCT", kWordSize, 0);
    value.size = item.size;
    item.conformance = Reference::Conformance::Open;
    if (!MemberStep(value)) {
        return false;
    }
    return std::exchange(item.conformance, Reference::Conformance::None) == Reference::Conformance::Seen ||
           item.stream->Fail(NdrError::ConformantArrayMissing, &item);
}

bool OuterString(Reference& item) {
    NdrStream& stream = *item.stream;
    uint32_t maximumCount = 0;
    uint32_t offset = 0;
    uint32_t actualCount = 0;
    if (!stream.Reserve(item, kStringHeaderSize)) {
        return false;
    }
    if (stream.IsMarshalling()) {
        if (!CountLocalString(item, maximumCount)) {
            return false;
        }
        actualCount = stream.options.noTerminator ? maximumCount - 1 : maximumCount;
    }
    if (!HeaderWord(item, kMaximumCountAt, maximumCount) || !HeaderWord(item, kOffsetAt, offset) ||
        !HeaderWord(item, kActualCountAt, actualCount)) {
        return false;
    }
    if (offset != 0) {
        return stream.Fail(NdrError::StringOffset, &item);
    }
    if (actualCount > maximumCount || actualCount > kMaxStringCount) {
        return stream.Fail(NdrError::StringTooLong, &item);
    }
    // The room follows what the peer sent, not the maximum that it claims.
    if (!stream.Reserve(item, kStringHeaderSize + actualCount * item.type->variableWireSize) ||
        !ProvideReferent(item, LocalStringSize(*item.type, actualCount))) {
        return false;
    }
    Reference text = item.Inner(*item.type, "OUTER-STRING", kStringHeaderSize, 0);
    text.size = maximumCount;
    text.stringLength = actualCount;
    return actualCount == 0 || MemberStep(text);
}

bool PlaceItem(Reference& item) {
    const TypeInfo& type = *item.type;
    if (type.kind == Kind::Union) {
        return item.stream->Fail(NdrError::QueuedUnion, &item);
    }
    if (item.outerForm == Form::InPlace) {
        if (type.kind == Kind::String) {
            return OuterString(item);
        }
        return type.variableWireSize != 0 ? ConformantConstruct(item) : FixedValue(item);
    }
    if (item.outerForm != Form::ConformantArray && item.outerForm != Form::FixedArray) {
        return item.stream->Fail(NdrError::InvalidOuterForm, &item);
    }
    if (type.variableWireSize != 0) {
        return item.stream->Fail(NdrError::ArrayOfVariableType, &item);
    }
    return item.outerForm == Form::FixedArray ? Elements(item, "FIXED-ARRAY", 0, item.dimension)
                                              : ConformantArray(item);
}

}  // namespace

bool AlignItem(Reference& item) {
    NdrStream& stream = *item.stream;
    const uint32_t mask = item.alignToType && !IsWideString(*item.type) ? item.type->alignmentMask : kWordSize - 1;
    if (const uint32_t padding = (0 - stream.scanOffset) & mask; padding != 0) {
        if (!stream.Reserve(item, padding)) {
            return false;
        }
        if (stream.IsMarshalling() && !stream.Pad(stream.scanOffset, padding, item)) {
            return stream.Fail(NdrError::PadFailed, &item);
        }
        stream.scanOffset += padding;
    }
    item.wireOffset = stream.scanOffset;
    return true;
}

bool OuterStep(Reference& item) {
    item.stream->Trace("--OUTER--", &item);
    if (!AlignItem(item) || !PlaceItem(item)) {
        return false;
    }
    item.stream->scanOffset = item.endOffset;
    return true;
}

bool CheckConformance(const Reference& array) {
    NdrStream& stream = *array.stream;
    Reference* item = stream.queue.current;
    if (item == nullptr || item->conformance == Reference::Conformance::None) {
        return stream.Fail(NdrError::ConformantArrayUnexpected, &array);
    }
    if (item->conformance == Reference::Conformance::Seen) {
        return stream.Fail(NdrError::SecondConformantArray, &array);
    }
    uint32_t count = array.size;
    if (!ReserveConstruct(*item, array.size) || !HeaderWord(*item, kMaximumCountAt, count)) {
        return false;
    }
    if (count != array.size) {
        return stream.Fail(NdrError::CountMismatch, &array);
    }
    item->conformance = Reference::Conformance::Seen;
    item->size = array.size;
    return true;
}

}  // namespace rpc
