// Unmarshalling never crashes, and never allocates out of proportion to its input.
// The first byte chooses the interface, the direction and the byte order, and the second the operation.
#include <cstdlib>

#include "smbport/rpc/NdrEngine.h"
#include "smbport/rpc/PduHeaders.h"
#include "smbport/rpc/ServerService.h"
#include "smbport/rpc/SpoolerService.h"
#include "smbport/rpc/WorkstationService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rpc;
    constexpr const TypeInfo* kInterfaces[] = {&kType<srvsvc_interface>, &kType<wkssvc_interface>,
                                               &kType<spoolss_interface>, &kType<mlrpcconn_hdr>};
    if (size < 2) {
        return 0;
    }
    const TypeInfo& interfaceType = *kInterfaces[data[0] % std::size(kInterfaces)];
    const Member& operation = interfaceType.members[data[1] % interfaceType.members.size()];

    NdrHeap heap;
    NdrStream stream(Operation::Unmarshal, (data[0] & 4) != 0 ? Direction::Out : Direction::In, &heap,
                     {data + 2, size - 2});
    stream.options.swap = (data[0] & 8) != 0;
    if ((data[0] & 16) != 0) {
        stream.options.traceSink = [](std::string_view) {};
    }
    ProcessCall(stream, interfaceType, operation.switchValue, heap.Allocate(operation.type->fixedLocalSize));

    // At worst each word of the input is a pointer, and each parameter and pointer is one queued item.
    if (heap.Total() > (size / kWordSize + 2 * operation.type->members.size()) * 2 * sizeof(Reference)) {
        std::abort();
    }
    return 0;
}
