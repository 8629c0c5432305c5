// Reading and writing an open file, in chunks as large as the server takes.
#include <algorithm>

#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/Request.h"

namespace smb {
namespace {

constexpr uint16_t kWriteAndXDataOffset = 64;
constexpr uint8_t kWriteAndXPad = 0xEE;
constexpr uint8_t kDataFormat = 0x01;

struct Chunk {
    uint16_t fileId = 0;
    size_t asked = 0;
    size_t done = 0;
    // The server has more of the pipe's message than was asked for.
    bool moreData = false;
};

const Session& SessionOf(const Share& share) {
    return static_cast<const Session&>(*share.parent);
}

// The words that the old read and write commands share. Their offsets have only 32 bits.
Error PutPlainWords(Request& request, const Chunk& chunk, const Uio& uio) {
    if (uio.offset > UINT32_MAX - chunk.asked) {
        return kFileTooBig;
    }
    ChainBuilder& words = request.StartWords();
    words.Put16(chunk.fileId).Put16(chunk.asked).Put32(uio.offset).Put16(std::min<uint64_t>(uio.residual, UINT16_MAX));
    return kOk;
}

Error ReadChunk(Share& share, Context context, Uio& uio, Chunk& chunk) {
    const bool andX = SessionOf(share).server.Has(kCapLargeFiles | kCapLargeRead);
    Request request(andX ? Command::ReadAndX : Command::Read, share, context);
    if (andX) {
        ChainBuilder& words = request.StartAndXWords().Put16(chunk.fileId).Put32(uio.offset);
        words.Put16(chunk.asked).Put16(chunk.asked).Put32(chunk.asked >> 16);  // maximum, minimum, maximum high
        words.Put16(chunk.asked).Put32(uio.offset >> 32);                      // remaining, offset high
    } else if (const Error error = PutPlainWords(request, chunk, uio)) {
        return error;
    }
    request.StartBytes();
    if (const Error error = request.SendAndWait(); error != kOk && !request.HasMoreData()) {
        return error;
    }
    chunk.moreData = request.HasMoreData();
    if (const Error error = (andX ? ParseReadAndXReply : ParseReadReply)(request.Reply(), chunk.done)) {
        return error;
    }
    return request.Reply().md_get_uio(uio, chunk.done);
}

Error WriteChunk(Share& share, Context context, Uio& uio, Chunk& chunk, Duration timeout) {
    const ServerParameters& server = SessionOf(share).server;
    const bool andX = server.Has(kCapLargeFiles | kCapLargeWrite);
    Request request(andX ? Command::WriteAndX : Command::Write, share, context);
    if (andX) {
        ChainBuilder& words = request.StartAndXWords().Put16(chunk.fileId).Put32(uio.offset);
        words.Put32(0).Put16(0).Put16(0);  // reserved, write mode, remaining
        words.Put16(chunk.asked >> 16).Put16(chunk.asked).Put16(kWriteAndXDataOffset).Put32(uio.offset >> 32);
        request.StartBytes().Put8(kWriteAndXPad).PutFromUio(uio, chunk.asked);
    } else if (const Error error = PutPlainWords(request, chunk, uio)) {
        return error;
    } else {
        request.StartBytes().Put8(kDataFormat).Put16(chunk.asked).PutFromUio(uio, chunk.asked);
    }
    if (const Error error = request.SendAndWait(timeout)) {
        return error;
    }
    return andX ? ParseWriteAndXReply(request.Reply(), server.Has(kCapLargeWrite), chunk.done)
                : ParseWriteReply(request.Reply(), chunk.done);
}

}  // namespace

Error smb_share_read(Share& share, uint16_t fileId, Uio& uio, Context context) {
    bool moreData = false;
    while (uio.residual > 0) {
        Chunk chunk = {fileId, static_cast<size_t>(std::min<uint64_t>(uio.residual, SessionOf(share).limits.receive))};
        if (const Error error = ReadChunk(share, context, uio, chunk); error != kOk) {
            return error;
        }
        // A pipe's message that the chunk before left open ends with this one, though it filled what was asked: a
        // further read would take the next message in with it.
        const bool endsMessage = moreData && !chunk.moreData;
        moreData = chunk.moreData;
        if (chunk.done < chunk.asked || endsMessage) {
            break;
        }
    }
    return moreData ? kTooBig : kOk;
}

Error smb_share_write(Share& share, uint16_t fileId, Uio& uio, Context context, Duration firstTimeout) {
    const Session& session = SessionOf(share);
    const Uio before = uio;
    for (Duration timeout = firstTimeout; uio.residual > 0; timeout = session.defaultTimeout) {
        Chunk chunk = {fileId, static_cast<size_t>(std::min<uint64_t>(uio.residual, session.limits.write))};
        if (const Error error = WriteChunk(share, context, uio, chunk, timeout);
            error != kOk || chunk.done < chunk.asked) {
            uio = before;
            return error != kOk ? error : kIoError;
        }
    }
    return kOk;
}

}  // namespace smb
