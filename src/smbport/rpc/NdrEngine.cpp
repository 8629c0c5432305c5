#include "smbport/rpc/NdrEngine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "smbport/rpc/NdrItems.h"
#include "smbport/rpc/NdrTrace.h"

namespace rpc {
namespace {

// Items go right behind the tail, so that referents follow the item that points to them, depth first.
Reference* QueueItem(const Reference& origin) {
    NdrStream& stream = *origin.stream;
    std::byte* memory = stream.Allocate(sizeof(Reference), origin);
    if (memory == nullptr) {
        stream.Fail(NdrError::AllocationFailed, &origin);
        return nullptr;
    }
    Reference* item = std::construct_at(reinterpret_cast<Reference*>(memory), origin);
    item->form = Form::InPlace;
    item->enclosing = stream.queue.current;
    item->local = nullptr;
    item->backPointer = nullptr;
    item->next = nullptr;
    if (Reference* tail = stream.queue.tail) {
        item->next = tail->next;
        tail->next = item;
    }
    stream.queue.tail = item;
    return item;
}

bool Pointer(Reference& member) {
    NdrStream& stream = *member.stream;
    std::byte* referent = nullptr;
    if (stream.IsMarshalling()) {
        std::memcpy(&referent, member.local, sizeof(referent));
    } else {
        std::memcpy(member.local, &referent, sizeof(referent));
    }

    const bool isArray = member.form == Form::UniqueArray || member.form == Form::RefArray;
    if (member.form == Form::Unique || member.form == Form::UniqueArray) {
        // Any word but 0 marks a referent. Where pointers are wider, their low half alone could be 0.
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(referent));
        uint32_t word = referent != nullptr ? std::max(address, 1U) : 0;
        if (!stream.Transfer(member, std::as_writable_bytes(std::span(&word, 1)))) {
            return false;
        }
        if (word == 0) {
            return true;
        }
    } else if (stream.IsMarshalling() && referent == nullptr && !(isArray && member.size == 0)) {
        return stream.Fail(NdrError::NullReferencePointer, &member);
    }

    Reference* item = QueueItem(member);
    if (item == nullptr) {
        return false;
    }
    item->outerForm = isArray ? Form::ConformantArray : Form::InPlace;
    item->backPointer = member.local;
    item->local = referent;
    return true;
}

bool ArrayInPlace(Reference& array) {
    const bool isConformant = array.form == Form::ConformantArray;
    if (isConformant && !CheckConformance(array)) {
        return false;
    }
    const uint32_t count = isConformant ? array.size : array.dimension;
    for (uint32_t index = 0; index < count; ++index) {
        if (!ElementStep(array, *array.type, index, array.local + size_t{index} * array.type->fixedLocalSize)) {
            return false;
        }
    }
    return true;
}

// The bytes that a parameter takes in place; nothing for a form that no parameter can have.
std::optional<uint64_t> ParameterSize(const Reference& parameter) {
    const TypeInfo& type = *parameter.type;
    const auto fail = [&parameter](NdrError error) {
        parameter.stream->Fail(error, &parameter);
        return std::optional<uint64_t>();
    };
    switch (parameter.form) {
        case Form::InPlace:
        case Form::Switched:
            return type.variableWireSize != 0 ? fail(NdrError::VariableParameterInPlace) : type.fixedWireSize;
        case Form::ConformantArray:
            return fail(NdrError::VariableParameterInPlace);
        case Form::Unique:
        case Form::UniqueArray:
            return kWordSize;
        case Form::Ref:
        case Form::RefArray:
            return 0;
        case Form::FixedArray:
            return type.variableWireSize != 0 ? fail(NdrError::ArrayOfVariableType)
                                              : uint64_t{type.fixedWireSize} * parameter.dimension;
    }
    return fail(NdrError::InvalidOuterForm);
}

bool DrainQueue(NdrStream& stream) {
    for (NdrStream::Queue& queue = stream.queue; queue.current != nullptr; queue.current = queue.current->next) {
        queue.tail = queue.current;
        if (!OuterStep(*queue.current)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ProcessCall(NdrStream& stream, const TypeInfo& interfaceType, uint32_t switchValue, void* block) {
    Reference call{
        .stream = &stream, .type = &interfaceType, .local = static_cast<std::byte*>(block), .switchValue = switchValue};
    return interfaceType.stub(call);
}

bool MemberStep(Reference& member) {
    NdrStream& stream = *member.stream;
    const TypeInfo& type = *member.type;
    const bool isUnion = type.kind == Kind::Union;
    switch (member.form) {
        case Form::InPlace:
            return isUnion ? stream.Fail(NdrError::UnionWithoutSwitch, &member) : type.stub(member);
        case Form::Switched:
            return isUnion ? type.stub(member) : stream.Fail(NdrError::SwitchOnNonUnion, &member);
        case Form::Unique:
        case Form::Ref:
            return isUnion ? stream.Fail(NdrError::PointerOrArrayOfUnion, &member) : Pointer(member);
        case Form::ConformantArray:
        case Form::FixedArray:
        case Form::UniqueArray:
        case Form::RefArray:
            if (type.variableWireSize != 0) {
                return stream.Fail(NdrError::ArrayOfVariableType, &member);
            }
            if (isUnion) {
                return stream.Fail(NdrError::PointerOrArrayOfUnion, &member);
            }
            return member.form == Form::UniqueArray || member.form == Form::RefArray ? Pointer(member)
                                                                                     : ArrayInPlace(member);
    }
    return stream.Fail(NdrError::InvalidMemberForm, &member);
}

bool TopLevelStep(const Reference& parameter) {
    NdrStream& stream = *parameter.stream;
    const auto size = ParameterSize(parameter);
    Reference* item = size ? QueueItem(parameter) : nullptr;
    if (item == nullptr) {
        return false;
    }
    item->form = parameter.form;
    item->local = parameter.local;
    if (!AlignItem(*item) || !stream.Reserve(*item, *size)) {
        return false;
    }
    stream.queue.current = item;
    stream.scanOffset = item->endOffset;
    if (!MemberStep(*item)) {
        return false;
    }
    stream.scanOffset = item->endOffset;
    stream.queue.current = item->next;
    return DrainQueue(stream);
}

bool OperationStep(Reference& reference) {
    return reference.type->kind == Kind::Operation ? reference.type->stub(reference) : TopLevelStep(reference);
}

bool ElementStep(Reference& array, const TypeInfo& type, uint32_t index, std::byte* local) {
    const std::string name = array.stream->options.traceSink ? TraceMessage("[%u]", index) : "";
    Reference element = array.Inner(type, name.c_str(), index * type.fixedWireSize, 0);
    element.local = local;
    return MemberStep(element);
}

}  // namespace rpc
