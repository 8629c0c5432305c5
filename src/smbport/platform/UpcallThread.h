// The thread that watches the sockets and runs their upcalls. Private to the socket layer.
#pragma once

#include <list>

#include "smbport/platform/KernelThread.h"
#include "smbport/platform/Sleep.h"
#include "smbport/platform/Socket.h"
#include "smbport/platform/SocketApi.h"

namespace smb {

constexpr unsigned kInterestRead = 1;
constexpr unsigned kInterestConnect = 2;

struct Socket {
    os::UniqueSocket handle;
    Upcall upcall;
    unsigned interest = 0;
    bool connected = false;
};

// A set of sockets for select().
class SocketSet {
public:
    SocketSet();
    // Does nothing when the set is full.
    void Add(os::SocketHandle handle);
    bool Contains(os::SocketHandle handle);
    fd_set* Get() { return &m_set; }

private:
    fd_set m_set;
    int m_size = 0;
};

// The interest list and the sockets' interest bits and connected flags are guarded by the platform lock.
class UpcallThread {
public:
    Error Start();
    void Stop();

    void AddInterest(Socket& socket, unsigned interest);

    // When this returns the thread no longer waits for that on the socket, which can then be read or closed.
    void DropInterest(Socket& socket, unsigned interest);

    void WaitForRound(Timeout timeout = std::nullopt);

private:
    Error OpenWakePair();
    void Wake();
    void Run();
    void RunRound();

    std::list<Socket*> m_interested;
    os::UniqueSocket m_wakeReceiver;
    os::UniqueSocket m_wakeSender;
    ThreadHandle m_thread;
    bool m_closing = false;
};

}  // namespace smb
