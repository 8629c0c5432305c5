// Any identifier, path or address text can be taken apart without reading beyond it.
#include <cstdlib>
#include <string>

#include "search/AddressText.h"
#include "search/DeviceText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text(data, data + size);
    search::DeviceIdValueContains(platform::AsText({data, size}), "MODE:", "SCN");
    search::ParseDeviceId(text);
    search::GetIdFromDevicePath(text, L"vid_");
    search::IsIPv6Address(text);
    search::WithoutBroadcastAddress(text);

    // The successor of an address comes after it.
    const std::wstring next = search::IPRangeIterator::IncrementAddress(text);
    if (search::IsIPv4Address(text) && !next.empty() && !search::IPRangeIterator::IsInRange(text, text, next)) {
        std::abort();
    }
    return 0;
}
