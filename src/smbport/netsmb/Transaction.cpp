/*
 * Runs one SMB transaction whose request and reply may each span several messages. Sender puts as
 * much as fits into the primary message and the rest into secondaries, while an OutgoingBlock each
 * for parameters and data remembers how far it has got. The replies come in on the primary
 * request, where smb_t2_reply() joins them until the result is complete. A request with a name
 * goes out as Transaction, one without as Transaction2.
 */
#include "smbport/netsmb/Transaction.h"

#include <algorithm>

namespace smb {
namespace {

constexpr size_t kPieceAlignment = 4;

// The parameters or the data of the request, and how much of them has gone out.
class OutgoingBlock {
public:
    explicit OutgoingBlock(const Chain& chain) : m_chain(chain.get()), m_total(ChainLength(m_chain)) {}

    size_t Total() const { return m_total; }
    size_t Sent() const { return m_sent; }
    bool IsSent() const { return m_sent == m_total; }

    // Keeps the place of the piece's count and offset among the words.
    void ReserveFields(ChainBuilder& words) { m_fields = words.mb_reserve(2 * sizeof(uint16_t)); }

    // Puts as much as keeps the message within the limit.
    void PutPiece(ChainBuilder& message, size_t limit) {
        // Where the piece would start after padding. With a message of 70 bytes and a limit of 100
        // it starts at 72 and has room for 28, so a block of 50 leaves 22 for the next message.
        const size_t offset = (message.Size() + kPieceAlignment - 1) / kPieceAlignment * kPieceAlignment;
        // The inner min keeps the subtraction from wrapping when the offset is already beyond the
        // limit.
        const size_t count = std::min(m_total - m_sent, limit - std::min(limit, offset));
        if (count > 0) {
            message.PadToMultipleOf(kPieceAlignment);
            message.PutChain(mbuf_copym_internal(m_chain, static_cast<int>(m_sent), static_cast<int>(count)));
            m_sent += count;
        }
        platform::StoreLittleEndian(m_fields, static_cast<uint16_t>(count));
        // An empty piece must not point beyond the message.
        platform::StoreLittleEndian(m_fields + sizeof(uint16_t),
                                    static_cast<uint16_t>(offset <= message.Size() ? offset : 0));
    }

private:
    const Mbuf* m_chain;
    size_t m_total;
    size_t m_sent = 0;
    // Points into the message being built, so ReserveFields() has to run for each message before
    // PutPiece().
    uint8_t* m_fields = nullptr;
};

class Sender {
public:
    Sender(const TransactionRequest& request, size_t limit)
        : m_request(request), m_limit(limit), m_parameters(request.parameters), m_data(request.data) {}

    Error Send(Request& primary) {
        // The totals travel in 16-bit words.
        if (m_parameters.Total() > UINT16_MAX || m_data.Total() > UINT16_MAX) {
            return kInvalid;
        }
        Error error = SendPrimary(primary);
        // When the primary carried everything, the first reply already belongs to the result and
        // is left for smb_t2_reply().
        if (error == kOk && !IsSent()) {
            error = primary.ReceiveReply();  // The server's go-ahead.
        }
        while (error == kOk && !IsSent()) {
            error = SendSecondary(primary);
        }
        return error;
    }

private:
    bool IsSent() const { return m_parameters.IsSent() && m_data.IsSent(); }

    Error SendPrimary(Request& primary) {
        ChainBuilder& message = primary.StartWords();
        message.Put16(m_parameters.Total()).Put16(m_data.Total());
        message.Put16(m_request.maxParameterCount).Put16(m_request.maxDataCount).Put8(m_request.maxSetupCount).Put8(0);
        message.Put16(0).Put32(0).Put16(0);  // flags, time-out, reserved
        // The counts and offsets are known only once the pieces are placed, so their words are
        // filled in later by PutPiece().
        m_parameters.ReserveFields(message);
        m_data.ReserveFields(message);
        message.Put8(m_request.setup.size()).Put8(0);
        for (const uint16_t word : m_request.setup) {
            message.Put16(word);
        }
        primary.StartBytes();
        if (!m_request.name) {
            message.Put8(0);
        } else if (const Error error = primary.smb_put_dstring(*m_request.name)) {
            return error;
        }
        const Error error = PutPieces(message);
        return error != kOk ? error : primary.Send();
    }

    Error SendSecondary(Request& primary) {
        Request secondary(m_request.name ? Command::TransactionSecondary : Command::Transaction2Secondary, primary);
        ChainBuilder& message = secondary.StartWords();
        message.Put16(m_parameters.Total()).Put16(m_data.Total());
        for (OutgoingBlock* block : {&m_parameters, &m_data}) {
            block->ReserveFields(message);
            // The place of this piece within its block. It has to be written before PutPieces()
            // moves the count on: after 28 of 50 bytes it is 28.
            message.Put16(block->Sent());
        }
        // Only the secondary of a Transaction2 has this word.
        if (!m_request.name) {
            message.Put16(m_request.fileId);
        }
        secondary.StartBytes();
        const Error error = PutPieces(message);
        return error != kOk ? error : secondary.SendAndWait(kNoReplyWanted);
    }

    Error PutPieces(ChainBuilder& message) {
        // At least one byte must fit after the padding. This way each secondary carries something
        // and the loop in Send() comes to an end.
        if (message.PadToMultipleOf(kPieceAlignment).Size() >= m_limit) {
            return kBadMessage;
        }
        // Parameters go first; data gets the room they leave.
        m_parameters.PutPiece(message, m_limit);
        m_data.PutPiece(message, m_limit);
        return kOk;
    }

    const TransactionRequest& m_request;
    size_t m_limit;
    OutgoingBlock m_parameters;
    OutgoingBlock m_data;
};

Error smb_t2_reply(Request& primary, TransactionResult& result) {
    bool moreData = false;
    do {
        const Error error = primary.ReceiveReply();
        // An error that comes with more data still has a usable reply, so it is collected like the
        // others.
        if (error != kOk && !primary.HasMoreData()) {
            return error;
        }
        // Remembered across messages, because a later reply may no longer say so.
        moreData |= primary.HasMoreData();
        if (const Error malformed = result.reply.AddMessage(primary.Reply())) {
            return malformed;
        }
    } while (!result.reply.IsComplete());
    result.hasMoreData = moreData;
    return moreData ? kTooBig : kOk;
}

}  // namespace

Error RunTransaction(ConnectionObject& object, Context context, const TransactionRequest& request,
                     TransactionResult& result) {
    Session* session = nullptr;
    Share* share = nullptr;
    if (const Error error = smb_rq_getenv(object, session, share)) {
        return error;
    }
    Request primary(request.name ? Command::Transaction : Command::Transaction2, object, context);
    // Set before sending, as the replies can begin to arrive right after it.
    primary.delivery.severalReplies = true;
    // Offsets within a message are 16-bit words, so a larger limit of the session cannot be used.
    Error error = Sender(request, std::min<size_t>(session->limits.transmit, UINT16_MAX)).Send(primary);
    if (error == kOk) {
        error = smb_t2_reply(primary, result);
    }
    // Kept on failure too, so that the caller can look at the header.
    result.lastHeader = primary.Header();
    // Drops a partly collected reply. hasMoreData is set only after the reply is complete, so a
    // kTooBig result keeps what was received.
    if (error != kOk && !result.hasMoreData) {
        result.reply = {};
    }
    return error;
}

}  // namespace smb
