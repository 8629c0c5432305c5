#include "Win/NetSDK/SNetInterface.h"

#include "Cmn/NetSDK/SSocket.h"

#include <iphlpapi.h>

#include "Cmn/Common/SLogger.h"
#include "platform/Bytes.h"
#include "platform/Module.h"

namespace QuorvelFramework::NetSDK {
namespace {

constexpr std::size_t kFirstAdapterBufferSize = 1440;

// The servers are not needed, and asking for them fails on some systems that have none for IPv6.
constexpr ULONG kAdapterFlags = GAA_FLAG_SKIP_DNS_SERVER;

std::optional<std::vector<INTERFACE_INFO>> QueryInterfaceList() {
    SDatagramSocket socket;
    if (socket.open(SAddressFamily::IPv4) != SNetResult::Success) {
        return std::nullopt;
    }
    std::vector<INTERFACE_INFO> records(1);
    DWORD returned = 0;
    while (WSAIoctl(socket.getHandle(), SIO_GET_INTERFACE_LIST, nullptr, 0, records.data(),
                    static_cast<DWORD>(std::span(records).size_bytes()), &returned, nullptr, nullptr) != 0) {
        if (WSAGetLastError() != WSAEFAULT) {
            return std::nullopt;
        }
        records.resize(records.size() * 2);
    }
    records.resize(returned / sizeof(INTERFACE_INFO));
    return records;
}

// Some systems leave the family of a netmask unset, so only an IPv6 one is refused.
std::optional<SIPAddress> ReadIPv4(const sockaddr_gen& address) {
    if (address.Address.sa_family == AF_INET6) {
        return std::nullopt;
    }
    return SIPAddress(ntohl(address.AddressIn.sin_addr.s_addr));
}

void AppendUnicastAddresses(const IP_ADAPTER_ADDRESSES& adapter, std::vector<SNetInterface>& interfaces) {
    // Wine reports the index only in the IPv4 field.
    const std::uint32_t index = adapter.Ipv6IfIndex != 0 ? adapter.Ipv6IfIndex : adapter.IfIndex;
    for (const auto* unicast = adapter.FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next) {
        const auto endpoint = SEndpoint::FromSockAddr(unicast->Address.lpSockaddr, unicast->Address.iSockaddrLength);
        if (endpoint && endpoint->isIPv6()) {
            SIPAddress address = endpoint->getAddress();
            address.setScopeId(0);
            interfaces.push_back({address, SIPAddress(SAddressFamily::IPv6), index});
        }
    }
}

}  // namespace

SNetResult GetLocalInterfacesV4(std::vector<SNetInterface>& interfaces) {
    const auto records = QueryInterfaceList();
    if (!records) {
        return SNetResult::Unknown;
    }
    for (const INTERFACE_INFO& record : *records) {
        if ((record.iiFlags & IFF_UP) == 0) {
            continue;
        }
        const auto address = ReadIPv4(record.iiAddress);
        const auto mask = ReadIPv4(record.iiNetmask);
        if (address && mask) {
            interfaces.push_back({*address, *mask});
        } else {
            kNetLog.trace(L"[ERROR] NET GetLocalInterfacesV4: bad family reported");
        }
    }
    return SNetResult::Success;
}

SNetResult GetLocalInterfacesV6(std::vector<SNetInterface>& interfaces) {
    const platform::Library library = platform::LoadSystemLibrary(L"iphlpapi.dll");
    if (!library) {
        kNetLog.error(L"[ERROR] NET GetLocalInterfacesV6: unable to load iphlpapi.dll");
        return SNetResult::Unknown;
    }
    const auto getAdapters =
        platform::FindExport<decltype(&GetAdaptersAddresses)>(library.Get(), "GetAdaptersAddresses");
    if (getAdapters == nullptr) {
        kNetLog.error(L"[ERROR] NET GetLocalInterfacesV6: GetAdaptersAddresses not found in iphlpapi.dll");
        return SNetResult::Unknown;
    }
    platform::Bytes buffer;
    IP_ADAPTER_ADDRESSES* adapters = nullptr;
    ULONG error = ERROR_BUFFER_OVERFLOW;
    for (std::size_t size = kFirstAdapterBufferSize; error == ERROR_BUFFER_OVERFLOW; size *= 2) {
        buffer.resize(size);
        adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
        auto offered = static_cast<ULONG>(size);
        error = getAdapters(AF_INET6, kAdapterFlags, nullptr, adapters, &offered);
    }
    if (error != ERROR_SUCCESS) {
        kNetLog.trace(L"[ERROR] NET GetLocalInterfacesV6: GetAdaptersAddresses failed with %d", error);
        return SNetResult::Unknown;
    }
    for (const auto* adapter = adapters; adapter != nullptr; adapter = adapter->Next) {
        if (adapter->OperStatus == IfOperStatusUp) {
            AppendUnicastAddresses(*adapter, interfaces);
        }
    }
    return SNetResult::Success;
}

SNetResult GetLocalInterfaces(std::vector<SNetInterface>& interfaces) {
    const SNetResult result = GetLocalInterfaces(SAddressFamily::IPv4, interfaces);
    return result == SNetResult::Success ? GetLocalInterfacesV6(interfaces) : result;
}

SNetResult GetLocalInterfaces(SAddressFamily family, std::vector<SNetInterface>& interfaces) {
    interfaces.clear();
    return family == SAddressFamily::IPv6 ? GetLocalInterfacesV6(interfaces) : GetLocalInterfacesV4(interfaces);
}

std::optional<SIPAddress> FindNonLinkLocalIPv6(std::span<const SNetInterface> interfaces,
                                               std::uint32_t interfaceIndex) {
    for (const SNetInterface& entry : interfaces) {
        if (entry.address.isIPv6() && entry.interfaceIndex == interfaceIndex && !entry.address.isLinkLocal()) {
            return entry.address;
        }
    }
    return std::nullopt;
}

}  // namespace QuorvelFramework::NetSDK
