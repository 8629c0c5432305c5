// Negotiation and logon with servers that are older or stranger than smbd.
#include "crypto/core/Md5.h"
#include "smbport/netsmb/Scripted.h"

namespace smbtest {
namespace {

using namespace smb;
using namespace std::literals;
using testing::IsEmpty;

using Logon = Scripted;

// The password and its responses to kChallenge are those of MS-NLMP, section 4.2.2.
constexpr char kKnownPassword[] = "Password";
const Bytes kLmResponse = Hex("98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13");
const Bytes kNtResponse = Hex("67c43011f30298a2ad35ece64f16331c44bdbed927841f94");
const Bytes kSessionKey = Hex("d87262b0cde4b1cb7499becccdf10784");

constexpr uint32_t kMoreProcessing = 0xC0000016;
const Traits kExtended = {.capabilities = Traits().capabilities | kCapExtendedSecurity};

Bytes Text(std::string_view text) {
    return Join({platform::AsBytes(text)});
}

Error ConnectWith(Client& client, uint32_t options) {
    return client.Connect(kShare, kScripted, {.password = kKnownPassword, .options = options});
}

Message TokenReply(const Message& request, const Bytes& token, uint32_t status) {
    return request.Answer(Words({kNoAndXCommand, 0, 0, token.size()}), token, status);
}

TEST_F(Logon, SendsThePasswordsThatTheServersSecurityModeAsksFor) {
    constexpr uint8_t kEncrypted = kUserLevelSecurity | kEncryptedPasswords;
    const struct {
        uint8_t mode;
        uint32_t options;
        Bytes insensitive;
        Bytes sensitive;
        Bytes share;
    } cases[] = {
        {kEncrypted, 0, kLmResponse, kNtResponse, {0}}, {kEncrypted, kOptionNoLmResponse, Bytes(24), kNtResponse, {0}},
        {kEncrypted, kOptionAnonymous, {}, {}, {0}},    {kUserLevelSecurity, 0, Text("Password"), {}, {0}},
        {kEncryptedPasswords, 0, {0}, {}, kLmResponse}, {0, 0, {0}, {}, Text("Password\0"sv)},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(&expected - cases);
        const ScriptedServer server({.securityMode = expected.mode});
        Client client;
        ASSERT_EQ(ConnectWith(client, expected.options), kOk);
        const Message setup = server.Await(Command::SessionSetupAndX);
        EXPECT_EQ(setup.Slice(61, setup.Word(7)), expected.insensitive);
        EXPECT_EQ(setup.Slice(61 + setup.Word(7), setup.Word(8)), expected.sensitive);
        EXPECT_EQ((setup.Flags2() & kFlags2Unicode) == 0, expected.mode == kUserLevelSecurity);
        const Message tree = server.Await(Command::TreeConnectAndX);
        EXPECT_EQ(tree.Slice(43, tree.Word(3)), expected.share);
    }
}

TEST_F(Logon, WithNtlmV2RequiredNoOldServerGetsAnythingOfThePassword) {
    for (const uint8_t mode : {0, 1, 2, 3}) {
        const ScriptedServer server({.securityMode = mode});
        Client client;
        EXPECT_EQ(ConnectWith(client, kOptionRequireNtlmV2), kAuthentication);
        EXPECT_THAT(server.Received(Command::SessionSetupAndX), IsEmpty());
    }
    // Nor one that goes through the modern logon, and then asks for a share's password in plain text.
    ScriptedServer server({.securityMode = 0, .capabilities = kExtended.capabilities});
    server.AnswerWith(Command::SessionSetupAndX, [](const Message& request) {
        return TokenReply(request, ChallengeToken(ChallengeMessage({})), 0);
    });
    Client client;
    EXPECT_EQ(ConnectWith(client, kOptionRequireNtlmV2), kAuthentication);
    EXPECT_THAT(server.Received(Command::SessionSetupAndX), testing::SizeIs(2));
    EXPECT_THAT(server.Received(Command::TreeConnectAndX), IsEmpty());
}

Message Signed(Message message, size_t sequence) {
    std::ranges::copy(Words({sequence, 0, 0, 0}), &message.raw[14]);
    const auto digest = crypto::Md5::Of(Join({kSessionKey, kNtResponse, message.raw}));
    std::copy_n(digest.begin(), 8, &message.raw[14]);
    return message;
}

TEST_F(Logon, TheOldLogonStartsSigningWithItsResponseInTheKey) {
    ScriptedServer server({.securityMode = 0x0F});
    server.AnswerWith(Command::TreeConnectAndX, [](const Message& request) { return Signed(request.Answer(), 3); });
    server.AnswerWith(kFlush, [](const Message& request) { return Signed(request.Answer(), 5); });
    Client client;
    ASSERT_EQ(ConnectWith(client, 0), kOk);
    EXPECT_EQ(server.Await(Command::SessionSetupAndX).Slice(14, 8), Text("BSRSPLY "));
    const Message tree = server.Await(Command::TreeConnectAndX);
    EXPECT_EQ(tree.raw, Signed(tree, 2).raw);
    EXPECT_EQ(Flush(client), kOk);
    EXPECT_EQ(Flush(client), kAuthentication);  // The number of the reply before.
}

TEST_F(Logon, ReadsTheOldReplysTextsGuestBitAndDosErrors) {
    const std::pair<uint32_t, Bytes> cases[] = {
        {kCapUnicode,
         Join({Bytes{0}, Words({'W', 'i', 'n', 'd', 'o', 'w', 's', ' ', '5', '.', 0, 'L', 'M', 0, 'X', 0})})},
        {0, Text("Windows 5.\0LM"sv)},
    };
    for (const auto& [capabilities, texts] : cases) {
        ScriptedServer server({.capabilities = capabilities});
        Client client;
        ASSERT_EQ(client.Negotiate(kScripted), kOk);
        const auto logOn = [&, bytes = texts](uint32_t dosCode) {
            server.AnswerWith(Command::SessionSetupAndX, [=](const Message& request) {
                return request.Answer(Words({kNoAndXCommand, 0, kActionGuest}), bytes, dosCode << 16 | kErrorClassDos);
            });
            return client.LogOn();
        };
        EXPECT_EQ(logOn(kDosErrorNoAccess), kAuthentication);
        ASSERT_EQ(logOn(kDosErrorMoreData), kOk);

        ServerTextsRecord record;
        ASSERT_EQ(client.Control(ControlCode::GetServerTexts, record), kOk);
        EXPECT_STREQ(record.nativeOs, "Windows 5.");
        EXPECT_STREQ(record.nativeLanManager, "LM");
        EXPECT_EQ(client.Ask(ControlCode::GetSessionFlags) & (kOptionGuest | kServerWindows5),
                  kOptionGuest | (capabilities != 0 ? kServerWindows5 : 0));
    }
}

TEST_F(Logon, RefusesANegotiateReplyThatItCannotUse) {
    const std::pair<std::function<void(Bytes&)>, Error> cases[] = {
        {[](Bytes& reply) { reply[32] = 13; }, kBadMessage},                 // word count
        {[](Bytes& reply) { reply[33] = 1; }, kNotSupported},                // dialect
        {[](Bytes& reply) { reply[40] = 64, reply[41] = 0; }, kBadMessage},  // buffer size
        {[](Bytes& reply) { reply[67] = 7; }, kBadMessage},                  // byte count
        {[](Bytes& reply) { reply.resize(reply.size() - 1); }, kBadMessage},
    };
    ScriptedServer server;
    for (const auto& row : cases) {
        server.AnswerWith(Command::Negotiate, [&](const Message& request) {
            Message reply = NegotiateReply(request, {});
            row.first(reply.raw);
            return reply;
        });
        EXPECT_EQ(Client().Negotiate(kScripted), row.second) << &row - cases;
    }
}

TEST_F(Logon, SendsALongTokenInPiecesThatFitTheServersBuffer) {
    ScriptedServer server(kExtended);
    server.AnswerWith(Command::SessionSetupAndX, [&](const Message& request) {
        const size_t leg = server.Received(Command::SessionSetupAndX).size();
        const Bytes challenge = ChallengeToken(ChallengeMessage(Join({Words({1, 4800}), Bytes(4804)})));
        return TokenReply(request, leg == 1 ? challenge : Bytes(), leg < 3 ? kMoreProcessing : 0);
    });
    Client client;
    ASSERT_EQ(ConnectWith(client, 0), kOk);
    const std::vector<Message> legs = server.Received(Command::SessionSetupAndX);
    ASSERT_EQ(legs.size(), 3U);
    EXPECT_EQ(legs[1].Word(7), 4356 - 312);
    const size_t tokenSize = 4 + platform::LoadBigEndian<uint16_t>(&legs[1].Payload().at(2));
    EXPECT_EQ(legs[1].Word(7) + legs[2].Word(7), tokenSize);
}

TEST_F(Logon, AnExchangeThatGoesAstrayFails) {
    const struct {
        uint32_t maxBuffer;
        Bytes token;
        uint32_t status;
        Error expected;
    } cases[] = {
        {4356, ChallengeToken(ChallengeMessage({})), kMoreProcessing, kAuthentication},  // never satisfied
        {4356, {}, 0, kAuthentication},                                                  // satisfied too soon
        {4356, Pattern(100), kMoreProcessing, kAuthentication},
        {4356, {}, 0xC0000234, kAccountRestricted},
        {312, {}, 0, kBadMessage},
    };
    for (const auto& row : cases) {
        ScriptedServer server({.maxBuffer = row.maxBuffer, .capabilities = kExtended.capabilities});
        server.AnswerWith(Command::SessionSetupAndX,
                          [&](const Message& request) { return TokenReply(request, row.token, row.status); });
        Client client;
        EXPECT_EQ(ConnectWith(client, 0), row.expected) << &row - cases;
    }
}

TEST_F(Logon, ReportsThePrincipalOfAServerThatOffersKerberos) {
    const ScriptedServer server({.capabilities = kExtended.capabilities, .hints = KerberosHints("nas$@LAB")});
    Client client;
    ASSERT_EQ(client.Negotiate(kScripted), kOk);
    EXPECT_STREQ(client.negotiation.serverPrincipal, "cifs/nas@LAB");
    EXPECT_EQ(client.negotiation.sessionFlags & (kKerberosOffered | kNoKerberosPrincipal), kKerberosOffered);
}

}  // namespace
}  // namespace smbtest
