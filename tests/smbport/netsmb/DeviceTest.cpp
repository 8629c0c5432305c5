// The control device, the lives of sessions and shares behind it, and starting and stopping.
#include "smbport/netsmb/Scripted.h"
#include "smbport/netsmb/SmbPort.h"
#include "smbport/platform/Platform.h"

namespace smbtest {
namespace {

using namespace smb;
using namespace std::chrono_literals;

using Device = Scripted;

TEST_F(Device, MinorsAreClonedOpenedOnceAndHandedOutAgain) {
    const DeviceNumber first = MakeDeviceNumber(1);
    uint16_t unused = 0;
    EXPECT_EQ(nsmb_close(first), kNotConfigured);
    EXPECT_EQ(nsmb_open(MakeDeviceNumber(0)), kBusy);
    EXPECT_EQ(nsmb_ioctl(first, ControlCode::GetState, &unused), kBadHandle);
    EXPECT_EQ(nsmb_open(first), kOk);
    EXPECT_EQ(nsmb_open(first), kBusy);
    EXPECT_EQ(nsmb_close(first), kOk);
    EXPECT_EQ(Client().Device(), first);

    for (unsigned minor = 1; minor < kMinorCount; ++minor) {
        ASSERT_EQ(nsmb_open(MakeDeviceNumber(0)), kBusy);
    }
    EXPECT_EQ(nsmb_open(MakeDeviceNumber(0)), kNoDevice);
    EXPECT_EQ(FindDeviceNode("nsmb3ff").value().mode, 0700U);
}

TEST_F(Device, RequestsAreRefusedOutOfOrder) {
    const ScriptedServer server;
    Client client;
    ShareRecord share;
    EXPECT_EQ(client.Control(static_cast<ControlCode>(0x40026E01), share), kNoDevice);
    EXPECT_EQ(client.LogOn(), kNotConnected);
    EXPECT_EQ(client.Control(ControlCode::Negotiate, client.negotiation), kInvalid);  // without addresses
    EXPECT_EQ(client.Negotiate({5, 445}), kNotConnected);

    ASSERT_EQ(client.Negotiate(kScripted), kOk);
    EXPECT_EQ(client.Negotiate(kScripted), kIsConnected);
    ASSERT_EQ(client.LogOn(), kOk);
    EXPECT_EQ(Flush(client), kNotConnected);
    ASSERT_EQ(client.ConnectTree("IPC$", ShareType::Pipe), kOk);
    EXPECT_THAT(std::string(platform::AsText(server.Await(Command::TreeConnectAndX).raw)),
                testing::EndsWith(std::string("$\0\0\0IPC\0", 8)));
    EXPECT_EQ(client.ConnectTree(), kIsConnected);
    EXPECT_EQ(client.LogOn(), kIsConnected);
    ReadWriteRecord withoutBuffer = {.count = 1};
    EXPECT_EQ(client.Control(ControlCode::Read, withoutBuffer), kBadAddress);

    share.version = 159;
    EXPECT_EQ(client.Control(ControlCode::TreeDisconnect, share), kInvalid);
    share.version = kRecordVersion;
    EXPECT_EQ(client.Control(ControlCode::TreeDisconnect, share), kOk);
    EXPECT_EQ(server.Received(Command::TreeDisconnect).size(), 1U);
    EXPECT_EQ(client.Ask(ControlCode::GetState), kIsConnected);
    client.Ask(ControlCode::Release);
    EXPECT_EQ(server.Received(Command::LogoffAndX).size(), 1U);
    EXPECT_EQ(client.Ask(ControlCode::GetState), kNotConnected);
}

TEST_F(Device, ASessionIsReusedOnlyForTheSameServerOwnerAndIdentity) {
    const ScriptedServer server;
    const ScriptedServer other({}, {3, 445});
    Client first;
    ASSERT_EQ(first.Negotiate(kScripted), kOk);
    SessionSetupRecord logon = {.userName = "ann", .clientPrincipal = "ann/admin@LAB"};
    const struct {
        bool reused;
        const char* user = "";
        uint32_t owner = 0;
        uint32_t options = 0;
        Endpoint endpoint = kScripted;
    } cases[] = {
        {false},  // It is logged on only after this one.
        {true},
        {true, "ann"},
        {false, "anna"},
        {false, "ann", 1},
        {false, "ann", 0, kOptionNeverReuse},
        {false, "ann", 0, kOptionGuest},
        {false, "ann", 0, 0, {3, 445}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        Client second;
        second.negotiation.owner = row.owner;
        second.negotiation.options = row.options;
        smbp_strlcpy(second.negotiation.userName, row.user);
        ASSERT_EQ(second.Negotiate(row.endpoint), kOk);
        EXPECT_EQ(second.negotiation.flags == kNegotiateReused, row.reused);
        EXPECT_STREQ(second.negotiation.userName, row.reused ? "ann" : row.user);
        EXPECT_STREQ(second.negotiation.principalUser, row.reused ? "ann/admin" : "");
        ASSERT_EQ(first.Control(ControlCode::SessionSetup, logon), kOk);
    }
    EXPECT_EQ(server.Received(Command::SessionSetupAndX).size(), 1U);
}

TEST_F(Device, AShareIsReusedByItsWholeNameAndEndsWithItsLastUser) {
    const ScriptedServer server;
    const std::string stem(200, 's');
    std::list<Client> clients;
    for (const char* ending : {"1", "2", "1"}) {
        ASSERT_EQ(clients.emplace_back().Connect(stem + ending, kScripted), kOk);
    }
    EXPECT_EQ(server.Received(Command::TreeConnectAndX).size(), 2U);
    for (const size_t disconnects : {0, 1, 2}) {
        EXPECT_THAT(server.Received(Command::LogoffAndX), testing::IsEmpty());
        clients.pop_front();
        EXPECT_EQ(server.Received(Command::TreeDisconnect).size(), disconnects);
    }
    EXPECT_EQ(server.Received(Command::LogoffAndX).size(), 1U);
}

// Holds a server's answer back until it is told to go on.
class Gate {
public:
    Gate(ScriptedServer& server, Command command, const Bytes& words = {}) {
        server.AnswerWith(command, [words, opened = m_open.get_future().share()](const Message& request) {
            opened.wait();
            return request.Answer(words);
        });
    }
    void Open() { m_open.set_value(); }

private:
    std::promise<void> m_open;
};

TEST_F(Device, ASecondLogonWaitsForTheFirstWithoutHoldingItUp) {
    ScriptedServer server;
    Gate gate(server, Command::SessionSetupAndX, Words({kNoAndXCommand, 0, 0}));
    Client client;
    ASSERT_EQ(client.Negotiate(kScripted), kOk);
    auto first = InBackground([&] { return client.LogOn(); });
    server.Await(Command::SessionSetupAndX);
    auto second = InBackground([&] { return client.LogOn(); });
    EXPECT_FALSE(IsDone(second, 200ms));
    gate.Open();
    EXPECT_EQ(first.get(), kOk);
    EXPECT_EQ(second.get(), kOk);
}

TEST_F(Device, ARequestThatIsBlockedOutlivesTheCloseOfItsMinor) {
    ScriptedServer server;
    Gate gate(server, kFlush);
    Client client;
    ASSERT_EQ(client.Connect(kShare, kScripted), kOk);
    auto call = StartFlush(client);
    server.Await(kFlush);
    EXPECT_EQ(nsmb_close(client.Device()), kOk);
    EXPECT_EQ(Flush(client), kNotConfigured);
    gate.Open();
    EXPECT_EQ(call.get(), kOk);
    EXPECT_EQ(server.Received(Command::LogoffAndX).size(), 1U);
}

TEST_F(Device, StoppingWaitsForTheLastCloseAndCanBeUndone) {
    const ScriptedServer server;
    std::optional<Client> client(std::in_place);
    ASSERT_EQ(client->Connect(kShare, kScripted), kOk);
    EXPECT_EQ(smbport_init(), 0);
    auto stop = InBackground([] { return smbport_cleanup(), kOk; });
    EXPECT_FALSE(IsDone(stop, 600ms));
    EXPECT_EQ(Flush(*client), kOk);
    client.reset();
    stop.get();

    EXPECT_FALSE(FindDeviceNode("nsmb0"));
    smbport_cleanup();
    ASSERT_EQ(smbport_init(), 0);
    EXPECT_EQ(FindDeviceNode("nsmb0").value().number, 100U << 24);
    EXPECT_EQ(Client().Connect(kShare, kScripted), kOk);
}

}  // namespace
}  // namespace smbtest
