// Simple requests, transactions, reads and writes, as the server sees them and with what it may answer.
#include "smbport/netsmb/Scripted.h"

namespace smbtest {
namespace {

using namespace smb;
using testing::ElementsAre;
using testing::IsEmpty;

class Requests : public Scripted {
protected:
    void Connect(const Traits& traits = {}) {
        client.reset();
        server.emplace(traits);
        Check(client.emplace().Connect(kShare, kScripted), "connect");
    }

    void AnswerAlways(Command command, const Bytes& words, const Bytes& bytes = {}, uint32_t status = 0) {
        server->AnswerWith(command, [=](const Message& request) { return request.Answer(words, bytes, status); });
    }

    std::optional<ScriptedServer> server;
    std::optional<Client> client;
};

constexpr uint32_t Dos(uint8_t errorClass, uint16_t code) {
    return code << 16 | errorClass;
}

TEST_F(Requests, TheServersErrorIsMappedAndHandedOnAsItCame) {
    const std::pair<uint32_t, int> cases[] = {
        {0xC0000022, 13}, {0xC0000034, 2},   {0xC0000071, -5045}, {0xC0000023, 40}, {0x80000005, 7},
        {0xC0000200, 5},  {Dos(1, 183), 17}, {Dos(1, 18), 0},     {Dos(1, 234), 7}, {Dos(2, 2), 80},
        {Dos(2, 99), 72}, {Dos(3, 99), 5},   {Dos(9, 1), 72},
    };
    Connect();
    for (const auto& [status, expected] : cases) {
        AnswerAlways(kFlush, {}, {}, status);
        Reply reply;
        EXPECT_EQ(client->Request(static_cast<uint8_t>(kFlush), {}, {}, reply), expected) << std::hex << status;
        const ServerStatus& given = reply.record.replyStatus;
        EXPECT_EQ(
            (reply.record.replyFlags2 & kFlags2NtStatus) != 0 ? given.status : Dos(given.errorClass, given.errorCode),
            status);
    }
}

TEST_F(Requests, APassedRequestGetsItsReplyOnlyIfThatIsWholeAndFits) {
    Connect();
    Reply reply;
    for (const uint8_t reserved : {0x31, 0x33, 0x70, 0x75}) {
        EXPECT_EQ(client->Request(reserved, {}, {}, reply), kNotPermitted);
    }
    AnswerAlways(kFlush, Words({1, 2}), Pattern(4092));
    ASSERT_EQ(client->Request(static_cast<uint8_t>(kFlush), Words({3}), Bytes{4}, reply), kOk);
    EXPECT_EQ(server->Await(kFlush).Slice(32, 6), Hex("010300010004"));
    EXPECT_EQ(reply.words, Words({1, 2}));
    EXPECT_EQ(reply.bytes, Pattern(4092));

    // Where the server has more than it sent, what came is handed over too.
    for (const uint32_t moreData : {0x80000005, Dos(1, 234)}) {
        AnswerAlways(kFlush, Words({5}), Pattern(7), moreData);
        ASSERT_EQ(client->Request(static_cast<uint8_t>(kFlush), {}, {}, reply), kTooBig);
        EXPECT_EQ(reply.words, Words({5}));
        EXPECT_EQ(reply.bytes, Pattern(7));
    }

    AnswerAlways(kFlush, Words({1, 2}), Pattern(4093));
    EXPECT_EQ(Flush(*client), kBadMessage);
    for (const size_t size : {32, 34, 36, 38}) {
        server->AnswerWith(kFlush, [=](const Message& request) {
            return Message{request.Answer(Words({1}), Words({2})).Slice(0, size)};
        });
        EXPECT_EQ(Flush(*client), kBadMessage) << size;
    }
}

TEST_F(Requests, ChunksAreAsLargeAsTheServersTraitsAllow) {
    constexpr uint32_t kLarge = kCapLargeFiles | kCapLargeRead | kCapLargeWrite;
    const struct {
        Traits traits;
        size_t read;
        size_t write;
    } cases[] = {
        {{.maxBuffer = 0, .capabilities = kCapLargeFiles}, 1024 - 62, 1024 - 64},
        {{.maxBuffer = 70000, .capabilities = kCapLargeFiles}, 64560 - 62, 64560 - 64},
        {{.maxBuffer = 65535, .capabilities = kLarge}, 61440, 61440},
        {{.maxBuffer = 65535, .capabilities = kLarge | kCapUnix}, 129024, 129024},
        {{.securityMode = kUserLevelSecurity | kSignaturesRequired, .capabilities = kLarge}, 61440, 4356 - 64},
    };
    for (const auto& row : cases) {
        Connect(row.traits);
        Bytes data(200'000);
        client->Write(1, 0, data);
        client->Read(1, 0, data);
        const Message read = server->Await(Command::ReadAndX);
        const Message write = server->Await(Command::WriteAndX);
        EXPECT_EQ(size_t{read.Word(7)} << 16 | read.Word(5), row.read);
        EXPECT_EQ(size_t{write.Word(9)} << 16 | write.Word(10), row.write);
        EXPECT_EQ(write.Word(14), row.write > UINT16_MAX ? 0 : row.write + 1);
    }
}

TEST_F(Requests, AServerWithoutLargeFilesGetsTheOldCommandsAndOnlySmallOffsets) {
    Connect({.maxBuffer = 1048, .capabilities = 0});
    const Bytes content = Pattern(2500);
    server->AnswerWith(Command::Write, [](const Message& request) { return request.Answer(Words({request.Word(1)})); });
    server->AnswerWith(Command::Read, [&](const Message& request) {
        const size_t count = std::min<size_t>(request.Word(1), content.size() - request.Word(2));
        return request.Answer(Words({count, 0, 0, 0, 0}),
                              Join({Bytes{1}, Words({count}), ByteView(content).subspan(request.Word(2), count)}));
    });
    ASSERT_EQ(client->Write(9, 0, content), kOk);
    const Message last = server->Await(Command::Write, 3);
    EXPECT_EQ(last.Slice(33, 10), Words({9, 500, 2000, 0, 500}));
    EXPECT_EQ(last.Payload(), Join({Bytes{1}, Words({500}), ByteView(content).last(500)}));
    Bytes data(4000);
    ASSERT_EQ(client->Read(9, 0, data), kOk);
    EXPECT_EQ(data, content);

    EXPECT_EQ(client->Write(9, 0xFFFFFF00, content), kFileTooBig);
    EXPECT_EQ(client->Read(9, 0x100000000, data), kFileTooBig);
}

TEST_F(Requests, AShortWriteAndAReadReplyThatLiesAreErrors) {
    Connect();
    AnswerAlways(Command::WriteAndX, Words({kNoAndXCommand, 0, 9, 0, 0, 0}));
    Bytes data(10);
    ReadWriteRecord record = {.count = 10, .buffer = CallerAddress(data.data())};
    EXPECT_EQ(client->Control(ControlCode::Write, record), kIoError);
    EXPECT_EQ(record.count, 0U);

    // The length and the offset claimed for 20 bytes at offset 59, of which 10 are asked for.
    const std::tuple<size_t, size_t, Error> cases[] = {
        {10, 69, kOk}, {0, 0, kOk}, {11, 59, kBadMessage}, {10, 70, kBadMessage}, {1, 5000, kBadMessage}};
    for (const auto& [length, offset, expected] : cases) {
        AnswerAlways(Command::ReadAndX, Words({kNoAndXCommand, 0, 0, 0, 0, length, offset, 0, 0, 0, 0, 0}),
                     Pattern(20));
        data.resize(10);
        EXPECT_EQ(client->Read(1, 0, data), expected) << length << " at " << offset;
        EXPECT_EQ(data, Join({ByteView(Pattern(20)).last(expected == kOk ? length : 0)}));
    }
}

TEST_F(Requests, AReadOfAPipeStopsWithWhatCameWhereTheServerSaysThatMoreFollows) {
    for (const uint32_t moreData : {0x80000005, Dos(1, 234)}) {
        Connect({.maxBuffer = 1024});
        const Bytes message = Pattern(3000);
        size_t sent = 0;
        server->AnswerWith(Command::ReadAndX, [&](const Message& request) {
            const size_t count = std::min<size_t>(request.Word(5), message.size() - sent);
            sent += count;
            return request.Answer(Words({kNoAndXCommand, 0, 0, 0, 0, count, 59, 0, 0, 0, 0, 0}),
                                  ByteView(message).subspan(sent - count, count), sent < message.size() ? moreData : 0);
        });
        Bytes start(10);
        EXPECT_EQ(client->Read(1, 0, start), kTooBig) << std::hex << moreData;
        Bytes rest(4000);
        EXPECT_EQ(client->Read(1, 0, rest), kOk) << "in chunks, each of which said that more follows";
        EXPECT_GT(server->Received(Command::ReadAndX).size(), 3U);
        EXPECT_TRUE(Join({start, rest}) == message);
    }
}

// One message of a transaction's reply; its pieces start at offset 55.
struct ReplyPiece {
    size_t parameterTotal = 0;
    size_t dataTotal = 0;
    Bytes parameters;
    size_t parameterDisplacement = 0;
    Bytes data;
    size_t dataDisplacement = 0;

    Message To(const Message& request, uint32_t status = 0) const {
        return request.Answer(Words({parameterTotal, dataTotal, 0, parameters.size(), 55, parameterDisplacement,
                                     data.size(), 55 + parameters.size(), dataDisplacement, 0}),
                              Join({parameters, data}), status);
    }
};

// Adds the message's pieces, whose counts are in the given words, to what has come before.
void Collect(const Message& message, size_t parameterWord, size_t dataWord, Blocks& blocks) {
    EXPECT_LE(message.raw.size(), 1024U);
    for (const auto& [word, block] : {std::pair(parameterWord, &blocks.parameters), {dataWord, &blocks.data}}) {
        EXPECT_EQ(message.Word(word + 1) % 4, 0);
        *block = Join({*block, message.Slice(message.Word(word + 1), message.Word(word))});
    }
}

TEST_F(Requests, ATransactionGoesOutAndComesBackInPiecesThroughOneSlot) {
    const Blocks sent = {Pattern(3000), Pattern(2001)};
    for (const auto& row : {std::tuple("", Command::Transaction2, Command::Transaction2Secondary),
                            {"\\PIPE\\", Command::Transaction, Command::TransactionSecondary}}) {
        Connect({.maxMultiplex = 1, .maxBuffer = 1024});
        Blocks arrived;
        Message primary;
        server->AnswerWith(std::get<1>(row), [&](const Message& request) {
            primary = request;
            Collect(request, 9, 11, arrived);
            EXPECT_THAT(arrived.data, IsEmpty());
            return request.Answer();
        });
        server->On(std::get<2>(row), [&](const Message& request, Connection& connection) {
            EXPECT_EQ(request.MultiplexId(), primary.MultiplexId());
            EXPECT_EQ(request.Word(4), arrived.parameters.size());
            EXPECT_EQ(request.Word(7), arrived.data.size());
            Collect(request, 2, 5, arrived);
            if (arrived.data.size() == sent.data.size()) {
                // The total shrinks on the way.
                for (const ReplyPiece& piece :
                     {ReplyPiece{3, 9, {1, 2}}, {3, 4, {3}, 2, {4}}, {3, 9, {}, 0, {5, 6, 7}, 1}}) {
                    connection.Send({0, piece.To(primary).raw});
                }
            }
        });
        Blocks reply;
        ASSERT_EQ(client->Transact(std::get<0>(row), {1}, sent, reply), kOk);
        EXPECT_TRUE(arrived.parameters == sent.parameters && arrived.data == sent.data);
        EXPECT_THAT(reply.parameters, ElementsAre(1, 2, 3));
        EXPECT_THAT(reply.data, ElementsAre(4, 5, 6, 7));
    }
}

TEST_F(Requests, ATransactionReplyMustBeInOrderAndWithinItsMessageAndTheCallersRoom) {
    Connect();
    const struct {
        size_t word;
        uint8_t value;
        uint16_t room;
        Error expected;
    } cases[] = {
        {2, 0, 4, kOk},          {2, 0, 3, kMessageSize},   // nothing changed
        {5, 1, 4, kInvalid},     {8, 1, 4, kInvalid},       // displacements
        {6, 5, 9, kInvalid},     {7, 200, 4, kBadMessage},  // the data's count and offset
        {9, 99, 4, kBadMessage},                            // setup count
    };
    Blocks reply;
    for (const auto& row : cases) {
        server->AnswerWith(Command::Transaction2, [&](const Message& request) {
            Message answer = ReplyPiece{1, 4, {1}, 0, {2, 3, 4, 5}}.To(request);
            answer.raw[33 + 2 * row.word] = row.value;
            return answer;
        });
        EXPECT_EQ(client->Transact("", {1}, {}, reply, row.room), row.expected) << &row - cases;
    }
    AnswerAlways(Command::Transaction2, {});
    EXPECT_EQ(client->Transact("", {1}, {}, reply), kNoEntry);
    EXPECT_EQ(client->Transact("", {1, 2, 3, 4}, {}, reply), kInvalid);

    // What came is the start of what the server has, not all of it; a room too small for anything is an error.
    for (const auto& [status, expected] :
         {std::pair(Dos(1, 234), kTooBig), {0x80000005, kTooBig}, {0xC0000023, kMessageSize}}) {
        server->AnswerWith(Command::Transaction2, [status = status](const Message& request) {
            return ReplyPiece{0, 1, {}, 0, {8}}.To(request, status);
        });
        EXPECT_EQ(client->Transact("", {1}, {}, reply), expected) << std::hex << status;
        EXPECT_EQ(reply.data, expected == kTooBig ? Bytes{8} : Bytes{}) << std::hex << status;
    }

    Connect({.maxBuffer = 66});
    EXPECT_EQ(client->Transact("", {1}, {Pattern(10), {}}, reply), kBadMessage);
}

TEST_F(Requests, ATransactionWhoseReplyBreaksOffTimesOut) {
    for (const bool drop : {false, true}) {
        Connect();
        server->On(Command::Transaction2, [=](const Message& request, Connection& connection) {
            connection.Send({0, ReplyPiece{0, 2, {}, 0, {1}}.To(request).raw});
            if (drop) {
                connection.Drop();
            }
        });
        Blocks reply;
        auto call = InBackground([&] { return client->Transact("", {1}, {}, reply); });
        server->Await(Command::Transaction2);
        if (!drop) {
            FastForward(call);
        }
        EXPECT_EQ(call.get(), kTimedOut);
        EXPECT_THAT(reply.data, IsEmpty());
        EXPECT_EQ(Flush(*client), kOk);
        EXPECT_EQ(server->Received(Command::Transaction2).size(), 1U);
    }
}

}  // namespace
}  // namespace smbtest
