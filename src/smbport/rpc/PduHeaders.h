// The headers of connection-oriented DCE-RPC, described for the same engine as the calls that follow them.
// A list holds exactly one element, whatever its count says.
#pragma once

#include "smbport/rpc/NdrDescription.h"

namespace rpc {

struct ndr_dce_uuid {
    uint32_t time_low;
    uint16_t time_mid;
    uint16_t time_hi_and_version;
    uint8_t clock_seq_hi_and_reserved;
    uint8_t clock_seq_low;
    uint8_t node[6];
};
NDR_HEADER(ndr_dce_uuid,
           NDR_FIELDS(time_low, time_mid, time_hi_and_version, clock_seq_hi_and_reserved, clock_seq_low, node));

struct ndr_uuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
NDR_HEADER(ndr_uuid, NDR_FIELDS(data1, data2, data3, data4));

struct mlrpc_representation_label {
    uint8_t intg_char_rep;
    uint8_t float_rep;
    uint8_t _spare[2];
};
NDR_HEADER(mlrpc_representation_label, NDR_FIELDS(intg_char_rep, float_rep, _spare));

struct mlrpcconn_common_header {
    uint8_t rpc_vers;
    uint8_t rpc_vers_minor;
    uint8_t ptype;
    uint8_t pfc_flags;
    mlrpc_representation_label packed_drep;
    uint16_t frag_length;
    uint16_t auth_length;
    uint32_t call_id;
};
NDR_HEADER(mlrpcconn_common_header,
           NDR_FIELDS(rpc_vers, rpc_vers_minor, ptype, pfc_flags, packed_drep, frag_length, auth_length, call_id));

struct mlrpc_p_syntax_id {
    ndr_uuid if_uuid;
    uint32_t if_version;
};
NDR_HEADER(mlrpc_p_syntax_id, NDR_FIELDS(if_uuid, if_version));

struct mlrpc_p_cont_elem {
    uint16_t p_cont_id;
    uint8_t n_transfer_syn;
    uint8_t _reserved;
    mlrpc_p_syntax_id abstract_syntax;
    mlrpc_p_syntax_id transfer_syntaxes[1];
};
NDR_HEADER(mlrpc_p_cont_elem, NDR_FIELDS(p_cont_id, n_transfer_syn, _reserved, abstract_syntax, transfer_syntaxes));

struct mlrpc_p_cont_list {
    uint8_t n_context_elem;
    uint8_t _reserved;
    uint16_t _reserved2;
    mlrpc_p_cont_elem p_cont_elem[1];
};
NDR_HEADER(mlrpc_p_cont_list, NDR_FIELDS(n_context_elem, _reserved, _reserved2, p_cont_elem));

struct mlrpc_p_result {
    uint16_t result;
    uint16_t reason;
    mlrpc_p_syntax_id transfer_syntax;
};
NDR_HEADER(mlrpc_p_result, NDR_FIELDS(result, reason, transfer_syntax));

struct mlrpc_p_result_list {
    uint8_t n_results;
    uint8_t reserved;
    uint16_t reserved2;
    mlrpc_p_result p_results[1];
};
NDR_HEADER(mlrpc_p_result_list, NDR_FIELDS(n_results, reserved, reserved2, p_results));

struct mlrpc_port_any {
    uint16_t length;
    uint8_t port_spec[30];
};
NDR_HEADER(mlrpc_port_any, NDR_FIELDS(length, port_spec));

struct mlrpcconn_bind_hdr {
    mlrpcconn_common_header common_hdr;
    uint16_t max_xmit_frag;
    uint16_t max_recv_frag;
    uint32_t assoc_group_id;
    mlrpc_p_cont_list p_context_elem;
};
NDR_HEADER(mlrpcconn_bind_hdr, NDR_FIELDS(common_hdr, max_xmit_frag, max_recv_frag, assoc_group_id, p_context_elem));
NDR_SAME_AS(mlrpcconn_alter_context_hdr, mlrpcconn_bind_hdr);

struct mlrpcconn_alter_context_rsp_hdr {
    mlrpcconn_common_header common_hdr;
    uint16_t max_xmit_frag;
    uint16_t max_recv_frag;
    uint32_t assoc_group_id;
    mlrpc_port_any sec_addr;
    mlrpc_p_result_list p_result_list;
};
NDR_HEADER(mlrpcconn_alter_context_rsp_hdr,
           NDR_FIELDS(common_hdr, max_xmit_frag, max_recv_frag, assoc_group_id, sec_addr, p_result_list));

// Locally the same, but on the wire the port text takes only its length. The record describes what stands before that
// text, and the stub places the rest.
struct mlrpcconn_bind_ack_hdr : mlrpcconn_alter_context_rsp_hdr {};
bool BindAckStub(Reference& value);
template <>
struct Description<mlrpcconn_bind_ack_hdr> {
    using Self = mlrpcconn_bind_ack_hdr;
    static constexpr auto kMembers = layout::InSequence(
        std::array{NDR_FIELDS(common_hdr, max_xmit_frag, max_recv_frag, assoc_group_id, sec_addr.length)});
    static constexpr TypeInfo kRecord = [] {
        TypeInfo type = layout::Record("_mlrpcconn_bind_ack_hdr", Kind::Struct, BindAckStub, sizeof(Self), kMembers);
        type.fixedWireSize = kMembers.back().wireOffset + kUint16.fixedWireSize;
        return type;
    }();
};

struct mlrpcconn_request_hdr {
    mlrpcconn_common_header common_hdr;
    uint32_t alloc_hint;
    uint16_t p_cont_id;
    uint16_t opnum;
};
NDR_HEADER(mlrpcconn_request_hdr, NDR_FIELDS(common_hdr, alloc_hint, p_cont_id, opnum));

struct mlrpcconn_request_hdr_with_object {
    mlrpcconn_common_header common_hdr;
    uint32_t alloc_hint;
    uint16_t p_cont_id;
    uint16_t opnum;
    ndr_uuid object;
};
NDR_HEADER(mlrpcconn_request_hdr_with_object, NDR_FIELDS(common_hdr, alloc_hint, p_cont_id, opnum, object));

struct mlrpcconn_response_hdr {
    mlrpcconn_common_header common_hdr;
    uint32_t alloc_hint;
    uint16_t p_cont_id;
    uint8_t cancel_count;
    uint8_t reserved;
};
NDR_HEADER(mlrpcconn_response_hdr, NDR_FIELDS(common_hdr, alloc_hint, p_cont_id, cancel_count, reserved));

struct mlrpcconn_fault_hdr {
    mlrpcconn_common_header common_hdr;
    uint32_t alloc_hint;
    uint16_t p_cont_id;
    uint8_t cancel_count;
    uint8_t reserved;
    uint32_t status;
    uint8_t reserved2[4];
};
NDR_HEADER(mlrpcconn_fault_hdr,
           NDR_FIELDS(common_hdr, alloc_hint, p_cont_id, cancel_count, reserved, status, reserved2));

// The switch values of mlrpcconn_hdr: the PDU types, and two of our own.
enum PduType : uint32_t {
    kPduRequest = 0,
    kPduResponse = 2,
    kPduFault = 3,
    kPduBind = 11,
    kPduBindAck = 12,
    kPduAlterContext = 14,
    kPduAlterContextResponse = 15,
    kPduRequestWithObject = 998,
    kPduCommonHeader = 999,
};

// clang-format off
NDR_INTERFACE(mlrpcconn_hdr,
    Case<mlrpcconn_request_hdr>(kPduRequest, "request_hdr"),
    Case<mlrpcconn_response_hdr>(kPduResponse, "response_hdr"),
    Case<mlrpcconn_fault_hdr>(kPduFault, "fault_hdr"),
    Case<mlrpcconn_bind_hdr>(kPduBind, "bind_hdr"),
    Case<mlrpcconn_bind_ack_hdr>(kPduBindAck, "bind_ack_hdr"),
    Case<mlrpcconn_alter_context_hdr>(kPduAlterContext, "alter_context_hdr"),
    Case<mlrpcconn_alter_context_rsp_hdr>(kPduAlterContextResponse, "alter_context_rsp_hdr"),
    Case<mlrpcconn_request_hdr_with_object>(kPduRequestWithObject, "request_hdr_with"),
    Case<mlrpcconn_common_header>(kPduCommonHeader, "common_hdr"));
// clang-format on

}  // namespace rpc
