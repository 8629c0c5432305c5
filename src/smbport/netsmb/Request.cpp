#include "smbport/netsmb/Request.h"

#include "smbport/netsmb/Charset.h"
#include "smbport/netsmb/IoDaemon.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr uint16_t kProcessId = 1;
constexpr size_t kMaxStringSize = 512;

}  // namespace

Error smb_rq_getenv(ConnectionObject& object, Session*& session, Share*& share) {
    if (object.level == Level::Share) {
        auto& given = static_cast<Share&>(object);
        if (given.parent == nullptr) {
            DebugPrint("!ERROR! %s: zombie share %s\n", "smb_rq_getenv", given.name.c_str());
            return kInvalid;
        }
        const Error error = smb_rq_getenv(*given.parent, session, share);
        share = &given;
        return error;
    }
    if (object.level != Level::Session) {
        DebugPrint("!ERROR! %s: invalid layer %d passed\n", "smb_rq_getenv", static_cast<int>(object.level));
        return kInvalid;
    }
    auto& given = static_cast<Session&>(object);
    if (given.parent == nullptr) {
        DebugPrint("!ERROR! %s: zombie VC %s\n", "smb_rq_getenv", given.serverName.c_str());
        return kInvalid;
    }
    session = &given;
    share = nullptr;
    return kOk;
}

Request::Request(Command command, ConnectionObject& object, Context context) : m_command(command), m_context(context) {
    m_environmentError = smb_rq_getenv(object, m_session, m_share);
    if (m_environmentError == kOk) {
        m_multiplexId = smb_vc_takemid(*m_session);
        BuildHeader();
    }
}

Request::Request(Command command, Request& primary)
    : m_command(command),
      m_context(primary.m_context),
      m_session(primary.m_session),
      m_share(primary.m_share),
      m_multiplexId(primary.m_multiplexId) {
    delivery.primary = &primary;
    BuildHeader();
}

Request::~Request() {
    if (delivery.queued) {
        m_session->daemon->smb_iod_unqueue(*this);
    }
}

void Request::BuildHeader() {
    if (!IsDaemonsOwn()) {
        m_sessionReference = Ref(*m_session);
    }
    m_unicode = m_session->IsUnicode();
    delivery.timeout = m_session->defaultTimeout;
    const uint16_t flags2 = m_session->flags2 & ~(m_command == Command::Negotiate ? kFlags2Signatures : 0);
    m_message.mb_put_mem(kProtocolId).Put8(static_cast<uint8_t>(m_command)).Put32(0);
    m_message.Put8(m_session->headerFlags).Put16(flags2);
    m_message.Put16(0).PutZeros(kSignatureSize).Put16(0);
    m_message.Put16(kNoTreeId).Put16(kProcessId).Put16(kNoUserId).Put16(m_multiplexId);
}

ChainBuilder& Request::StartWords() {
    m_wordCount = m_message.mb_reserve(sizeof(uint8_t));
    m_sectionStart = m_message.Size();
    return m_message;
}

ChainBuilder& Request::StartAndXWords() {
    return StartWords().Put8(kNoAndXCommand).Put8(0).Put16(0);
}

void Request::smb_rq_wend() {
    if (m_wordCount == nullptr) {
        DebugPrint("!ERROR! %s: no wcount\n", "smb_rq_wend");
        return;
    }
    const size_t size = m_message.Size() - m_sectionStart;
    if (size % sizeof(uint16_t) != 0) {
        DebugPrint("!ERROR! %s: odd word count\n", "smb_rq_wend");
    }
    *m_wordCount = static_cast<uint8_t>(size / sizeof(uint16_t));
}

ChainBuilder& Request::StartBytes() {
    smb_rq_wend();
    m_byteCount = m_message.mb_reserve(sizeof(uint16_t));
    m_sectionStart = m_message.Size();
    return m_message;
}

void Request::smb_rq_bend() {
    if (m_byteCount == nullptr) {
        DebugPrint("!ERROR! %s: no bcount\n", "smb_rq_bend");
        return;
    }
    size_t size = m_message.Size() - m_sectionStart;
    if (size > UINT16_MAX) {
        // Large transfers have their length in the words.
        const bool large = (m_command == Command::ReadAndX && m_session->server.Has(kCapLargeRead)) ||
                           (m_command == Command::WriteAndX && m_session->server.Has(kCapLargeWrite));
        if (!large) {
            DebugPrint("!ERROR! %s: byte count too large (%ld)\n", "smb_rq_bend", static_cast<long>(size));
        }
        size = large ? 0 : UINT16_MAX;
    }
    platform::StoreLittleEndian(m_byteCount, static_cast<uint16_t>(size));
}

void Request::AlignString() {
    m_message.PadToMultipleOf(m_unicode ? sizeof(char16_t) : 1);
}

Error Request::smb_put_dmem(std::string_view text, unsigned options) {
    if (text.empty()) {
        return kOk;
    }
    std::array<uint8_t, kMaxStringSize> converted;
    std::span<uint8_t> unused = converted;
    if (const Error error = smb_string_to_wire(text, unused, options, m_unicode)) {
        return error;
    }
    AlignString();
    m_message.mb_put_mem(ByteView(converted).first(converted.size() - unused.size()));
    return kOk;
}

Error Request::smb_put_dstring(std::string_view text, unsigned options) {
    AlignString();
    const Error error = smb_put_dmem(text, options);
    m_message.PutZeros(m_unicode ? sizeof(char16_t) : 1);
    return error;
}

Error Request::SendAndWait() {
    return SendAndWait(delivery.timeout);
}

Error Request::SendAndWait(Duration timeout) {
    delivery.timeout = timeout;
    const Error error = Send();
    return error != kOk ? error : ReceiveReply();
}

Error Request::Send() {
    if (m_environmentError != kOk) {
        return m_environmentError;
    }
    smb_rq_bend();
    return m_session->daemon->smb_iod_rq_enqueue(*this);
}

Error Request::ReceiveReply() {
    m_hasMoreData = false;
    if (const Error error = m_session->daemon->smb_iod_waitrq(*this); error != kOk || !delivery.WantsReply()) {
        return error;
    }
    if (std::exchange(m_replyParsed, true)) {
        if (const Error error = m_reply.NextRecord()) {
            return error;
        }
    }
    if (const Error error = ParseReplyHeader(m_reply, m_header)) {
        return error;
    }
    if (const Error error = smb_rq_verify(*m_reply.Record(), delivery.ticket)) {
        return error;
    }
    const Error error = m_header.ServerError();
    m_hasMoreData = error == kMoreData;
    return m_hasMoreData ? kTooBig : error;
}

Chain Request::Seal() {
    const Mbuf& message = m_message.Message();
    uint16_t treeId = m_share != nullptr ? m_share->treeId : kNoTreeId;
    if (m_session->userId == 0 && (m_session->flags2 & kFlags2ExtendedSecurity) != 0) {
        treeId = 0;
    }
    platform::StoreLittleEndian(message.data + kTreeIdOffset, treeId);
    platform::StoreLittleEndian(message.data + kUserIdOffset, m_session->userId);
    if (m_session->IsSigning()) {
        delivery.ticket = m_session->signing.TakeTicket(m_command);
        // Servers count every message of a transaction, and sign the reply as an answer to the last one.
        if (delivery.primary != nullptr) {
            delivery.primary->delivery.ticket = delivery.ticket;
        }
        SignMessage(message, delivery.ticket);
    }
    return mbuf_copym_internal(&message, 0, MBUF_COPYALL);
}

}  // namespace smb
