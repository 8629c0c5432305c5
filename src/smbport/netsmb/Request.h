// One SMB exchange: a message is built, handed to the session's I/O daemon, and its reply is read.
#pragma once

#include <functional>

#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/netsmb/Session.h"

namespace smb {

class Request;

// As a time-out: the request is complete once it is sent.
constexpr Duration kNoReplyWanted = Duration::zero();

enum class DeliveryState { NotSent = 0, Sent = 1, Notified = 4, ToResend = 8 };

// The part of a request that its issuer and the I/O daemon share.
struct Delivery {
    bool WantsReply() const { return timeout != kNoReplyWanted; }

    // Set by the issuer before the request is queued.
    // Makes the request asynchronous. Runs on the daemon's thread and must not block.
    std::function<void(Request&)> completion;
    bool severalReplies = false;
    // For a secondary request, which shares the multiplex id and the replies of this one.
    Request* primary = nullptr;
    Duration timeout = {};

    DeliveryState state = DeliveryState::NotSent;
    Error error = kOk;
    bool queued = false;
    // The connection broke while the request was queued.
    bool interrupted = false;
    // The daemon is sending it, and blocks; it cannot be removed meanwhile.
    bool busy = false;
    Duration sentAt = {};
    int resends = 0;
    int notifications = 0;
    int notificationsSeen = 0;
    SigningTicket ticket;
};

// The session and the share, if any, that an object stands for.
Error smb_rq_getenv(ConnectionObject& object, Session*& session, Share*& share);

class Request {
public:
    // The object outlives the request. If it is neither a live session nor a live share, sending fails.
    Request(Command command, ConnectionObject& object, Context context);
    // A secondary request of a transaction.
    Request(Command command, Request& primary);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Building. StartBytes ends the words and sending ends the bytes; both starts are called for every request.
    ChainBuilder& StartWords();
    ChainBuilder& StartAndXWords();
    ChainBuilder& StartBytes();
    // Text in the session's character set, without and with a terminating zero.
    Error smb_put_dmem(std::string_view text, unsigned options = 0);
    Error smb_put_dstring(std::string_view text, unsigned options = 0);

    // Both leave Reply() at the word count, and answer the server's error if it reports one.
    Error SendAndWait();
    Error SendAndWait(Duration timeout);

    // The two halves of that. ReceiveReply is called once for each reply.
    Error Send();
    Error ReceiveReply();

    ChainParser& Reply() { return m_reply; }
    const ReplyHeader& Header() const { return m_header; }
    // The error kTooBig came from a reply that is whole, but has more data waiting behind it.
    bool HasMoreData() const { return m_hasMoreData; }

    Command GetCommand() const { return m_command; }
    uint16_t MultiplexId() const { return m_multiplexId; }
    const Share* GetShare() const { return m_share; }
    bool IsDaemonsOwn() const { return m_context.daemon != nullptr; }

    // For the daemon: fills in the ids and the signature as they are now, and answers a copy of the message.
    Chain Seal();

    Delivery delivery;

private:
    void BuildHeader();
    void smb_rq_wend();
    void smb_rq_bend();
    void AlignString();

    Command m_command;
    Context m_context;
    Session* m_session = nullptr;
    Share* m_share = nullptr;
    // Empty for the daemon's own requests: the session outlives its daemon, and may be on its way out already.
    Ref<Session> m_sessionReference;
    Error m_environmentError = kOk;
    uint16_t m_multiplexId = 0;
    bool m_unicode = false;

    ChainBuilder m_message;
    uint8_t* m_wordCount = nullptr;
    uint8_t* m_byteCount = nullptr;
    size_t m_sectionStart = 0;

    ChainParser m_reply;
    ReplyHeader m_header;
    bool m_replyParsed = false;
    bool m_hasMoreData = false;
};

}  // namespace smb
