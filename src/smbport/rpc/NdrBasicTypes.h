// The records of the engine's own types: numbers, and zero-terminated strings of them.
#pragma once

#include "smbport/rpc/NdrStrings.h"
#include "smbport/rpc/NdrStubs.h"

namespace rpc {

constexpr TypeInfo BasicType(const char* name, uint8_t size) {
    return {.name = name,
            .alignmentMask = static_cast<uint8_t>(size - 1),
            .kind = Kind::Basic,
            .stub = BasicStub,
            .fixedWireSize = size,
            .fixedLocalSize = size};
}

constexpr TypeInfo StringType(const char* name, const TypeInfo& element, Stub stub = StringStub) {
    return {.name = name,
            .alignmentMask = element.alignmentMask,
            .kind = Kind::String,
            .stub = stub,
            .variableWireSize = element.fixedWireSize,
            .variableLocalSize = element.fixedLocalSize,
            .element = &element};
}

inline constexpr TypeInfo kChar = BasicType("_char", 1);
inline constexpr TypeInfo kUchar = BasicType("_uchar", 1);
inline constexpr TypeInfo kInt8 = BasicType("_int8_t", 1);
inline constexpr TypeInfo kUint8 = BasicType("_uint8_t", 1);
inline constexpr TypeInfo kInt16 = BasicType("_int16_t", 2);
inline constexpr TypeInfo kUint16 = BasicType("_uint16_t", 2);
inline constexpr TypeInfo kWchar = BasicType("_wchar", 2);
inline constexpr TypeInfo kInt32 = BasicType("_int32_t", 4);
inline constexpr TypeInfo kUint32 = BasicType("_uint32_t", 4);
inline constexpr TypeInfo kInt64 = BasicType("_int64_t", 8);
inline constexpr TypeInfo kUint64 = BasicType("_uint64_t", 8);

inline constexpr TypeInfo kCharString = StringType("s__char", kChar);
inline constexpr TypeInfo kUcharString = StringType("s__uchar", kUchar);
inline constexpr TypeInfo kInt8String = StringType("s__int8_t", kInt8);
inline constexpr TypeInfo kUint8String = StringType("s__uint8_t", kUint8);
inline constexpr TypeInfo kInt16String = StringType("s__int16_t", kInt16);
inline constexpr TypeInfo kUint16String = StringType("s__uint16_t", kUint16);
inline constexpr TypeInfo kInt32String = StringType("s__int32_t", kInt32);
inline constexpr TypeInfo kUint32String = StringType("s__uint32_t", kUint32);
inline constexpr TypeInfo kInt64String = StringType("s__int64_t", kInt64);
inline constexpr TypeInfo kUint64String = StringType("s__uint64_t", kUint64);

inline constexpr TypeInfo kWideString = [] {
    TypeInfo type = StringType("s_wchar", kWchar, WideStringStub);
    type.variableLocalSize = 1;
    return type;
}();

}  // namespace rpc
