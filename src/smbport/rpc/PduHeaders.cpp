#include "smbport/rpc/PduHeaders.h"

#include "smbport/rpc/NdrEngine.h"

namespace rpc {

bool BindAckStub(Reference& value) {
    NdrStream& stream = *value.stream;
    auto& header = *reinterpret_cast<mlrpcconn_bind_ack_hdr*>(value.local);
    mlrpc_port_any& port = header.sec_addr;
    if (!stream.CheckOperation(value)) {
        return false;
    }
    if (stream.IsMarshalling()) {
        const uint8_t* terminator = std::find(std::begin(port.port_spec), std::end(port.port_spec), 0);
        port.length = static_cast<uint16_t>(terminator - port.port_spec + 1);
    }
    if (!StructStub(value)) {
        return false;
    }
    if (port.length > sizeof(port.port_spec)) {
        return stream.Fail(NdrError::StringTooLong, &value);
    }

    // Only the fixed part has been reserved, and the scan offset stands at its end.
    const uint32_t portAt = value.type->fixedWireSize;
    const uint32_t resultsAt = layout::AlignUp(portAt + port.length, kWordSize - 1);
    if (!stream.Reserve(value, resultsAt + kType<mlrpc_p_result_list>.fixedWireSize - portAt)) {
        return false;
    }
    Reference portText =
        value.Inner(kUint8, "sec_addr.port_spec", portAt, offsetof(mlrpcconn_bind_ack_hdr, sec_addr.port_spec));
    portText.form = Form::FixedArray;
    portText.dimension = port.length;
    Reference results = value.Inner(kType<mlrpc_p_result_list>, "p_result_list", resultsAt,
                                    offsetof(mlrpcconn_bind_ack_hdr, p_result_list));
    return MemberStep(portText) && MemberStep(results);
}

}  // namespace rpc
