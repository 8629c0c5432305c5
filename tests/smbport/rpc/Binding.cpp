#include "smbport/rpc/Binding.h"

#include "smbport/rpc/Pass.h"

namespace rpc::test {
namespace {

constexpr uint8_t kVersion = 5;
constexpr uint8_t kOnlyFragment = 3;
constexpr uint8_t kLittleEndian = 0x10;
constexpr uint16_t kMaxFragment = 4280;

mlrpc_p_syntax_id SyntaxId(const ServiceRecord::Syntax& syntax) {
    std::string digits = syntax.uuid;
    std::erase(digits, '-');
    Pass pass(Wire(digits));
    pass.stream.options.swap = true;
    mlrpc_p_syntax_id id{.if_version = syntax.version};
    pass.Value(kType<ndr_uuid>, &id.if_uuid);
    return id;
}

void Process(NdrStream& stream, const TypeInfo& interfaceType, uint32_t switchValue, void* block) {
    if (!ProcessCall(stream, interfaceType, switchValue, block)) {
        throw std::runtime_error(std::string(interfaceType.name) + " " + std::to_string(switchValue) + " failed with " +
                                 std::to_string(static_cast<int>(stream.Error())));
    }
}

}  // namespace

Binding::Binding(const smbtest::Client& client, const ServiceRecord& service)
    : m_client(client), m_service(service), m_pipe(client.Open(service.endpoint)) {
    mlrpcconn_bind_hdr bind{.common_hdr = NewHeader(kPduBind, kType<mlrpcconn_bind_hdr>.fixedWireSize),
                            .max_xmit_frag = kMaxFragment,
                            .max_recv_frag = kMaxFragment,
                            .p_context_elem = {.n_context_elem = 1}};
    bind.p_context_elem.p_cont_elem[0] = {.n_transfer_syn = 1,
                                          .abstract_syntax = SyntaxId(service.abstractSyntax),
                                          .transfer_syntaxes = {SyntaxId(service.transferSyntax)}};
    mlrpcconn_bind_ack_hdr answer{};
    Unmarshal(client.TransactPipe(m_pipe, Marshal(kType<mlrpcconn_hdr>, kPduBind, &bind)), kType<mlrpcconn_hdr>,
              kPduBindAck, &answer);
    const mlrpc_p_result& result = answer.p_result_list.p_results[0];
    if (answer.common_hdr.ptype != kPduBindAck || result.result != 0 ||
        result.transfer_syntax.if_version != service.transferSyntax.version) {
        throw std::runtime_error(std::string("the server refused ") + service.name);
    }
}

uint32_t Binding::Call(uint32_t opnum, void* block) {
    constexpr size_t kHeaderSize = kType<mlrpcconn_request_hdr>.fixedWireSize;
    const platform::Bytes parameters = Marshal(*m_service.interfaceType, opnum, block);
    mlrpcconn_request_hdr header{.common_hdr = NewHeader(kPduRequest, kHeaderSize + parameters.size()),
                                 .opnum = static_cast<uint16_t>(opnum)};
    platform::Bytes request = Marshal(kType<mlrpcconn_hdr>, kPduRequest, &header);
    request.insert(request.end(), parameters.begin(), parameters.end());

    const platform::Bytes response = m_client.TransactPipe(m_pipe, request);
    mlrpcconn_fault_hdr fault{};
    Unmarshal(response, kType<mlrpcconn_hdr>, kPduCommonHeader, &fault.common_hdr);
    if (fault.common_hdr.ptype == kPduFault) {
        Unmarshal(response, kType<mlrpcconn_hdr>, kPduFault, &fault);
        return fault.status;
    }
    Unmarshal(platform::ByteView(response).subspan(kType<mlrpcconn_response_hdr>.fixedWireSize),
              *m_service.interfaceType, opnum, block);
    return 0;
}

mlrpcconn_common_header Binding::NewHeader(PduType type, size_t length) {
    return {.rpc_vers = kVersion,
            .ptype = static_cast<uint8_t>(type),
            .pfc_flags = kOnlyFragment,
            .packed_drep = {kLittleEndian},
            .frag_length = static_cast<uint16_t>(length),
            .call_id = ++m_callId};
}

platform::Bytes Binding::Marshal(const TypeInfo& interfaceType, uint32_t switchValue, void* block) {
    NdrStream stream(Operation::Marshal, Direction::In, &m_heap);
    Process(stream, interfaceType, switchValue, block);
    return {stream.Data().begin(), stream.Data().end()};
}

void Binding::Unmarshal(platform::ByteView data, const TypeInfo& interfaceType, uint32_t switchValue, void* block) {
    NdrStream stream(Operation::Unmarshal, Direction::Out, &m_heap, data);
    Process(stream, interfaceType, switchValue, block);
}

}  // namespace rpc::test
