// How the NDR engine sees types and values: a constant record for each type, and a reference for each value at work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace rpc {

class NdrStream;
struct Reference;
struct TypeInfo;

enum class Kind : uint16_t {
    Basic = 0x0000,
    String = 0x0300,
    Union = 0x0400,
    Struct = 0x0500,
    Operation = 0x0600,
    Interface = 0x0700,
};

// How a value is reached from its container.
enum class Form : uint16_t {
    InPlace = 0,
    ConformantArray = 1,
    Switched = 4,
    Unique = 16,
    UniqueArray = 17,
    Ref = 32,
    RefArray = 33,
    FixedArray = 64,
};

enum class Direction : uint8_t { None = 0, In = 0x10, Out = 0x20 };

constexpr uint32_t kWordSize = 4;

// A member of a struct, an arm of a union, a parameter of an operation or an operation of an interface.
struct Member {
    const char* name = nullptr;
    const TypeInfo* type = nullptr;
    Form form = Form::InPlace;
    uint16_t wireOffset = 0;
    uint16_t localOffset = 0;
    uint16_t dimension = 0;

    // The sibling that holds this member's element count or discriminant; its size is 0 when there is none.
    uint16_t controlOffset = 0;
    uint16_t controlSize = 0;

    bool inRequest = false;
    bool inResponse = false;
    uint32_t switchValue = 0;
    bool isDefaultArm = false;

    constexpr Member SizedBy(const Member& count) const;
    constexpr Member SwitchedBy(const Member& discriminant) const;

    // Makes a unique pointer a reference pointer: never null, and with no word of its own on the wire.
    constexpr Member Ref() const {
        Member member = *this;
        member.form = form == Form::UniqueArray ? Form::RefArray : Form::Ref;
        return member;
    }

private:
    constexpr Member ControlledBy(const Member& sibling, Form newForm) const;
};

// Processes one value; on failure the stream holds the error.
using Stub = bool (*)(Reference&);

struct TypeInfo {
    const char* name = nullptr;
    uint8_t version = 1;
    uint8_t alignmentMask = 0;
    Kind kind = Kind::Basic;
    Stub stub = nullptr;

    // The variable sizes are per element: of a string, or of the conformant array that a struct ends in.
    uint16_t fixedWireSize = 0;
    uint16_t variableWireSize = 0;
    uint16_t fixedLocalSize = 0;
    uint16_t variableLocalSize = 0;

    std::span<const Member> members;    // In the order in which the stub visits them.
    const TypeInfo* element = nullptr;  // Of a string.
};

constexpr Member Member::ControlledBy(const Member& sibling, Form newForm) const {
    Member member = *this;
    member.form = newForm;
    member.controlOffset = sibling.localOffset;
    member.controlSize = sibling.type->fixedLocalSize;
    return member;
}

constexpr Member Member::SizedBy(const Member& count) const {
    if (form == Form::FixedArray) {
        return ControlledBy(count, Form::ConformantArray);
    }
    return ControlledBy(count, form == Form::Ref ? Form::RefArray : Form::UniqueArray);
}

constexpr Member Member::SwitchedBy(const Member& discriminant) const {
    return ControlledBy(discriminant, Form::Switched);
}

// One value being processed. Those that wait in the stream's queue are called items.
struct Reference {
    // Whether the item is a struct that ends in a conformant array, whose count stands before the struct.
    enum class Conformance : uint8_t { None, Open, Seen };

    Reference* next = nullptr;
    Reference* enclosing = nullptr;
    NdrStream* stream = nullptr;
    const TypeInfo* type = nullptr;
    const char* name = nullptr;
    uint32_t wireOffset = 0;
    std::byte* local = nullptr;
    std::byte* backPointer = nullptr;  // The local pointer that receives a referent made by unmarshalling.
    Form outerForm = Form::InPlace;    // How an item is placed.
    Form form = Form::InPlace;
    Conformance conformance = Conformance::None;
    bool alignToType = false;  // Else an item is aligned to a word.
    uint32_t size = 0;
    uint32_t stringLength = 0;
    uint32_t switchValue = 0;
    uint32_t dimension = 0;
    uint32_t endOffset = 0;

    // A reference to something within this value.
    Reference Inner(const TypeInfo& innerType, const char* innerName, uint32_t wireDistance, size_t localDistance) {
        return {.enclosing = this,
                .stream = stream,
                .type = &innerType,
                .name = innerName,
                .wireOffset = wireOffset + wireDistance,
                .local = local + localDistance};
    }
};

}  // namespace rpc
