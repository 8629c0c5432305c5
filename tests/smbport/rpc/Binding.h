// What a caller of the stubs would write: opens a service's pipe, binds its interface and frames each call.
#pragma once

#include "smbport/rpc/NdrEngine.h"
#include "smbport/rpc/PduHeaders.h"
#include "smbport/rpc/ServiceRecord.h"
#include "smbport/support/Client.h"

namespace rpc::test {

// Throws when the server refuses the interface, or when something can't be marshalled.
class Binding {
public:
    Binding(const smbtest::Client& client, const ServiceRecord& service);

    // Unmarshals the response into the block; its referents live as long as this object. Gives 0, or a fault's status.
    uint32_t Call(uint32_t opnum, void* block);

private:
    mlrpcconn_common_header NewHeader(PduType type, size_t length);
    platform::Bytes Marshal(const TypeInfo& interfaceType, uint32_t switchValue, void* block);
    void Unmarshal(platform::ByteView data, const TypeInfo& interfaceType, uint32_t switchValue, void* block);

    const smbtest::Client& m_client;
    const ServiceRecord& m_service;
    uint16_t m_pipe;
    uint32_t m_callId = 0;
    NdrHeap m_heap;
};

}  // namespace rpc::test
