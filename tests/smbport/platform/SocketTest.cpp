/*
 * Tests the socket layer against a server that sends each packet's body back without its header,
 * so that a test knows which bytes to expect and how many. Sockets come from two helpers, one for
 * a bare socket and one for a connected one, and both stop the test's work if a step fails.
 * Receives either wait for all the bytes, until a time-out if one is set, or return at once. The
 * later tests are about the thread that watches the sockets and about stopping the layer.
 */
#include "smbport/platform/Socket.h"

#include <gtest/gtest.h>

#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/platform/Platform.h"
#include "smbport/platform/UpcallThread.h"
#include "smbport/support/ScriptedServer.h"

namespace smb {
namespace {

using namespace std::chrono_literals;
using namespace smbtest;

class Sockets : public testing::Test {
protected:
    static SocketPtr NewSocket(Upcall upcall = nullptr) {
        SocketPtr socket;
        Check(smbp_sock_socket(kFamilyIpv4, kSocketStream, kProtocolTcp, std::move(upcall), socket), "socket");
        return socket;
    }

    static SocketPtr Connected(Upcall upcall = nullptr) {
        SocketPtr socket = NewSocket(std::move(upcall));
        Check(smbp_sock_connect(socket.get(), kScripted.Address(), 0), "connect");
        return socket;
    }

    // The server sends the bytes back, without the header that they are given here.
    static void SendForEcho(Socket* socket, const Bytes& bytes) {
        ChainBuilder message;
        // The header is a zero type, zero flags and the length with its high byte first: 9000 goes
        // out as 0x23 and 0x28. Two bytes of length allow up to 65'535.
        message.Put16(0).Put8(bytes.size() >> 8).Put8(bytes.size()).mb_put_mem(bytes);
        size_t sent = 0;
        ASSERT_EQ(smbp_sock_sendmbuf(socket, std::move(message).Take(), sent), kOk);
        EXPECT_EQ(sent, 4 + bytes.size());
    }

