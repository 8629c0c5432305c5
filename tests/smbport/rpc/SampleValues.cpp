#include "smbport/rpc/SampleValues.h"

#include <cstring>

#include "smbport/rpc/NdrDescription.h"

namespace rpc::test {
namespace {

uint32_t ControlOf(const Member& member, const std::byte* container) {
    uint32_t value = 0;
    std::memcpy(&value, container + member.controlOffset, member.controlSize);
    return value;
}

uint32_t CountOf(const Member& member, const std::byte* container) {
    if (member.form == Form::FixedArray) {
        return member.dimension;
    }
    return member.controlSize != 0 ? ControlOf(member, container) : 1;
}

const Member& ArmOf(const Member& member, const std::byte* container) {
    return *std::find_if(member.type->members.begin(), member.type->members.end(), [&](const Member& arm) {
        return arm.isDefaultArm || arm.switchValue == ControlOf(member, container);
    });
}

void Fill(const TypeInfo& type, std::byte* value, NdrHeap& heap, std::mt19937& random);

void FillMember(const Member& member, std::byte* container, NdrHeap& heap, std::mt19937& random) {
    std::byte* value = container + member.localOffset;
    if (member.form == Form::Switched) {
        return FillMember(ArmOf(member, container), value, heap, random);
    }
    const uint32_t count = CountOf(member, container);
    if (layout::IsPointer(member)) {
        const std::string text = "T\u00E9xt\u20AC" + std::to_string(random() % 2000);
        std::byte* referent = heap.Allocate(count * member.type->fixedLocalSize + text.size() + 1);
        std::memcpy(value, &referent, sizeof(referent));
        value = referent;
        if (member.type->kind == Kind::String) {
            std::memcpy(value, text.c_str(), text.size() + 1);
            return;
        }
    }
    for (uint32_t index = 0; index < count; ++index) {
        Fill(*member.type, value + index * member.type->fixedLocalSize, heap, random);
    }
}

void Fill(const TypeInfo& type, std::byte* value, NdrHeap& heap, std::mt19937& random) {
    std::generate_n(value, type.kind == Kind::Basic ? type.fixedLocalSize : 0, [&] { return std::byte(random()); });
    const auto isNumber = [](const Member& each) {
        return each.form == Form::InPlace && each.type->kind == Kind::Basic;
    };
    for (const Member& member : type.members) {
        if (isNumber(member)) {
            FillMember(member, value, heap, random);
        }
    }
    for (const Member& member : type.members) {
        const auto& arms = member.type->members;
        const uint32_t control =
            member.form == Form::Switched ? arms[random() % arms.size()].switchValue : random() % 4;
        std::memcpy(value + member.controlOffset, &control, member.controlSize);
    }
    for (const Member& member : type.members) {
        if (!isNumber(member)) {
            FillMember(member, value, heap, random);
        }
    }
}

std::string RenderMember(const Member& member, const std::byte* container, Direction direction) {
    const std::byte* value = container + member.localOffset;
    if (member.form == Form::Switched) {
        return RenderMember(ArmOf(member, container), value, direction);
    }
    if (layout::IsPointer(member)) {
        const std::byte* pointer = value;
        std::memcpy(&value, pointer, sizeof(value));
    }
    std::string text = std::string(member.name) + "={";
    for (uint32_t index = 0; value != nullptr && index < CountOf(member, container); ++index) {
        text += Render(*member.type, value + index * member.type->fixedLocalSize, direction) + ' ';
    }
    return text + (value != nullptr ? "} " : "null} ");
}

}  // namespace

std::byte* MakeSample(const TypeInfo& type, NdrHeap& heap, std::mt19937& random) {
    std::byte* value = heap.Allocate(type.fixedLocalSize);
    Fill(type, value, heap, random);
    return value;
}

std::string Render(const TypeInfo& type, const std::byte* value, Direction direction) {
    if (type.kind == Kind::String) {
        return reinterpret_cast<const char*>(value);
    }
    if (type.kind == Kind::Basic) {
        uint64_t number = 0;
        std::memcpy(&number, value, type.fixedLocalSize);
        return std::to_string(number);
    }
    std::string text;
    for (const Member& member : type.members) {
        if (type.kind != Kind::Operation || (direction == Direction::In ? member.inRequest : member.inResponse)) {
            text += RenderMember(member, value, direction);
        }
    }
    return text;
}

std::byte* MakeReceiver(const TypeInfo& type, const std::byte* sent, NdrHeap& heap) {
    std::byte* block = heap.Allocate(type.fixedLocalSize);
    for (const Member& member : type.kind == Kind::Operation ? type.members : std::span<const Member>()) {
        std::memcpy(block + member.controlOffset, sent + member.controlOffset, member.controlSize);
    }
    return block;
}

}  // namespace rpc::test
