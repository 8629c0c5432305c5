// The client against smbd, with tshark as an independent judge of what goes over the wire.
#include <gmock/gmock.h>

#include <future>
#include <map>

#include "lab/Hex.h"
#include "smbport/netsmb/Charset.h"
#include "smbport/support/Capture.h"
#include "smbport/support/ScriptedServer.h"

namespace smbtest {
namespace {

using namespace smb;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Settings for the server's configuration. The line ends here, so that a test can append another
// setting after it without running the two together.
constexpr char kMandatorySigning[] = "server signing = mandatory\n";
constexpr char kOldPasswords[] = "ntlm auth = yes\n";
// A display filter for packets that tshark can't dissect or marks with an error. An empty result
// for it means that tshark objected to nothing in the capture.
constexpr char kFaulty[] = "_ws.malformed || _ws.expert.severity == error";
// Where the tests that alter messages on their way put their relay. A client reaches it by being
// given this endpoint instead of the server's own.
constexpr Endpoint kRelay = {3, 445};

// The fixture's member is built before a test's body runs and destroyed after it, so the port
// outlives the clients and servers that are local to a test.
class Samba : public testing::Test {
    StartedPort m_port;
};

// Reads the file from the server's folder without the client, so that an error that the client
// makes alike in writing and in reading still shows.
Bytes ServersCopy(const SambaServer& server, const std::string& name) {
    const std::string content = lab::Output({"cat", lab::UnixPath(server.Folder()) + "/" + name});
    return {content.begin(), content.end()};
}

// Works on a session that is already connected. The asserts leave just this function when they
// fail, so a caller's next steps run all the same.
void ExpectFileRoundTrip(const SambaServer& server, const Client& client, const std::string& name, size_t size) {
    const Bytes content = Pattern(size);
    const uint16_t file = client.Open("\\" + name);
    ASSERT_EQ(client.Write(file, 0, content), kOk);
    // A hundred bytes more than were written: Read has to cut the buffer down to what came, or the
    // comparison below fails on the size alone.
    Bytes readBack(size + 100);
    ASSERT_EQ(client.Read(file, 0, readBack), kOk);
    client.Close(file);
    EXPECT_TRUE(readBack == content);
    EXPECT_TRUE(ServersCopy(server, name) == content);
}

class SambaSigning : public Samba, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(OffAndMandatory, SambaSigning, testing::Bool());

TEST_P(SambaSigning, CarriesFilesOnBothPortsInMessagesThatTsharkAccepts) {
    const SambaServer server(GetParam() ? kMandatorySigning : "");
    const Capture capture;
    // Each port gets a client of its own, which goes out of scope at the end of its pass. The
    // checks of the capture after the loop count on two complete sessions.
    for (const uint16_t port : {445, 139}) {
        Client client;
        ASSERT_EQ(client.Connect(kShare, {1, port}), kOk) << port;
        EXPECT_EQ((client.Ask(ControlCode::GetFlags2) & kFlags2Signatures) != 0, GetParam());
        // The name has a letter outside ASCII, which has to reach the server's file system intact
        // for ServersCopy to find the file. The odd size leaves a partial last chunk for any even
        // chunk size.
        ExpectFileRoundTrip(server, client, "Übersicht-" + std::to_string(port), 300'001);

        ServerTextsRecord texts;
        ASSERT_EQ(client.Control(ControlCode::GetServerTexts, texts), kOk);
        EXPECT_THAT(texts.nativeOs, StartsWith("Windows "));
        EXPECT_THAT(texts.nativeLanManager, testing::MatchesRegex("Samba .*Debian"));
    }
    EXPECT_THAT(capture.Decode(kFaulty), IsEmpty());
    // One row comes for each packet that matches, with its fields separated by tabs: one logon for
    // each of the two ports.
    EXPECT_THAT(capture.Decode("ntlmssp.ntlmv2_response", {"ntlmssp.auth.domain", "ntlmssp.auth.username",
                                                           "ntlmssp.auth.hostname", "smb.native_lanman"}),
                ElementsAre("OFFICE\ttester\tDESK7\tScoutwin", "OFFICE\ttester\tDESK7\tScoutwin"));
    // Two sessions with one reply to each of two commands make four rows. The test sends neither
    // command itself; they come from the clients' going out of scope.
    EXPECT_THAT(capture.Decode("smb.flags.response == 1 && smb.cmd in {0x71, 0x74}", {"smb.nt_status"}),
                testing::AllOf(testing::SizeIs(4), Each("0x00000000")));
}

TEST_P(SambaSigning, TakesAndGivesTransactionsInSeveralMessages) {
    constexpr uint16_t kFindFirst = 1;
    constexpr uint16_t kSetPathInformation = 6;
    // The small buffer forces the splitting: with 1024 bytes to a message, neither the listing of
    // more than 10'000 bytes nor the attribute of 3510 fits into one.
    const SambaServer server(std::string(GetParam() ? kMandatorySigning : "") + "max xmit = 1024");
    // The folder is the first argument after the script, which bash hands over as $0. The braces
    // expand to a hundred names, entry-100 to entry-199, and need bash rather than a plain shell.
    lab::Output({"bash", "-c", "cd $0; touch entry-{100..199}", lab::UnixPath(server.Folder())});
    const Capture capture;
    Client client;
    ASSERT_EQ(client.Connect(), kOk);

    Blocks reply;
    const Blocks search = {Join({Words({0, 500, 2, 0x104, 0, 0}), utf8_to_utf16z("\\entry-*", 0)}), {}};
    ASSERT_EQ(client.Transact("", {kFindFirst}, search, reply), kOk);
    // The second word of the reply's parameters counts the entries. It has to be all hundred, so a
    // listing that lost one of its messages is noticed.
    EXPECT_EQ(platform::LoadLittleEndian<uint16_t>(&reply.parameters.at(2)), 100);
    EXPECT_GT(reply.data.size(), 10'000U);

    // An extended attribute that is larger than three messages.
    const std::string value(3500, 'v');
    // The list starts with its own size in two words, low word first: 4 for that size, 4 for the
    // entry's header, 2 for the name with its zero, and 3500 for the value make 3510. In 0x100 the
    // high byte, 1, is the length of the name.
    const Bytes attributes =
        Join({Words({4 + 4 + 2 + value.size(), 0, 0x100, value.size(), 'N'}), platform::AsBytes(value)});
    const Blocks change = {Join({Words({2, 0, 0}), utf8_to_utf16z("\\entry-100", 0)}), attributes};
    ASSERT_EQ(client.Transact("", {kSetPathInformation}, change, reply), kOk);
    // Asks the file system rather than the server. The attribute N is found there as user.N, and
    // print adds the line end that is expected after the value.
    EXPECT_EQ(
        lab::Output({"/usr/bin/python3", "-c", "import os, sys; print(os.getxattr(sys.argv[1], 'user.N').decode())",
                     lab::UnixPath(server.Folder()) + "/entry-100"}),
        value + "\n");
    // Under mandatory signing this also shows that both sides still agree on the signatures after
    // requests and replies of several messages.
    ExpectFileRoundTrip(server, client, "afterwards", 100);
    // tshark reads the attribute from the primary request alone, and so runs off the end of that one.
    EXPECT_THAT(capture.Decode(kFaulty, {"smb.cmd", "smb.flags.response", "smb.tdc"}),
                Each("0x32\t0\t" + std::to_string(attributes.size())));
}

// A bind of the server service's RPC interface under that many presentation contexts. Its acknowledgement is some 70
// bytes long for one, and has 24 more for each further one.
Bytes ServerServiceBind(size_t contexts) {
    // The length field has to match what is joined here: 8 + 8 + 8 + 4 bytes of header and 4 + 20
    // + 20 for each context. One context gives 72 bytes, ninety give 3988. The sizes must change
    // together with the bytes.
    constexpr size_t kHeaderSize = 28;
    constexpr size_t kContextSize = 44;
    Bytes bind = Join({lab::Hex("05000b03 10000000"), Words({kHeaderSize + contexts * kContextSize, 0, 1, 0}),
                       lab::Hex("b810 b810 00000000"), Words({contexts, 0})});
    for (size_t id = 0; id < contexts; ++id) {
        bind = Join({bind, Words({id, 1}),
                     lab::Hex("c84f324b 7016 d301 1278 5a47bf6ee188 03000000 045d888a eb1c c911 9fe8 08002b104860 "
                              "02000000")});
    }
    return bind;
}

const Bytes kServerServiceBind = ServerServiceBind(1);

// The length that an RPC message gives for itself, in the two bytes at offset 8. Fewer than ten
// bytes can't hold that field and count as 0.
size_t FragmentLength(ByteView pdu) {
    return pdu.size() >= 10 ? platform::LoadLittleEndian<uint16_t>(&pdu[8]) : 0;
}

// The first pipe, read with ample room, tells how long the answer is. The second gets the same
// bind, so its answer can be checked piece by piece against that length.
TEST_F(Samba, APipesAnswerLongerThanTheRoomComesAsItsStartAndTheRestIsRead) {
    const SambaServer server;
    Client client;
    ASSERT_EQ(client.Connect("IPC$"), kOk);
    const uint16_t whole = client.Open("\\srvsvc");
    Blocks reply;
    ASSERT_EQ(client.Transact("\\PIPE\\", {kTransactNamedPipe, whole}, {{}, kServerServiceBind}, reply), kOk);
    const size_t length = reply.data.size();
    ASSERT_GT(length, 40U);
    EXPECT_EQ(FragmentLength(reply.data), length);

    const uint16_t pipe = client.Open("\\srvsvc");
    // With room for 16 bytes the call has to report kTooBig and still hand over those 16, since
    // the server has already given them out and they can't be fetched again.
    ASSERT_EQ(client.Transact("\\PIPE\\", {kTransactNamedPipe, pipe}, {{}, kServerServiceBind}, reply, 16), kTooBig)
        << "the start of the answer came as if it were all";
    EXPECT_EQ(reply.data.size(), 16U);
    Bytes rest(1000);
    EXPECT_EQ(client.Read(pipe, 0, rest), kOk);
    const Bytes answer = Join({reply.data, rest});
    EXPECT_EQ(answer.size(), length);
    EXPECT_EQ(FragmentLength(answer), length);
    // Works only if the read above emptied the pipe. A single byte left over would come first here
    // and shift the length field.
    const Bytes next = client.TransactPipe(pipe, kServerServiceBind);
    EXPECT_EQ(FragmentLength(next), next.size()) << "the next answer starts where the last one ended";
}

// smbd answers a read of a pipe with no more than the message that it reads from, but never says, as Windows does with
// STATUS_BUFFER_OVERFLOW, that more of that message follows. This relay says so, from the length of the RPC message
// that a pipe's read starts, and takes large reads away, so that one read is made of chunks as small as the server's
// buffer.
class PipeReadsAsWindowsAnswersThem {
public:
    PipeReadsAsWindowsAnswersThem() : m_relay(Relay(kRelay, [this](Bytes& message) { Tamper(message); })) {}

    // The largest that the client asked for in one chunk.
    size_t Chunk() const { return m_chunk; }

private:
    // Sees the messages of both directions, without the four bytes of the transport's header. It
    // changes them in place, which works because the session isn't signed: a changed status would
    // spoil a signature.
    void Tamper(Bytes& message) {
        constexpr uint8_t kReplyFlag = 0x80;
        constexpr size_t kStatusAt = 5;
        constexpr size_t kWordCountAt = 32;
        constexpr size_t kCapabilitiesAt = 52;
        // The word count of the read requests and replies that are handled here. A reply that
        // reports an error has other words or none, so it must pass before Word(5) and Word(6) are
        // looked at.
        constexpr size_t kReadAndXWords = 12;
        constexpr uint32_t kBufferOverflow = 0x80000005;
        const Message packet{message};
        const bool reply = (message.at(9) & kReplyFlag) != 0;
        if (reply && packet.GetCommand() == Command::Negotiate) {
            const auto capabilities = platform::LoadLittleEndian<uint32_t>(&message.at(kCapabilitiesAt));
            // Without this capability the client keeps its reads to the size of the server's
            // buffer, which the test needs to get several chunks out of one answer.
            platform::StoreLittleEndian<uint32_t>(&message.at(kCapabilitiesAt), capabilities & ~kCapLargeRead);
        } else if (packet.GetCommand() != Command::ReadAndX || message.at(kWordCountAt) != kReadAndXWords) {
        } else if (!reply) {
            // The reply to a read doesn't name the file, so the file is remembered from the
            // request for the branch below.
            m_fileId = packet.Word(2);
            m_chunk = std::max<size_t>(m_chunk, packet.Word(5));
        } else if (const size_t count = packet.Word(5); count > 0) {
            // What is left of the message that this pipe is in the middle of; 0, also for a pipe
            // not seen before, means that the next read starts a new one. For a message of 2200
            // bytes in chunks of 900, 1300 and then 400 remain, and both replies say that more
            // follows; the third brings 0 and keeps its status.
            size_t& unread = m_unread[m_fileId];
            if (unread == 0) {
                unread = FragmentLength(ByteView(message).subspan(packet.Word(6)));
            }
            // The smaller of the two is taken off, as the number is unsigned and would wrap round
            // if a read brought more than was expected.
            unread -= std::min(unread, count);
            if (unread > 0) {
                platform::StoreLittleEndian<uint32_t>(&message.at(kStatusAt), kBufferOverflow);
            }
        }
    }

    // Written while the relay handles a message and read from the test's thread, hence atomic.
    std::atomic<size_t> m_chunk = 0;
    // The relay hands on one request, then its reply.
    uint16_t m_fileId = 0;
    std::map<uint16_t, size_t> m_unread;
    // Stays the last member: it is built when the fields that Tamper uses exist, and destroyed
    // before they are.
    PacketServer m_relay;
};

TEST_F(Samba, AReadOfAPipeStopsAtTheEndOfTheMessageWhereAChunkEndsItExactly) {
    const SambaServer server("max xmit = 1024");
    const PipeReadsAsWindowsAnswersThem relay;
    Client client;
    ASSERT_EQ(client.Connect("IPC$", kRelay), kOk);
    // Ninety contexts make the answer some 70 + 89 * 24 = 2206 bytes long, which is more than two
    // chunks from a buffer of 1024.
    const Bytes bind = ServerServiceBind(90);

    const uint16_t first = client.Open("\\srvsvc");
    ASSERT_EQ(client.Write(first, 0, bind), kOk);
    Bytes whole(10'000);
    ASSERT_EQ(client.Read(first, 0, whole), kOk);
    const size_t length = whole.size();
    // The read above had room for far more than a chunk, so the largest request that the relay saw
    // is the client's full chunk.
    const size_t chunk = relay.Chunk();
    ASSERT_EQ(FragmentLength(whole), length);
    ASSERT_GT(length, 2 * chunk) << "in chunks of " << chunk;

    // The start, then exactly two chunks, the first of which says that more follows; a second answer waits behind.
    const uint16_t pipe = client.Open("\\srvsvc");
    ASSERT_EQ(client.Write(pipe, 0, bind), kOk);
    // Leaves exactly two full chunks unread. Of 2206 bytes in chunks of 900, for example, 406 are
    // read here and 1800 remain. The last chunk is then as long as was asked for, and just its
    // status tells the client to stop.
    Bytes start(length - 2 * chunk);
    ASSERT_EQ(client.Read(pipe, 0, start), kTooBig);
    // The second bind is written before the rest is read, so that its answer is there to be taken
    // by mistake if the client asks for a third chunk.
    ASSERT_EQ(client.Write(pipe, 0, bind), kOk);
    Bytes rest(10'000);
    EXPECT_EQ(client.Read(pipe, 0, rest), kOk);
    EXPECT_EQ(rest.size(), 2 * chunk) << "the read went on into the next answer";
    EXPECT_EQ(FragmentLength(Join({start, rest})), length);
    Bytes next(10'000);
    EXPECT_EQ(client.Read(pipe, 0, next), kOk);
    EXPECT_EQ(FragmentLength(next), next.size()) << "the next answer starts where the last one ended";
}

TEST_F(Samba, RefusesAWrongPasswordAndAnUnknownShareAndGoesOnAfterwards) {
    const SambaServer server(kMandatorySigning);
    Client client;
    // One connection serves all the steps. Each refusal has to leave it in a state in which the
    // next logon or tree connect works.
    ASSERT_EQ(client.Negotiate(), kOk);
    EXPECT_EQ(client.LogOn({.password = "wrong"}), kAuthentication);
    EXPECT_EQ(client.LogOn({.options = kOptionKerberos}), kAuthentication);
    ASSERT_EQ(client.LogOn({.domain = "", .options = kOptionServerDomain}), kOk);
    EXPECT_EQ(client.ConnectTree("nowhere"), kNoEntry);
    EXPECT_EQ(client.ConnectTree(kShare, ShareType::Disk), kOk);
}

TEST_F(Samba, OneFlippedByteInASignedReplyFailsThatRequest) {
    const SambaServer server(kMandatorySigning);
    std::atomic<bool> flip = false;
    const PacketServer relay = Relay(kRelay, [&](Bytes& message) {
        // The size is tested first, so small messages don't use the flip up. The exchange then
        // clears it, so that one message is damaged and the repeated read gets through.
        if (message.size() > 1000 && flip.exchange(false)) {
            message[900] ^= 1;
        }
    });
    Client client;
    ASSERT_EQ(client.Connect(kShare, kRelay), kOk);
    const uint16_t file = client.Open("\\signed");
    ASSERT_EQ(client.Write(file, 0, Pattern(5000)), kOk);

    // Set after the write, whose own message with the data could otherwise take the flip.
    flip = true;
    Bytes data(5000);
    EXPECT_EQ(client.Read(file, 0, data), kAuthentication);
    // Data that failed the check of its signature isn't handed out, and the buffer comes back
    // empty. That is why it is resized before the next read.
    EXPECT_THAT(data, IsEmpty());
    data.resize(5000);
    EXPECT_EQ(client.Read(file, 0, data), kOk);
}

// Runs with and without the LM response. The last argument is the capability bit that is expected,
// or 0 when the server has to have offered the old logon.
void ExpectNtlmV1Works(const SambaServer& server, Endpoint endpoint, uint32_t extendedSecurity) {
    for (const uint32_t options : {kOptionNtlmV1, kOptionNtlmV1 | kOptionNoLmResponse}) {
        Client client;
        ASSERT_EQ(client.Connect(kShare, endpoint, {.options = options}), kOk) << options;
        EXPECT_EQ(client.negotiation.capabilities & kCapExtendedSecurity, extendedSecurity);
        ExpectFileRoundTrip(server, client, "old", 70'000);
    }
}

TEST_F(Samba, AcceptsNtlmV1AndItsSignatures) {
    const SambaServer server(std::string(kMandatorySigning) + kOldPasswords);
    ExpectNtlmV1Works(server, {}, kCapExtendedSecurity);
}

TEST_F(Samba, AcceptsTheLogonWithoutExtendedSecurity) {
    const SambaServer server(kOldPasswords);
    // A server that isn't asked for extended security offers the old logon.
    const PacketServer relay = Relay(kRelay, [](Bytes& message) {
        if (Message{message}.GetCommand() == Command::Negotiate) {
            // Flags2 is stored low byte first at offsets 10 and 11, so the flag's upper half is
            // cleared in the second byte.
            message.at(11) &= ~(kFlags2ExtendedSecurity >> 8);
        }
    });
    ExpectNtlmV1Works(server, kRelay, 0);
}

TEST_F(Samba, LogsOnToAServerWithoutUnicode) {
    const SambaServer server("unicode = no");
    Client client;
    ASSERT_EQ(client.Connect(), kOk);
    EXPECT_EQ(client.Ask(ControlCode::GetFlags2) & kFlags2Unicode, 0U);
    ExpectFileRoundTrip(server, client, "plain", 1000);
}

TEST_F(Samba, KeepsAGuestSessionOnlyWhenNoPasswordWasGiven) {
    const SambaServer server("map to guest = bad user");
    // The server turns an unknown user into a guest, so it accepts the stranger in each case. It
    // is the client that refuses unless the guest option or an empty password allows it. Where no
    // password is given, Account's default applies.
    const std::pair<Account, Error> cases[] = {
        {{.user = "stranger"}, kAuthentication},
        {{.user = "stranger", .options = kOptionGuest}, kOk},
        {{.user = "stranger", .password = ""}, kOk},
        {{.user = "", .password = "", .options = kOptionAnonymous}, kOk},
    };
    for (const auto& [account, expected] : cases) {
        EXPECT_EQ(Client().Connect("IPC$", {}, account), expected) << account.password << account.options;
    }
}

TEST_F(Samba, ManyThreadsShareOneSignedSessionThroughFewSlots) {
    const SambaServer server(std::string(kMandatorySigning) + "max mux = 2");
    // Connects ahead of the others, so that each thread finds a session to share and reports
    // kNegotiateReused.
    Client first;
    ASSERT_EQ(first.Connect(), kOk);
    std::list<Client> clients(6);
    std::vector<std::future<void>> workers;
    for (Client& client : clients) {
        workers.push_back(std::async(std::launch::async, [&client] {
            ASSERT_EQ(client.Connect(), kOk);
            EXPECT_EQ(client.negotiation.flags, kNegotiateReused);
            // The device number goes into the name and the size, which keeps the threads' files
            // apart.
            const Bytes content = Pattern(200'000 + client.Device() % 100);
            const uint16_t file = client.Open("\\thread" + std::to_string(client.Device()));
            Bytes readBack(content.size());
            EXPECT_EQ(client.Write(file, 0, content), kOk);
            EXPECT_EQ(client.Read(file, 0, readBack), kOk);
            EXPECT_TRUE(readBack == content);
        }));
    }
    // Waits for each thread and passes on an exception that one of them threw.
    for (auto& worker : workers) {
        worker.get();
    }
}

TEST_F(Samba, ReachesOffsetsBeyondFourGigabytes) {
    // Beyond 2^32 = 4'294'967'296. Cut to 32 bits, it would become 705'032'704, and the client
    // could still read its own data back there; the file's size, checked at the end, would give
    // that away.
    constexpr uint64_t kOffset = 5'000'000'000;
    const SambaServer server("max xmit = 65535");
    Client client;
    ASSERT_EQ(client.Connect(), kOk);
    const uint16_t file = client.Open("\\sparse");
    const Bytes content = Pattern(300'000);
    ASSERT_EQ(client.Write(file, kOffset, content), kOk);
    Bytes readBack(content.size());
    ASSERT_EQ(client.Read(file, kOffset, readBack), kOk);
    EXPECT_TRUE(readBack == content);
    EXPECT_EQ(lab::Output({"stat", "-c%s", lab::UnixPath(server.Folder()) + "/sparse"}), "5000300000\n");
}

TEST_F(Samba, ASignedSessionOutlivesARestartOfTheServer) {
    SambaServer server(kMandatorySigning);
    Client client;
    ASSERT_EQ(client.Connect(), kOk);
    const uint16_t stale = client.Open("\\before");
    server.Restart();
    // The handle belongs to the session from before the restart, so it must fail rather than reach
    // some file of the new one. The round trip then shows that the same client works again.
    EXPECT_EQ(client.Write(stale, 0, Pattern(1)), kBadHandle);
    ExpectFileRoundTrip(server, client, "after", 1000);
}

}  // namespace
}  // namespace smbtest
