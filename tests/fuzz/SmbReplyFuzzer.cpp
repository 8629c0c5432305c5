// Every parser of SMB replies and NetBIOS packets survives any bytes, and hands over no more than it was given.
#include <algorithm>
#include <cstdlib>

#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/netsmb/NetBiosPackets.h"
#include "smbport/netsmb/Replies.h"

namespace {

using namespace smb;

// A parser at the word count of the message.
ChainParser Open(ByteView message) {
    ChainBuilder builder;
    builder.mb_put_mem(message);
    ChainParser parser(std::move(builder).Take());
    ReplyHeader header;
    // ServerError reads a header that was parsed; its result doesn't matter here, only that it
    // copes with any values.
    if (ParseReplyHeader(parser, header) == kOk) {
        header.ServerError();
    }
    // Handed back even when the header was refused, so the reply parsers also meet messages that
    // broke off early.
    return parser;
}

void ParseLogonReplies(ByteView message) {
    ChainParser parser = Open(message);
    ServerParameters server;
    Bytes blob;
    ParseNegotiateReply(parser, server, blob);
    for (const bool extended : {false, true}) {
        for (const bool unicode : {false, true}) {
            // Each combination starts from a fresh parser, since the one before has moved on
            // through the message.
            parser = Open(message);
            SessionSetupReply reply;
            ParseSessionSetupReply(parser, {extended, unicode, 1024}, reply);
        }
    }
}

void ParseTransferReplies(ByteView message) {
    size_t count = 0;
    for (const auto parse : {ParseReadAndXReply, ParseReadReply, ParseWriteReply}) {
        ChainParser parser = Open(message);
        Bytes room(300);
        Uio uio = smbp_uio_create(1, 0, UioDirection::IntoVectors);
        smbp_uio_addiov(uio, room);
        // The count comes from the message and may exceed the 300 bytes of room. Reading must then
        // fail: if it reported success for a count of 500, the offset could not match and the run
        // would abort.
        if (parse(parser, count) == kOk && parser.md_get_uio(uio, count) == kOk && uio.offset != count) {
            std::abort();
        }
    }
    ChainParser parser = Open(message);
    ParseWriteAndXReply(parser, true, count);
}

// The input is also tried as two messages.
void ParseTransaction(ByteView input) {
    // The first cut gives the whole input and then an empty message; the second splits 9 bytes
    // into 4 and 5. Both messages go into the same reply, the second even if the first was
    // refused.
    for (const size_t cut : {input.size(), input.size() / 2}) {
        TransactionReply reply;
        for (const ByteView message : {input.first(cut), input.subspan(cut)}) {
            ChainParser parser = Open(message);
            reply.AddMessage(parser);
        }
        // A longer result would hold bytes that were counted twice or never arrived.
        if (Flatten(reply.Parameters()).size() > input.size() || Flatten(reply.Data()).size() > input.size()) {
            std::abort();
        }
    }
}

void ParsePacket(ByteView input) {
    PacketHeaderBytes bytes = {};
    // Input shorter than a header leaves zeros at the end, and of longer input only the start is
    // used.
    std::copy_n(input.begin(), std::min(input.size(), bytes.size()), bytes.begin());
    if (const auto header = ParsePacketHeader(bytes); header && header->length > kMaxPacketLength) {
        std::abort();
    }
    ParseRetarget(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParseLogonReplies({data, size});
    ParseTransferReplies({data, size});
    ParseTransaction({data, size});
    ParsePacket({data, size});
    return 0;
}