    // Asks for one byte without waiting and gives back just the error. A byte that did arrive
    // would be lost with the local chain.
    static Error Poll(Socket* socket) {
        Chain chain;
        size_t size = 1;
        return smbp_sock_receivembuf(socket, chain, kDontBlock, size);
    }

private:
    // The members go in reverse order: first the lock is released, then the port stops, and the
    // echo server goes last, after the sockets' layer.
    PacketServer m_echo{kScripted, [](Connection& connection) {
                            while (const auto packet = connection.Receive()) {
                                connection.SendRaw(packet->body);
                            }
                        }};
    StartedPort m_port;
    PlatformLock m_lock;
};

TEST_F(Sockets, AConnectInTheBackgroundEndsConnectedRefusedOrStillPending) {
    constexpr Endpoint kStalled = {4, 445};
    const StalledPort stalled(kStalled);
    const SocketPtr pending = NewSocket();
    EXPECT_EQ(smbp_sock_connect(pending.get(), kStalled.Address(), kDontBlock), kInProgress);
    EXPECT_EQ(smbp_sock_connectwait(pending.get(), 50ms), kInProgress);
    // A second connect while the first is pending reports kInProgress again, whatever its address.
    // Once connected, it is kAlready, as the last check shows.
    EXPECT_EQ(smbp_sock_connect(pending.get(), kScripted.Address(), kDontBlock), kInProgress);

    const SocketPtr refused = NewSocket();
    smbp_sock_connect(refused.get(), Endpoint{5, 445}.Address(), kDontBlock);
    // The wait reports that there is no connection, not why, and a receive on the socket then
    // gives the same error.
    EXPECT_EQ(smbp_sock_connectwait(refused.get(), 30s), kNotConnected);
    EXPECT_EQ(Poll(refused.get()), kNotConnected);

    const SocketPtr accepted = NewSocket();
    smbp_sock_connect(accepted.get(), kScripted.Address(), kDontBlock);
    EXPECT_EQ(smbp_sock_connectwait(accepted.get(), 30s), kOk);
    EXPECT_EQ(smbp_sock_connect(accepted.get(), kScripted.Address(), kDontBlock), kAlready);
}

TEST_F(Sockets, TheUpcallFiresWhenThereIsSomethingToReceive) {
    // Declared before the socket, whose upcall refers to it, so that it is still there when the
    // socket is destroyed.
    int upcalls = 0;
    const SocketPtr socket = Connected([&](Socket*) {
        ++upcalls;
        smbp_wakeup(&upcalls);
    });
    EXPECT_EQ(Poll(socket.get()), kWouldBlock);
    const Bytes sent = Pattern(9000);
    SendForEcho(socket.get(), sent);
    // The count is looked at before each sleep, because the upcall may have come already and its
    // wake-up would not be repeated.
    while (upcalls == 0) {
        ASSERT_EQ(SleepOn(&upcalls, "test", 30s), kOk);
    }

    Bytes head(30);
    const std::span<uint8_t> vectors[] = {std::span(head).first(10), std::span(head).subspan(10)};
    size_t size = 0;
    // Waiting for everything and not waiting at all contradict each other. The call is refused
    // without taking any bytes, so the next one still starts at the first.
    EXPECT_EQ(smbp_sock_receive(socket.get(), vectors, kWaitForAll | kDontBlock, size), kInvalid);
    ASSERT_EQ(smbp_sock_receive(socket.get(), vectors, kWaitForAll, size), kOk);
    Chain rest;
    // The receive has set size to the 30 bytes that filled both vectors, so 8970 remain.
    size = sent.size() - size;
    ASSERT_EQ(smbp_sock_receivembuf(socket.get(), rest, kWaitForAll, size), kOk);
    EXPECT_EQ(rest->packetLength, size);
    EXPECT_EQ(Join({head, Flatten(rest.get())}), sent);
    EXPECT_EQ(upcalls, 1);
}

TEST_F(Sockets, AReceiveThatTimesOutKeepsTheBytesThatCame) {
    const SocketPtr socket = Connected();
    // The option takes a time value, so a plain number is refused for its type.
    EXPECT_EQ(SetSocketOption(socket.get(), kLevelSocket, kOptionReceiveTimeout, int32_t{1}), kInvalid);
    SendForEcho(socket.get(), Pattern(301));
    Chain chain;
    size_t size = 1;
    // Takes one of the 301 bytes before a time-out is set, which leaves 300 for the next receive.
    ASSERT_EQ(smbp_sock_receivembuf(socket.get(), chain, kWaitForAll, size), kOk);

    ASSERT_EQ(SetSocketOption(socket.get(), kLevelSocket, kOptionReceiveTimeout, TimeValue{0, 200'000}), kOk);
    size = 400;
    // Asks for 400 and gets the 300 that came before the time ran out, which is a success with
    // size cut down. With nothing at all to hand over, the next call reports kWouldBlock.
    EXPECT_EQ(smbp_sock_receivembuf(socket.get(), chain, kWaitForAll, size), kOk);
    EXPECT_EQ(size, 300U);
    EXPECT_EQ(smbp_sock_receivembuf(socket.get(), chain, kWaitForAll, size), kWouldBlock);
}

TEST_F(Sockets, MoreWatchedSocketsThanASetHoldsCanStillBeClosed) {
    std::vector<SocketPtr> sockets;
    // A Winsock set holds 64 sockets unless it is built larger, so seventy don't fit into one.
    for (int i = 0; i < 70; ++i) {
        ASSERT_EQ(Poll(sockets.emplace_back(Connected()).get()), kWouldBlock);
    }
    // Gives the upcall thread time to go into its wait, so that the shutdowns below have to wake
    // it.
    smbp_usleep(100ms);
    // Each of these waits for a round of the upcall thread, which must hear the wake-up.
    for (SocketPtr& socket : sockets) {
        EXPECT_EQ(smbp_sock_shutdown(socket.get(), Shutdown::Both), kOk);
        socket.reset();
    }
}

TEST_F(Sockets, TheLayerStopsEvenIfSelectKeepsFailing) {
    const SocketPtr socket = Connected();
    // Once the echo has come back the server holds its end, so the number freed below can't be handed to it.
    SendForEcho(socket.get(), Pattern(1));
    Chain echo;
    size_t size = 1;
    ASSERT_EQ(smbp_sock_receivembuf(socket.get(), echo, kWaitForAll, size), kOk);
    // Closes the handle behind the socket's back, so that select is given a number that is no
    // longer a socket.
    os::CloseSocket(socket->handle.Get());
    ASSERT_EQ(Poll(socket.get()), kWouldBlock);
    smbp_usleep(100ms);
    smbp_cleanup();
    EXPECT_FALSE(smbp_sock_isconnected(socket.get()));
    // The handle was closed above. Letting go of it keeps the socket's destructor from closing the
    // same number again.
    static_cast<void>(socket->handle.Release());
}

}  // namespace
}  // namespace smb
