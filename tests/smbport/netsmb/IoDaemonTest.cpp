// Time-outs, multiplexing, reconnects and cancelling.
#include "smbport/netsmb/IoDaemon.h"

#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/Scripted.h"
#include "smbport/netsmb/SessionManager.h"

namespace smbtest {
namespace {

using namespace smb;
using namespace std::chrono_literals;

class Daemon : public Scripted {
protected:
    // Lets the first requests of a kind break the connection.
    void DropFirst(Command command, size_t count, const ScriptedServer::Handler& then) {
        const size_t last = server->Received(command).size() + count;
        server->On(command, [=, this](const Message& request, Connection& connection) {
            server->Received(command).size() <= last ? connection.Drop() : then(request, connection);
        });
    }

    static void Agree(const Message& request, Connection& connection) { connection.Send({0, request.Answer().raw}); }

    static Ref<Session> FindSession() {
        const NetBiosAddress address = AddressOf(kServerName, kScripted.Address());
        Ref<Session> session;
        Check(smb_sm_findvc({{reinterpret_cast<const uint8_t*>(&address), sizeof(address)}}, session), "look-up");
        return session;
    }

    void Connect() { Check(client.Connect(kShare, kScripted), "connect"); }

    std::optional<ScriptedServer> server{Traits{.maxMultiplex = 3}};
    Client client;
};

TEST_F(Daemon, AnUnansweredRequestDrawsAnEchoAndFailsAfterTwoMinutes) {
    Connect();
    server->Ignore(kFlush);
    auto call = StartFlush(client);
    server->Await(kFlush);
    // An answered request first, so that the server is never silent for a minute.
    const auto pass = [&](std::chrono::seconds time) {
        Reply reply;
        EXPECT_EQ(client.Request(static_cast<uint8_t>(Command::NtTransact), {}, {}, reply), kOk);
        smbp_advance_clock(time);
    };
    pass(35s);
    server->Await(Command::Echo);
    pass(35s);
    pass(30s);
    EXPECT_FALSE(IsDone(call, 200ms));
    pass(21s);
    EXPECT_TRUE(IsDone(call, 20s));
    EXPECT_EQ(call.get(), kTimedOut);
    EXPECT_EQ(server->Connections(), 1);
}

TEST_F(Daemon, AnUnansweredLogonFailsAfterOneMinute) {
    server->Ignore(Command::SessionSetupAndX);
    ASSERT_EQ(client.Negotiate(kScripted), kOk);
    auto call = InBackground([&] { return client.LogOn(); });
    server->Await(Command::SessionSetupAndX);
    smbp_advance_clock(30s);
    EXPECT_FALSE(IsDone(call, 200ms));
    smbp_advance_clock(61s);
    EXPECT_TRUE(IsDone(call, 20s));
    EXPECT_EQ(call.get(), kTimedOut);
}

TEST_F(Daemon, AfterADroppedConnectionTheRequestIsSentAgainUnderTheNewIds) {
    Connect();
    DropFirst(kFlush, 1, Agree);
    EXPECT_EQ(Flush(client), kOk);
    EXPECT_EQ(server->Await(kFlush, 1).TreeId(), 1);
    EXPECT_EQ(server->Await(kFlush, 2).TreeId(), 2);
    EXPECT_NE(server->Await(Command::SessionSetupAndX, 1).Word(4), server->Await(Command::SessionSetupAndX, 2).Word(4));
    EXPECT_EQ(client.Ask(ControlCode::GetState), kIsConnected);
}

TEST_F(Daemon, AMinuteOfSilenceCountsAsADroppedConnection) {
    Connect();
    server->Ignore(kFlush);
    server->Ignore(Command::Echo);
    auto call = StartFlush(client);
    server->Await(kFlush);
    server->On(kFlush, nullptr);
    EXPECT_GE(FastForward([&] { return server->Connections() == 2; }), 50s);
    EXPECT_EQ(call.get(), kOk);
}

TEST_F(Daemon, ARequestThatBreaksEveryConnectionEndsTheSession) {
    Connect();
    server->On(kFlush, DropConnection);
    EXPECT_EQ(Flush(client), kTimedOut);
    EXPECT_EQ(server->Received(kFlush).size(), 6U);
    EXPECT_EQ(Flush(client), kNotConnected);
    EXPECT_EQ(client.Ask(ControlCode::GetState), kNotConnected);
    EXPECT_EQ(Client().Connect(kShare, kScripted), kOk) << "a newcomer must not be given the dead session";
}

TEST_F(Daemon, AReconnectKeepsTryingWhileTheServerIsNotReady) {
    Connect();
    DropFirst(Command::Negotiate, 3, [](const Message& request, Connection& connection) {
        connection.Send({0, NegotiateReply(request, {}).raw});
    });
    DropFirst(kFlush, 1, Agree);
    const Duration start = smbp_uptime();
    auto call = StartFlush(client);
    FastForward([&] { return server->Connections() == 5; });
    EXPECT_GT(smbp_uptime() - start, 5s);  // pauses of 1, 2 and 3 seconds
    EXPECT_EQ(call.get(), kOk);
    EXPECT_EQ(server->Connections(), 5);
}

// A long silence during a reconnect ends the session only while that reconnect lasts.
TEST_F(Daemon, ASessionThatALongReconnectSavedOutlivesItsLastShare) {
    Connect();
    DropFirst(Command::Negotiate, 3, [](const Message& request, Connection& connection) {
        connection.Send({0, NegotiateReply(request, {}).raw});
    });
    DropFirst(kFlush, 1, Agree);
    auto call = StartFlush(client);
    EXPECT_GT(FastForward(call), 5s);
    ASSERT_EQ(call.get(), kOk);

    ShareRecord share;
    ASSERT_EQ(client.Control(ControlCode::TreeDisconnect, share), kOk);
    server->Await(Command::TreeDisconnect);
    // Some idle passes of the daemon, with no share in use.
    const Duration disconnected = smbp_uptime();
    FastForward([&] { return smbp_uptime() - disconnected >= 5s; });
    EXPECT_EQ(client.Ask(ControlCode::GetState), kIsConnected);
    EXPECT_EQ(client.ConnectTree(), kOk);
    EXPECT_EQ(Flush(client), kOk);
    EXPECT_EQ(server->Connections(), 5);
}

TEST_F(Daemon, AReconnectEndsAtItsDeadlineButTimeAsleepDoesNotCount) {
    client.negotiation.reconnectSeconds = 100;
    Connect();
    server->On(Command::Negotiate, DropConnection);
    server->On(kFlush, DropConnection);
    auto call = StartFlush(client);
    server->Await(Command::Negotiate, 2);
    smbp_advance_clock(1h, Spent::Suspended);
    EXPECT_GE(FastForward(call), 95s);
    EXPECT_EQ(call.get(), kNotConnected);
}

TEST_F(Daemon, AReconnectGivesUpOnAServerThatHasChanged) {
    const auto deny = [](const Message& request) { return request.Answer({}, {}, 0xC000006D); };
    const std::pair<Command, std::function<Message(const Message&)>> changes[] = {
        {Command::Negotiate, [](const Message& request) { return NegotiateReply(request, {.capabilities = 0}); }},
        {Command::SessionSetupAndX, deny},
        {Command::TreeConnectAndX, deny},
    };
    for (const auto& [command, answer] : changes) {
        server.emplace();
        Client user;
        ASSERT_EQ(user.Connect(kShare, kScripted), kOk);
        server->AnswerWith(command, answer);
        DropFirst(kFlush, 1, Agree);
        EXPECT_EQ(Flush(user), kNotConnected);
        EXPECT_EQ(server->Connections(), 2);
    }
}

TEST_F(Daemon, AShareThatFailsFastDoesNotWaitForALongReconnect) {
    Connect();
    {
        const PlatformLock lock;
        FindSession()->Shares().front()->flags |= kShareFailsFast;
    }
    server->On(Command::Negotiate, DropConnection);
    server->On(kFlush, DropConnection);
    auto call = StartFlush(client);
    EXPECT_GE(FastForward(call), 9s);
    EXPECT_EQ(call.get(), kTimedOut);
    EXPECT_EQ(Flush(client), kTimedOut);
}

TEST_F(Daemon, AReconnectEndsWhenNobodyIsLeftToWantIt) {
    Connect();
    server->On(Command::Negotiate, DropConnection);
    server->On(kFlush, DropConnection);
    auto call = StartFlush(client);
    server->Await(Command::Negotiate, 2);
    client.Ask(ControlCode::Cancel);
    EXPECT_EQ(call.get(), kCancelled);
    // Stopping the client then waits for the reconnect, which has ten minutes left.
}

TEST_F(Daemon, RequestsWaitForAFreeSlotAndCancelEndsThemAll) {
    Connect();
    server->Ignore(kFlush);
    std::vector<std::future<Error>> calls(5);
    std::ranges::generate(calls, [&] { return StartFlush(client); });
    server->Await(kFlush, 3);
    EXPECT_FALSE(IsDone(calls.back(), 300ms));
    EXPECT_EQ(server->Received(kFlush).size(), 3U);

    client.Ask(ControlCode::Cancel);
    for (auto& call : calls) {
        EXPECT_EQ(call.get(), kCancelled);
    }
    EXPECT_EQ(client.ConnectTree(), kCancelled);
    EXPECT_NO_THROW(client.Ask(ControlCode::GetFlags2));
    EXPECT_EQ(Client().Connect(kShare, kScripted), kOk) << "a newcomer must not be given the cancelled session";
}

TEST_F(Daemon, AServerWithoutSlotsIsGivenUp) {
    server.emplace(Traits{.maxMultiplex = 0});
    EXPECT_EQ(client.Connect(kShare, kScripted), kBrokenPipe);
    EXPECT_EQ(client.ConnectTree(), kNotConnected);
}

TEST_F(Daemon, AsynchronousRequestsCallBackAndLeaveAThirdOfTheSlotsFree) {
    Connect();
    const PlatformLock lock;
    const Ref<Session> session = FindSession();
    EXPECT_EQ(session->daemon->smb_iod_post(IoDaemon::EventKind::Connect), kIsConnected);
    EXPECT_EQ(smb_smb_ssnclose(*session, {}), kInvalid);

    int completed = 0;
    std::list<Request> requests;
    for (const Error expected : {kOk, kOk, kWouldBlock}) {
        Request& request = requests.emplace_back(kFlush, *session, Context());
        request.StartWords();
        request.StartBytes();
        request.delivery.completion = [&](Request&) {
            ++completed;
            smbp_wakeup(&completed);
        };
        EXPECT_EQ(request.Send(), expected);
    }
    while (completed < 2) {
        ASSERT_EQ(SleepOn(&completed, "test", 30s), kOk);
    }
    EXPECT_EQ(requests.front().ReceiveReply(), kOk);
}

}  // namespace
}  // namespace smbtest
