#include "devicelist/LocalAddress.h"

#include <array>

#include "platform/ScopeExit.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <winsock2.h>

namespace devicelist {

std::wstring GetLocalIPAddress() {
    WSADATA sockets{};
    if (WSAStartup(MAKEWORD(2, 0), &sockets) != 0) {
        return {};
    }
    const platform::ScopeExit cleanUp([] { WSACleanup(); });
    std::array<char, 256> name{};
    const hostent* const host = gethostname(name.data(), name.size()) == 0 ? gethostbyname(name.data()) : nullptr;
    if (host == nullptr || host->h_addr_list[0] == nullptr) {
        return {};
    }
    return platform::Decode(inet_ntoa(*reinterpret_cast<const in_addr*>(host->h_addr_list[0])), CP_ACP);
}

}  // namespace devicelist
