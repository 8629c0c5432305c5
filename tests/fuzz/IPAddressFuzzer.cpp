// Whatever is read as an address is written as a text that reads back as the same address.
#include <cstdlib>

#include "Cmn/NetSDK/SIPAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using QuorvelFramework::NetSDK::SIPAddress;
    const auto address = SIPAddress::FromString(std::wstring(data, data + size));
    if (address && SIPAddress::FromString(address->toString()) != address) {
        std::abort();
    }
    return 0;
}
