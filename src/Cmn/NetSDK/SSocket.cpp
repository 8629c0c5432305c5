/*
 * Wraps one WinSock handle from creation to closing. Opening runs through the virtual doOpen to
 * createSocket and attach, and m_handle changes only in attach and detach. The option calls all
 * end in setSockOptRaw or getSockOptRaw, which check that the socket is open. A failed system call
 * is logged by Failure and becomes an SNetResult. WinSock has to be started with
 * StartSocketSystem, or by the host, before a socket can be created.
 */
#include "Cmn/NetSDK/SSocket.h"

#include <utility>

#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework::NetSDK {
namespace {

// Logs the error of the WinSock call that has just failed, and translates it.
SNetResult Failure(const SLogFormat& message) {
    // Read before logging, since a system call made while logging could replace the thread's last
    // error.
    const int error = WSAGetLastError();
    kNetLog.trace(message, error);
    return TranslateSocketError(error);
}

}  // namespace

bool StartSocketSystem() {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void StopSocketSystem() {
    WSACleanup();
}

// Many WinSock errors share one result, so the exact number is found only in the log. Errors not
// listed, such as WSAEACCES or WSAEWOULDBLOCK, become Unknown.
SNetResult TranslateSocketError(int winSockError) {
    switch (winSockError) {
        case 0:
            return SNetResult::Success;
        case WSAEFAULT:
        case WSAEINVAL:
        case WSAEMSGSIZE:
        case WSAEISCONN:
            return SNetResult::Misuse;
        case WSAENOPROTOOPT:
        case WSAEPROTONOSUPPORT:
        case WSAESOCKTNOSUPPORT:
        case WSAEOPNOTSUPP:
        case WSAEAFNOSUPPORT:
            return SNetResult::NotSupported;
        case WSAEADDRINUSE:
        case WSAEADDRNOTAVAIL:
            return SNetResult::AddressError;
        case WSAENETUNREACH:
        case WSAENETRESET:
        case WSAECONNABORTED:
        case WSAECONNRESET:
        case WSAENOTCONN:
        case WSAESHUTDOWN:
        case WSAECONNREFUSED:
        case WSAEHOSTDOWN:
        case WSAEHOSTUNREACH:
            return SNetResult::NoConnection;
        case WSAETIMEDOUT:
            return SNetResult::Timeout;
        default:
            return SNetResult::Unknown;
    }
}

SNetResult SSocket::open(SAddressFamily family) {
    return isOpen() ? SNetResult::Misuse : doOpen(family);
}

SNetResult SSocket::createSocket(SAddressFamily family, int type, int protocol) {
    const SOCKET handle = socket(ToWinSockFamily(family), type, protocol);
    if (handle == INVALID_SOCKET) {
        return Failure(L"[ERROR] NET SSocket::createSocket: socket creation error: %d");
    }
    attach(handle);
    return SNetResult::Success;
}

void SSocket::attach(SOCKET handle) {
    // Attaching the handle that is already held must not close it. On a closed socket close() does
    // nothing, so it may be called repeatedly, and the destructor may follow it.
    if (isOpen() && m_handle != handle) {
        closesocket(m_handle);
    }
    m_handle = handle;
}

SOCKET SSocket::detach() {
    // Leaves this object closed, so its destructor won't close a handle that now belongs to the
    // caller.
    return std::exchange(m_handle, INVALID_SOCKET);
}

SNetResult SSocket::bindSocket(const SEndpoint& local, bool reuseAddress) {
    // Remembered so that a failure closes only a socket opened by this call; one that the caller
    // had opened stays open.
    const bool wasOpen = isOpen();
    SNetResult result = wasOpen ? SNetResult::Success : doOpen(local.getFamily());
    if (result == SNetResult::Success && reuseAddress) {
        // Has to come before bind, which is where the option takes effect. Without `reuseAddress`
        // the option is left as it is, not cleared.
        result = setFlag(SO_REUSEADDR, true);
    }
    if (result == SNetResult::Success && bind(m_handle, local.sockaddrData(), local.sockaddrLength()) != 0) {
        // Failure reads the last error before the close below, which could change it.
        result = Failure(L"[ERROR] NET SSocket::bindSocket: bind error: %d");
    }
    if (result != SNetResult::Success && !wasOpen) {
        close();
    }
    return result;
}

SNetResult SSocket::setBroadcast(bool enabled) {
    return setFlag(SO_BROADCAST, enabled);
}

SNetResult SSocket::getBroadcast(bool& enabled) const {
    return getFlag(SO_BROADCAST, enabled);
}

SNetResult SSocket::getReuseAddress(bool& enabled) const {
    return getFlag(SO_REUSEADDR, enabled);
}

SNetResult SSocket::setFlag(int name, bool enabled) {
    // WinSock takes these flags as a whole int, not as a one-byte bool.
    const int value = enabled ? 1 : 0;
    return setSockOptRaw(SOL_SOCKET, name, &value, sizeof(value));
}

SNetResult SSocket::getFlag(int name, bool& enabled) const {
    int value = 0;
    int length = sizeof(value);
    const SNetResult result = getSockOptRaw(SOL_SOCKET, name, &value, length);
    // `enabled` keeps its old value on failure.
    if (result == SNetResult::Success) {
        enabled = value != 0;
    }
    return result;
}

SNetResult SSocket::setSockOptRaw(int level, int name, const void* value, int length) {
    if (!isOpen()) {
        return SNetResult::Misuse;
    }
    if (setsockopt(m_handle, level, name, static_cast<const char*>(value), length) != 0) {
        return Failure(L"[ERROR] NET SSocket::setSockOptRaw: setsockopt error: %d");
    }
    return SNetResult::Success;
}

// On entry `length` is the size of the buffer, and on success the number of bytes that the system
// has written.
SNetResult SSocket::getSockOptRaw(int level, int name, void* value, int& length) const {
    if (!isOpen()) {
        return SNetResult::Misuse;
    }
    if (getsockopt(m_handle, level, name, static_cast<char*>(value), &length) != 0) {
        return Failure(L"[ERROR] NET SSocket::getSockOptRaw: getsockopt error: %d");
    }
    return SNetResult::Success;
}

SNetResult SSocket::getLocalEndpoint(SEndpoint& local) const {
    if (!isOpen()) {
        return SNetResult::Misuse;
    }
    // The IPv6 structure is the larger one and so has room for the address of either family.
    sockaddr_in6 storage{};
    auto* const address = reinterpret_cast<sockaddr*>(&storage);
    int length = sizeof(storage);
    // WinSock fails here with WSAEINVAL while the socket is unbound, which the caller sees as
    // Misuse.
    if (getsockname(m_handle, address, &length) != 0) {
        return Failure(L"[ERROR] NET SSocket::getLocalEndpoint: getsockname error: %d");
    }
    const auto endpoint = SEndpoint::FromSockAddr(address, length);
    if (!endpoint) {
        return SNetResult::AddressError;
    }
    local = *endpoint;
    return SNetResult::Success;
}

}  // namespace QuorvelFramework::NetSDK
