// Owners of one WinSock socket. An operation that needs a handle answers Misuse on a closed socket.
#pragma once

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/NetSDK/SEndpoint.h"
#include "Cmn/NetSDK/SNetResult.h"
#include "Cmn/NetSDK/SocketSystem.h"

namespace QuorvelFramework::NetSDK {

SNetResult TranslateSocketError(int winSockError);

class SSocket : SNoncopyable {
public:
    virtual ~SSocket() { close(); }

    // Misuse when the socket is open already.
    SNetResult open(SAddressFamily family);
    void close() { attach(INVALID_SOCKET); }
    bool isOpen() const { return m_handle != INVALID_SOCKET; }
    SOCKET getHandle() const { return m_handle; }

    // Closes the handle held before and owns the given one.
    void attach(SOCKET handle);

    // Hands the handle over to the caller.
    SOCKET detach();

    // Opens the socket first where need be; a socket opened here is closed again on failure.
    SNetResult bindSocket(const SEndpoint& local, bool reuseAddress);

    SNetResult setBroadcast(bool enabled);
    SNetResult getBroadcast(bool& enabled) const;
    SNetResult getReuseAddress(bool& enabled) const;
    SNetResult setSockOptRaw(int level, int name, const void* value, int length);
    SNetResult getSockOptRaw(int level, int name, void* value, int& length) const;
    SNetResult getLocalEndpoint(SEndpoint& local) const;

protected:
    SSocket() = default;

    virtual SNetResult doOpen(SAddressFamily family) = 0;
    SNetResult createSocket(SAddressFamily family, int type, int protocol);

private:
    SNetResult setFlag(int name, bool enabled);
    SNetResult getFlag(int name, bool& enabled) const;

    SOCKET m_handle = INVALID_SOCKET;
};

class SDatagramSocket : public SSocket {
protected:
    SNetResult doOpen(SAddressFamily family) override { return createSocket(family, SOCK_DGRAM, IPPROTO_UDP); }
};

}  // namespace QuorvelFramework::NetSDK
