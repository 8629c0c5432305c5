// Turns a plain struct and a list of its members' names into the type's record, at compile time.
//
//     struct Names {
//         uint32_t count;
//         Name* entries;
//     };
//     NDR_STRUCT(Names, NDR_FIELD(count), NDR_FIELD(entries).SizedBy(NDR_FIELD(count)));
//
// A member's C++ type gives its form: a pointer is a unique pointer and an array a fixed array. Local offsets come from
// the compiler, and wire offsets from natural alignment with 4-byte pointers. The macros are here because only the
// preprocessor can give a member's name as a text.
#pragma once

#include <algorithm>
#include <array>
#include <type_traits>

#include "smbport/rpc/NdrBasicTypes.h"

namespace rpc {

// UTF-8 with a terminator, sent as 16-bit units.
using WideString = const char*;

template <typename T>
struct Description;

template <typename T>
inline constexpr const TypeInfo& kType = Description<T>::kRecord;
template <>
inline constexpr const TypeInfo& kType<uint8_t> = kUint8;
template <>
inline constexpr const TypeInfo& kType<uint16_t> = kUint16;
template <>
inline constexpr const TypeInfo& kType<uint32_t> = kUint32;
template <>
inline constexpr const TypeInfo& kType<const char> = kWideString;

template <typename T>
constexpr Member Field(const char* name, size_t localOffset, bool inRequest = false, bool inResponse = false) {
    Form form = Form::InPlace;
    if (std::is_pointer_v<T> || std::is_array_v<T>) {
        form = std::is_pointer_v<T> ? Form::Unique : Form::FixedArray;
    }
    return {.name = name,
            .type = &kType<std::remove_extent_t<std::remove_pointer_t<T>>>,
            .form = form,
            .localOffset = static_cast<uint16_t>(localOffset),
            .dimension = std::extent_v<T>,
            .inRequest = inRequest,
            .inResponse = inResponse};
}

// An arm of a union.
constexpr Member Arm(uint32_t switchValue, Member member) {
    member.switchValue = switchValue;
    return member;
}

// The arm for every other value, in the unions that have one.
constexpr Member kNullArm = {.name = "nullptr", .type = &kChar, .form = Form::Unique, .isDefaultArm = true};

// An operation of an interface.
template <typename T>
constexpr Member Case(uint32_t switchValue, const char* name) {
    return Arm(switchValue, Field<T>(name, 0));
}

namespace layout {

constexpr bool IsPointer(const Member& member) {
    return member.form == Form::Unique || member.form == Form::UniqueArray || member.form == Form::Ref ||
           member.form == Form::RefArray;
}

constexpr uint32_t AlignmentMask(const Member& member) {
    return IsPointer(member) ? kWordSize - 1 : member.type->alignmentMask;
}

constexpr uint32_t WireSize(const Member& member) {
    if (IsPointer(member)) {
        return kWordSize;
    }
    if (member.form == Form::ConformantArray) {
        return 0;
    }
    return member.type->fixedWireSize * (member.form == Form::FixedArray ? member.dimension : 1);
}

constexpr uint32_t AlignUp(uint32_t offset, uint32_t mask) {
    return (offset + mask) & ~mask;
}

template <size_t N>
constexpr std::array<Member, N> Overlaid(std::array<Member, N> members) {
    return members;
}

template <size_t N>
constexpr std::array<Member, N> InSequence(std::array<Member, N> members) {
    uint32_t end = 0;
    for (Member& member : members) {
        member.wireOffset = static_cast<uint16_t>(AlignUp(end, AlignmentMask(member)));
        end = member.wireOffset + WireSize(member);
    }
    return members;
}

// Numbers are visited first, so that a count or a discriminant is known before the member that depends on it.
template <size_t N>
constexpr std::array<Member, N> NumbersFirst(std::array<Member, N> members) {
    const auto rank = [](const Member& member) {
        const bool isNumber = member.form == Form::InPlace && member.type->kind == Kind::Basic;
        return std::array{!isNumber, member.form != Form::FixedArray};
    };
    members = InSequence(members);
    std::sort(members.begin(), members.end(), [&rank](const Member& left, const Member& right) {
        return rank(left) != rank(right) ? rank(left) < rank(right) : left.wireOffset < right.wireOffset;
    });
    return members;
}

constexpr TypeInfo Record(const char* name, Kind kind, Stub stub, size_t localSize, std::span<const Member> members) {
    TypeInfo type{.name = name, .kind = kind, .stub = stub, .members = members};
    uint32_t end = 0;
    for (const Member& member : members) {
        type.alignmentMask |= AlignmentMask(member);
        end = std::max(end, member.wireOffset + WireSize(member));
        if (kind == Kind::Interface) {
            localSize = std::max<size_t>(localSize, member.type->fixedLocalSize);
        }
        if (member.form == Form::ConformantArray) {
            type.variableWireSize = member.type->fixedWireSize;
            type.variableLocalSize = member.type->fixedLocalSize;
        }
    }
    type.fixedWireSize = static_cast<uint16_t>(type.variableWireSize != 0 ? end : AlignUp(end, type.alignmentMask));
    type.fixedLocalSize = static_cast<uint16_t>(localSize);
    return type;
}

constexpr TypeInfo Renamed(const char* name, TypeInfo type) {
    type.name = name;
    return type;
}

}  // namespace layout
}  // namespace rpc

