/*
 * Confronts the client with servers that answer wrongly, late or not at all, and checks whether it
 * recovers or which error it reports. Some tests use a packet server that sends fixed bytes
 * whatever it receives, others the scripted server, whose handler for a command can be exchanged
 * while it runs. Calls that have to wait run in the background while the test moves the client's
 * clock on, so that long time-outs pass quickly. The number of connections tells a recovery on the
 * same connection from one on a new one.
 */
#include "smbport/netsmb/Scripted.h"

namespace smbtest {
namespace {

using namespace smb;
using namespace std::chrono_literals;

using Transport = Scripted;

constexpr Endpoint kNameService = {3, 139};

// The handler keeps its own copy of the answer but just a pointer to the request, which therefore
// has to outlive the server.
PacketServer AnswerSessionRequest(const Bytes& answer, Bytes* request = nullptr) {
    return PacketServer(kNameService, [=](Connection& connection) {
        while (const auto packet = connection.Receive()) {
            if (request != nullptr) {
                *request = Join({Bytes{packet->type}, packet->body});
            }
            connection.SendRaw(answer);
        }
    });
}

TEST_F(Transport, FollowsARetargetAndAsksForTheSessionAgainThere) {
    const ScriptedServer target({}, {2, 1139});
    Bytes request;
    {
        // The answer ends in the port, 0x0473, the 1139 that the target listens on. The server is
        // gone at the end of this block, before the request that it recorded is read.
        const PacketServer first = AnswerSessionRequest(Hex("85000000840000067f0000020473"), &request);
        EXPECT_EQ(Client().Connect(kShare, kNameService), kOk);
    }
    // A NetBIOS name travels as 32 letters, hence the length 0x20: one letter for each half of a
    // byte, counted from A. The CA that fills up a name is 0x20, a space.
    EXPECT_EQ(request, Join({Hex("8120"), platform::AsBytes("FAFCEJEOFEEIEPFDFECACACACACACACA"), Hex("0020"),
                             platform::AsBytes("EEEFFDELDHCACACACACACACACACACACA"), Hex("00")}));
}

TEST_F(Transport, GivesUpASessionRequestThatGetsNowhere) {
    const std::pair<const char*, Error> cases[] = {
        {"8300000182", kConnectionAborted},            // refused
        {"840000067f000003008b", kConnectionAborted},  // sent back to the same place for ever
        {"840000047f000003", kConnectionAborted},      // a retarget without a port
        {"82020000", kBrokenPipe},                     // a reserved flag
        {"77000000", kBrokenPipe},                     // an unknown type
    };
    for (const auto& [answer, expected] : cases) {
        const PacketServer server = AnswerSessionRequest(Hex(answer));
        EXPECT_EQ(Client().Negotiate(kNameService), expected) << answer;
    }

    // Takes the connection and the request but sends nothing back, so just the client's own
    // time-out can end the call.
    const PacketServer silent = AnswerSessionRequest({});
    auto call = InBackground([] { return Client().Negotiate(kNameService); });
    EXPECT_GE(FastForward(call), 15s);
    EXPECT_EQ(call.get(), kTimedOut);
}

TEST_F(Transport, FindsTheReplyAmongPacketsThatAreNotForIt) {
    ScriptedServer server;
    server.On(kFlush, [](const Message& request, Connection& connection) {
        const Message refusal = request.Answer({}, {}, 0xC0000022);
        for (const size_t place : {0, 4, 30}) {  // another protocol, command and multiplex id
            Message stray = refusal;
            stray.raw[place] ^= 0x40;
            connection.Send({0, stray.raw});
        }
        connection.Send({0x82, refusal.raw});
        connection.SendRaw(Hex("850000000000000000000004ff534d42"));  // keep-alive, empty, shorter than a header
        // The reply itself comes a byte at a time, and is followed by a duplicate.
        for (const uint8_t byte : Join({Hex("00000023"), request.Answer().raw})) {
            connection.SendRaw(Bytes{byte});
            std::this_thread::sleep_for(1ms);
        }
        // If a refusal were taken for the reply to either call, that Flush would return an error
        // instead of kOk.
        connection.Send({0, refusal.raw});
    });
    Client client;
    ASSERT_EQ(client.Connect(kShare, kScripted), kOk);
    EXPECT_EQ(Flush(client), kOk);
    EXPECT_EQ(Flush(client), kOk);
    EXPECT_EQ(server.Connections(), 1);
}

TEST_F(Transport, APacketThatBreaksOffCostsTheConnection) {
    ScriptedServer server;
    server.On(kFlush, [&](const Message&, Connection& connection) {
        // Takes the handler away before the connection is spoiled, so that the request sent again
        // on the second connection gets the server's ordinary answer.
        server.On(kFlush, nullptr);
        // A header that announces 0x1ffff = 131'071 bytes, none of which follow.
        connection.SendRaw(Hex("0001ffff"));
    });
    Client client;
    ASSERT_EQ(client.Connect(kShare, kScripted), kOk);
    auto call = StartFlush(client);
    // The request has to have arrived before the clock is moved, so that the client is already
    // waiting for the reply when the time passes.
    server.Await(kFlush);
    EXPECT_FALSE(IsDone(call, 500ms));
    smbp_advance_clock(15s);
    EXPECT_EQ(call.get(), kOk);
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(Transport, APendingConnectEndsWhenItIsStoppedOrPort139AnswersFirst) {
    const StalledPort stalled(kScripted);
    const ScriptedServer onOldPort({}, {kScripted.host, 139});

    Client stopped;
    auto call = InBackground([&] { return stopped.Negotiate(kScripted); });
    smbp_advance_clock(3s);
    EXPECT_FALSE(IsDone(call, 100ms));
    stopped.Ask(ControlCode::StopConnecting);
    FastForward(call);
    EXPECT_EQ(call.get(), kInterrupted);
    // Without the flag set below, the client doesn't turn to port 139, even though a server
    // answers there.
    EXPECT_EQ(onOldPort.Connections(), 0);

    Client fallingBack;
    fallingBack.negotiation.flags = kNegotiateTryPort139;
    call = InBackground([&] { return fallingBack.Negotiate(kScripted); });
    FastForward(call);
    EXPECT_EQ(call.get(), kRefused);
}

}  // namespace
}  // namespace smbtest
