#include "smbport/platform/UpcallThread.h"

#include <vector>

#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr int kSetCapacity = 64;
// Keeps an error that repeats from taking a whole processor.
constexpr std::chrono::milliseconds kPauseAfterError(20);

void FinishConnect(Socket& socket) {
    int pending = 0;
    socklen_t size = sizeof(pending);
    if (getsockopt(socket.handle.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) != 0) {
        pending = os::LastSocketCode();
    }
    socket.connected = pending == 0;
    if (!socket.connected) {
        DebugPrint("smbp_socket_upcall_thread: connect failed: %d\n", pending);
    }
    if (!os::SetBlocking(socket.handle.Get(), true)) {
        socket.connected = false;
        DebugPrint("smbp_socket_upcall_thread: cannot restore socket blocking mode\n");
    }
}

}  // namespace

SocketSet::SocketSet() {
    FD_ZERO(&m_set);
}

void SocketSet::Add(os::SocketHandle handle) {
    if (m_size < kSetCapacity) {
        FD_SET(handle, &m_set);
        ++m_size;
    }
}

bool SocketSet::Contains(os::SocketHandle handle) {
    return FD_ISSET(handle, &m_set);
}

Error UpcallThread::Start() {
    if (const Error error = OpenWakePair()) {
        return error;
    }
    return smbp_kernel_thread_start([this] { Run(); }, &m_thread) == ThreadResult::Success ? kOk : kNoMemory;
}

void UpcallThread::Stop() {
    if (!m_interested.empty()) {
        DebugPrint("smbp_sock_cleanup: still have upcalls for sockets\n");
    }
    for (Socket* socket : m_interested) {
        socket->interest = 0;
    }
    m_interested.clear();
    m_closing = true;
    Wake();
    smbp_kernel_thread_wait(std::move(m_thread));
}

void UpcallThread::AddInterest(Socket& socket, unsigned interest) {
    if (socket.interest == 0) {
        m_interested.push_front(&socket);
    }
    socket.interest |= interest;
    Wake();
}

void UpcallThread::DropInterest(Socket& socket, unsigned interest) {
    if ((socket.interest & interest) == 0) {
        return;
    }
    socket.interest &= ~interest;
    if (socket.interest == 0) {
        m_interested.remove(&socket);
    }
    Wake();
    WaitForRound();
}

void UpcallThread::WaitForRound(Timeout timeout) {
    SleepOn(&m_thread, "upcall round", timeout);
}

Error UpcallThread::OpenWakePair() {
    for (os::UniqueSocket* end : {&m_wakeReceiver, &m_wakeSender}) {
        end->Reset(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        if (!*end) {
            return smbp_last_socket_errno();
        }
    }
    sockaddr_in loopback = {};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* address = reinterpret_cast<sockaddr*>(&loopback);
    socklen_t size = sizeof(loopback);
    if (bind(m_wakeReceiver.Get(), address, size) != 0 || getsockname(m_wakeReceiver.Get(), address, &size) != 0 ||
        connect(m_wakeSender.Get(), address, size) != 0) {
        return smbp_last_socket_errno();
    }
    return kOk;
}

void UpcallThread::Wake() {
    const char zero = 0;
    if (send(m_wakeSender.Get(), &zero, 1, os::kSendFlags) != 1) {
        DebugPrint("smbp_socket_wakeup_upcall_thread: cannot write socket\n");
    }
}

void UpcallThread::Run() {
    DebugPrint("smbp_socket_upcall_thread: starting\n");
    while (!m_closing) {
        RunRound();
        smbp_wakeup(&m_thread);
    }
    DebugPrint("smbp_socket_upcall_thread: finished\n");
}

void UpcallThread::RunRound() {
    SocketSet readable;
    SocketSet writable;
    SocketSet failed;
    // First, so that a full set cannot leave the thread deaf.
    readable.Add(m_wakeReceiver.Get());
    for (const Socket* socket : m_interested) {
        if ((socket->interest & kInterestRead) != 0) {
            readable.Add(socket->handle.Get());
        }
        if ((socket->interest & kInterestConnect) != 0) {
            writable.Add(socket->handle.Get());
            failed.Add(socket->handle.Get());
        }
    }

    const int ready = [&] {
        const BlockingSection blocking;
        return select(FD_SETSIZE, readable.Get(), writable.Get(), failed.Get(), nullptr);
    }();
    if (ready < 0) {
        DebugPrint("smbp_socket_upcall_thread: select error\n");
        smbp_usleep(kPauseAfterError);
        return;
    }

    if (char dummy = 0; readable.Contains(m_wakeReceiver.Get()) && recv(m_wakeReceiver.Get(), &dummy, 1, 0) < 0) {
        DebugPrint("smbp_socket_upcall_thread: error reading dummy\n");
    }
    // Upcalls don't block, so no socket is closed or taken off the list during this walk.
    for (Socket* socket : m_interested) {
        const os::SocketHandle handle = socket->handle.Get();
        const unsigned happened =
            socket->interest & ((readable.Contains(handle) ? kInterestRead : 0) |
                                (writable.Contains(handle) || failed.Contains(handle) ? kInterestConnect : 0));
        socket->interest &= ~happened;
        if ((happened & kInterestConnect) != 0) {
            FinishConnect(*socket);
        }
        if (happened != 0 && socket->upcall) {
            socket->upcall(socket);
        }
    }
    m_interested.remove_if([](const Socket* socket) { return socket->interest == 0; });
}

}  // namespace smb