#define NDR_DESCRIBE(Type, kind, arrange, ...)                                                                         \
    template <>                                                                                                        \
    struct Description<Type> {                                                                                         \
        using Self = Type;                                                                                             \
        static constexpr auto kMembers = layout::arrange(std::to_array<Member>({__VA_ARGS__}));                        \
        static constexpr TypeInfo kRecord = layout::Record("_" #Type, Kind::kind, kind##Stub, sizeof(Type), kMembers); \
    }

#define NDR_STRUCT(Type, ...) NDR_DESCRIBE(Type, Struct, NumbersFirst, __VA_ARGS__)
#define NDR_HEADER(Type, ...) NDR_DESCRIBE(Type, Struct, InSequence, __VA_ARGS__)
#define NDR_UNION(Type, ...) NDR_DESCRIBE(Type, Union, Overlaid, __VA_ARGS__)
#define NDR_OPERATION(Type, ...) NDR_DESCRIBE(Type, Operation, InSequence, __VA_ARGS__, NDR_OUT(status))
#define NDR_INTERFACE(Type, ...) \
    struct Type {};              \
    NDR_DESCRIBE(Type, Interface, Overlaid, __VA_ARGS__)

// Declares a type that differs from another only in its name.
#define NDR_SAME_AS(Type, Other)                                                      \
    struct Type : Other {};                                                           \
    template <>                                                                       \
    struct Description<Type> {                                                        \
        static constexpr TypeInfo kRecord = layout::Renamed("_" #Type, kType<Other>); \
    }

// Declares a struct of a count and a pointer to that many elements.
// NOLINTBEGIN(bugprone-macro-parentheses): a type and a declarator take none
#define NDR_COUNTED_LIST(Type, count, Element, list) \
    struct Type {                                    \
        uint32_t count;                              \
        Element* list;                               \
    };                                               \
    NDR_STRUCT(Type, NDR_FIELD(count), NDR_FIELD(list).SizedBy(NDR_FIELD(count)))
// NOLINTEND(bugprone-macro-parentheses)

#define NDR_FIELD(name, ...) Field<decltype(Self::name)>(#name, offsetof(Self, name) __VA_OPT__(, ) __VA_ARGS__)
#define NDR_FIELDS(...) NDR_RESCAN(NDR_EACH(false, false, __VA_ARGS__))
#define NDR_IN(...) NDR_RESCAN(NDR_EACH(true, false, __VA_ARGS__))
#define NDR_OUT(...) NDR_RESCAN(NDR_EACH(false, true, __VA_ARGS__))
#define NDR_IN_OUT(...) NDR_RESCAN(NDR_EACH(true, true, __VA_ARGS__))

// A macro can't call itself, so each name leaves the rest of the list for one more scan.
#define NDR_EACH(in, out, name, ...) \
    NDR_FIELD(name, in, out) __VA_OPT__(, NDR_EACH_LATER NDR_PARENTHESES(in, out, __VA_ARGS__))
#define NDR_EACH_LATER() NDR_EACH
#define NDR_PARENTHESES ()
#define NDR_RESCAN(...) NDR_RESCAN_13(NDR_RESCAN_13(NDR_RESCAN_13(__VA_ARGS__)))
#define NDR_RESCAN_13(...) NDR_RESCAN_4(NDR_RESCAN_4(NDR_RESCAN_4(__VA_ARGS__)))
#define NDR_RESCAN_4(...) NDR_RESCAN_1(NDR_RESCAN_1(NDR_RESCAN_1(__VA_ARGS__)))
#define NDR_RESCAN_1(...) __VA_ARGS__
