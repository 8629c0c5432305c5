#include "smbport/rpc/NdrStubs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "smbport/rpc/NdrEngine.h"

namespace rpc {
namespace {

static_assert(std::endian::native == std::endian::little, "numbers are copied to the wire as they are in memory");

// The arm or operation for the switch value; a default arm stands last.
bool RunSelected(Reference& value, Stub step) {
    for (const Member& member : value.type->members) {
        if (member.isDefaultArm || member.switchValue == value.switchValue) {
            Reference selected = ReferTo(value, member);
            return step(selected);
        }
    }
    return value.stream->Fail(NdrError::IllegalSwitchValue, &value);
}

}  // namespace

Reference ReferTo(Reference& container, const Member& member) {
    Reference reference = container.Inner(*member.type, member.name, member.wireOffset, member.localOffset);
    reference.form = member.form;
    reference.dimension = member.dimension;
    uint32_t& controlled = member.form == Form::Switched ? reference.switchValue : reference.size;
    std::memcpy(&controlled, container.local + member.controlOffset, member.controlSize);
    return reference;
}

bool BasicStub(Reference& value) {
    return value.stream->Transfer(value, {value.local, value.type->fixedWireSize});
}

bool StructStub(Reference& value) {
    return std::all_of(value.type->members.begin(), value.type->members.end(), [&value](const Member& member) {
        Reference reference = ReferTo(value, member);
        return MemberStep(reference);
    });
}

bool UnionStub(Reference& value) {
    return RunSelected(value, MemberStep);
}

bool OperationStub(Reference& call) {
    const Direction direction = call.stream->GetDirection();
    return std::all_of(call.type->members.begin(), call.type->members.end(), [&](const Member& parameter) {
        const bool travels = (parameter.inRequest && (parameter.inResponse || direction == Direction::In)) ||
                             (parameter.inResponse && direction == Direction::Out);
        return !travels || TopLevelStep(ReferTo(call, parameter));
    });
}

bool InterfaceStub(Reference& call) {
    return RunSelected(call, OperationStep);
}

}  // namespace rpc
