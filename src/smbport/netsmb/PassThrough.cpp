#include "smbport/netsmb/PassThrough.h"

#include <algorithm>

#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/Transaction.h"

namespace smb {
namespace {

constexpr std::chrono::seconds kFirstWriteTimeout(60);
constexpr size_t kWordSize = sizeof(uint16_t);

// Turns a record's addresses into views, and remembers whether one was missing.
class CallerMemory {
public:
    std::span<uint8_t> At(CallerAddress address, size_t size) {
        const std::span<uint8_t> memory = address.Memory(size);
        m_missing |= memory.size() != size;
        return memory;
    }

    Error Status() const { return m_missing ? kBadAddress : kOk; }

private:
    bool m_missing = false;
};

bool IsReserved(Command command) {
    return (command >= Command::CloseAndTreeDisconnect && command <= Command::Transaction2Secondary) ||
           (command >= Command::TreeConnect && command <= Command::TreeConnectAndX);
}

ServerStatus StatusOf(const ReplyHeader& header) {
    return {header.errorClass, header.errorCode, header.status};
}

Error CopyReplyOut(ChainParser& parser, std::span<uint8_t> room, RequestRecord& record) {
    record.replyWordCount = parser.Get8();
    const size_t wordsSize = record.replyWordCount * kWordSize;
    if (room.size() < wordsSize) {
        return kBadMessage;
    }
    parser.md_get_mem(room.first(wordsSize));
    record.replyByteCount = parser.Get16();
    if (room.size() - wordsSize < record.replyByteCount) {
        return kBadMessage;
    }
    return parser.md_get_mem(room.subspan(wordsSize, record.replyByteCount));
}

Chain CopyIn(ByteView bytes) {
    ChainBuilder builder;
    builder.mb_put_mem(bytes);
    return std::move(builder).Take();
}

Error CopyOut(const Mbuf* chain, std::span<uint8_t> room, uint16_t& count) {
    const Bytes bytes = Flatten(chain);
    if (bytes.size() > room.size()) {
        return kMessageSize;
    }
    std::ranges::copy(bytes, room.begin());
    count = static_cast<uint16_t>(bytes.size());
    return kOk;
}

template <typename Operation>
Error Transfer(ReadWriteRecord& record, UioDirection direction, Operation operation) {
    CallerMemory memory;
    Uio uio = smbp_uio_create(1, record.offset, direction);
    smbp_uio_addiov(uio, memory.At(record.buffer, record.count));
    if (const Error error = memory.Status()) {
        return error;
    }
    const Error error = operation(uio);
    record.count -= static_cast<uint32_t>(uio.residual);
    return error;
}

}  // namespace

Error PassRequest(Share& share, RequestRecord& record) {
    const auto command = static_cast<Command>(record.command);
    if (IsReserved(command)) {
        return kNotPermitted;
    }
    CallerMemory memory;
    Request request(command, share, {});
    request.StartWords().mb_put_mem(memory.At(record.words, record.wordCount * kWordSize));
    request.StartBytes().mb_put_mem(memory.At(record.bytes, record.byteCount));
    const std::span<uint8_t> room = memory.At(record.reply, record.replySize);
    if (const Error error = memory.Status()) {
        return error;
    }
    const Error error = request.SendAndWait();
    record.replyStatus = StatusOf(request.Header());
    record.replyFlags2 = request.Header().flags2;
    if (error != kOk && !request.HasMoreData()) {
        return error;
    }
    const Error copied = CopyReplyOut(request.Reply(), room, record);
    return copied != kOk ? copied : error;
}

Error PassTransaction(Share& share, TransactionRecord& record) {
    if (record.setupCount > kMaxSetupWords) {
        return kInvalid;
    }
    if (record.nameLength > kMaxCopyIn) {
        return kNoMemory;
    }
    CallerMemory memory;
    TransactionRequest request;
    if (record.nameLength > 0) {
        request.name = FieldText(platform::AsText(memory.At(record.name, record.nameLength)));
    }
    const ByteView setup = memory.At(record.setup, record.setupCount * kWordSize);
    for (size_t at = 0; at < setup.size(); at += kWordSize) {
        request.setup.push_back(platform::LoadLittleEndian<uint16_t>(&setup[at]));
    }
    request.parameters = CopyIn(memory.At(record.parameters, record.parameterCount));
    request.data = CopyIn(memory.At(record.data, record.dataCount));
    request.maxParameterCount = record.replyParameterCount;
    request.maxDataCount = record.replyDataCount;
    const std::span<uint8_t> parameterRoom = memory.At(record.replyParameters, record.replyParameterCount);
    const std::span<uint8_t> dataRoom = memory.At(record.replyData, record.replyDataCount);
    if (const Error error = memory.Status()) {
        return error;
    }

    TransactionResult result;
    const Error outcome = RunTransaction(share, {}, request, result);
    record.replyStatus = StatusOf(result.lastHeader);
    record.replyFlags2 = result.lastHeader.flags2;
    if (const Error error = CopyOut(result.reply.Parameters(), parameterRoom, record.replyParameterCount)) {
        return error;
    }
    if (const Error error = CopyOut(result.reply.Data(), dataRoom, record.replyDataCount)) {
        return error;
    }
    return outcome;
}

Error PassRead(Share& share, ReadWriteRecord& record) {
    return Transfer(record, UioDirection::IntoVectors,
                    [&](Uio& uio) { return smb_share_read(share, record.fileId, uio, {}); });
}

Error PassWrite(Share& share, ReadWriteRecord& record) {
    return Transfer(record, UioDirection::OutOfVectors,
                    [&](Uio& uio) { return smb_share_write(share, record.fileId, uio, {}, kFirstWriteTimeout); });
}

}  // namespace smb
