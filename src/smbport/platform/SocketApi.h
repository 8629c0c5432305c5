// The system's socket calls, with the few names that differ between Windows and Linux made the same.
#pragma once

#ifdef _WIN32
#include "platform/Windows.h"

#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#endif

#include <chrono>

#include "platform/UniqueResource.h"

namespace smb::os {

#ifdef _WIN32
using SocketHandle = SOCKET;
constexpr int kSendFlags = 0;
#else
using SocketHandle = int;
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

void CloseSocket(SocketHandle socket);
bool SetBlocking(SocketHandle socket, bool blocking);
// `name` is SO_SNDTIMEO or SO_RCVTIMEO.
bool SetTimeout(SocketHandle socket, int name, std::chrono::milliseconds timeout);

struct SocketTraits {
    using Type = SocketHandle;
    static Type Invalid() { return static_cast<Type>(-1); }
    static void Close(Type socket) { CloseSocket(socket); }
};

using UniqueSocket = platform::UniqueResource<SocketTraits>;

}  // namespace smb::os
