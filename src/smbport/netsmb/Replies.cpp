#include "smbport/netsmb/Replies.h"

#include <algorithm>

#include "smbport/netsmb/Charset.h"
#include "smbport/netsmb/ControlRecords.h"
#include "smbport/netsmb/ErrorMapping.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr uint32_t kStatusBufferOverflow = 0x80000005;

constexpr uint8_t kNegotiateWords = 17;
constexpr uint8_t kSessionSetupWords = 3;
constexpr uint8_t kExtendedSessionSetupWords = 4;
constexpr uint8_t kReadAndXWords = 12;
constexpr uint8_t kReadWords = 5;
constexpr uint8_t kWriteAndXWords = 6;
constexpr uint8_t kWriteWords = 1;
constexpr uint8_t kTransactionWords = 10;

constexpr uint32_t kDefaultMaxBuffer = 1024;
constexpr uint32_t kLargestMaxBuffer = 64560;
constexpr size_t kWordSize = 2;

// Takes a string and its terminator, which the last one may lack, off the front.
std::string TakeTerminated(ByteView& bytes, bool unicode) {
    const size_t length = unicode ? utf16_strnlen(bytes, bytes.size()) : std::ranges::find(bytes, 0) - bytes.begin();
    std::string text = TakeServerString(bytes.first(length), unicode);
    bytes = bytes.subspan(std::min(bytes.size(), length + (unicode ? kWordSize : 1)));
    return text;
}

// The texts are a courtesy: a logon does not fail for them.
std::optional<ServerTexts> ParseServerTexts(ChainParser& parser, size_t size, const SessionSetupFormat& format) {
    if (size > 0 && format.unicode && parser.Offset() % kWordSize != 0) {
        parser.Skip(1);
        --size;
    }
    if (size == 0 || size > format.textLimit || size > parser.Remaining()) {
        return std::nullopt;
    }
    const Bytes bytes = parser.GetBytes(size);
    ByteView rest = bytes;
    ServerTexts texts;
    texts.nativeOs = TakeTerminated(rest, format.unicode);
    texts.nativeLanManager = TakeTerminated(rest, format.unicode);
    return texts;
}

}  // namespace

Error ReplyHeader::ServerError() const {
    if ((flags2 & kFlags2NtStatus) == 0) {
        return smb_maperror(errorClass, errorCode);
    }
    // A warning, not a failure: what came is the start of the reply, and the rest waits at the server. The table
    // would make an error of it, since it looks at the status without its severity.
    return status == kStatusBufferOverflow ? kMoreData : smb_maperr32(status);
}

Error ParseReplyHeader(ChainParser& parser, ReplyHeader& header) {
    header = {};
    parser.Skip(kCommandOffset + sizeof(Command));
    const uint32_t status = parser.Get32();
    header.flags = parser.Get8();
    header.flags2 = parser.Get16();
    if ((header.flags2 & kFlags2NtStatus) != 0) {
        header.status = status;
    } else {
        header.errorClass = static_cast<uint8_t>(status);
        header.errorCode = static_cast<uint16_t>(status >> 16);
    }
    parser.Skip(kWordSize + kSignatureSize + kWordSize);
    header.treeId = parser.Get16();
    header.processId = parser.Get16();
    header.userId = parser.Get16();
    header.multiplexId = parser.Get16();
    return parser.Status();
}

Error ParseNegotiateReply(ChainParser& parser, ServerParameters& server, Bytes& blob) {
    const uint8_t words = parser.Get8();
    if (words != kNegotiateWords) {
        return kBadMessage;
    }
    if (const uint16_t dialect = parser.Get16(); dialect != 0) {
        DebugPrint("!ERROR! %s: Bad dialect (%d, %d)\n", "smb_smb_negotiate", dialect, words);
        return kNotSupported;
    }
    server = {};
    server.securityMode = parser.Get8();
    server.maxMultiplex = parser.Get16();
    server.maxCircuits = std::max<uint16_t>(parser.Get16(), 1);
    const uint32_t maxBuffer = parser.Get32();
    server.maxBuffer = maxBuffer == 0 ? kDefaultMaxBuffer : std::min(maxBuffer, kLargestMaxBuffer);
    parser.Skip(sizeof(uint32_t));  // maximum raw size
    server.sessionKey = parser.Get32();
    server.capabilities = parser.Get32();
    parser.Skip(sizeof(uint64_t));  // system time
    server.timeZone = parser.Get16();
    const uint8_t challengeLength = parser.Get8();
    const size_t byteCount = parser.Get16();
    if (byteCount < challengeLength) {
        return kBadMessage;
    }
    if ((server.securityMode & kEncryptedPasswords) != 0 && challengeLength <= server.challenge.size()) {
        parser.md_get_mem(std::span(server.challenge).first(challengeLength));
        server.challengeLength = challengeLength;
    }
    const size_t blobSize = byteCount - server.challengeLength;
    blob = blobSize <= parser.Remaining() ? parser.GetBytes(blobSize) : Bytes();
    return parser.Status();
}

Error ParseSessionSetupReply(ChainParser& parser, const SessionSetupFormat& format, SessionSetupReply& reply) {
    if (parser.Get8() != (format.extendedSecurity ? kExtendedSessionSetupWords : kSessionSetupWords)) {
        return kBadMessage;
    }
    parser.Skip(kAndXSize);
    reply.action = parser.Get16();
    const size_t blobSize = format.extendedSecurity ? parser.Get16() : 0;
    const size_t byteCount = parser.Get16();
    reply.securityBlob = parser.GetBytes(blobSize);
    if (parser.Status() != kOk || blobSize > byteCount) {
        return kBadMessage;
    }
    reply.texts = ParseServerTexts(parser, byteCount - blobSize, format);
    return kOk;
}

Error ParseReadAndXReply(ChainParser& parser, size_t& count) {
    if (parser.Get8() != kReadAndXWords) {
        return kBadMessage;
    }
    parser.Skip(kAndXSize + 3 * kWordSize);  // available, compaction, reserved
    const size_t low = parser.Get16();
    const size_t dataOffset = parser.Get16();
    const size_t high = parser.Get16();
    count = high << 16 | low;
    parser.Skip(5 * kWordSize);  // reserved, byte count
    return parser.Skip(dataOffset - std::min(dataOffset, parser.Offset()));
}

Error ParseReadReply(ChainParser& parser, size_t& count) {
    if (parser.Get8() != kReadWords) {
        return kBadMessage;
    }
    parser.Skip(kReadWords * kWordSize + kWordSize + 1);  // the words, byte count, buffer format
    count = parser.Get16();
    return parser.Status();
}

Error ParseWriteAndXReply(ChainParser& parser, bool largeWrites, size_t& count) {
    if (parser.Get8() != kWriteAndXWords) {
        return kBadMessage;
    }
    parser.Skip(kAndXSize);
    count = parser.Get16();
    if (largeWrites) {
        parser.Skip(kWordSize);  // available
        count |= (parser.Get16() & 1U) << 16;
    }
    return parser.Status();
}

Error ParseWriteReply(ChainParser& parser, size_t& count) {
    if (parser.Get8() != kWriteWords) {
        return kBadMessage;
    }
    count = parser.Get16();
    return parser.Status();
}

struct TransactionReply::Piece {
    explicit Piece(ChainParser& parser) : count(parser.Get16()), offset(parser.Get16()), displacement(parser.Get16()) {}

    uint16_t count;
    uint16_t offset;
    uint16_t displacement;
};

Error TransactionReply::Block::Add(const Mbuf* message, const Piece& piece) {
    if (piece.count == 0) {
        return kOk;
    }
    if (piece.offset > ChainLength(message)) {
        return kBadMessage;
    }
    Chain bytes = mbuf_copym_internal(message, piece.offset, piece.count);
    if (!bytes) {
        return kInvalid;
    }
    (chain ? LastBuffer(*chain).next : chain) = std::move(bytes);
    received += piece.count;
    return kOk;
}

Error TransactionReply::AddMessage(ChainParser& parser) {
    if (parser.Get8() < kTransactionWords) {
        return parser.Status() != kOk ? kBadMessage : kNoEntry;
    }
    m_parameters.total = std::min<size_t>(m_parameters.total, parser.Get16());
    m_data.total = std::min<size_t>(m_data.total, parser.Get16());
    parser.Skip(kWordSize);
    const Piece parameters(parser);
    const Piece data(parser);
    const size_t setupCount = parser.Get8();
    if (const Error error = parser.Skip(1 + setupCount * kWordSize + kWordSize)) {
        return error;
    }
    if (parameters.count > 0 && parameters.displacement != m_parameters.received) {
        DebugPrint("!ERROR! %s: Can't handle misordered parameters %d:%d\n", "smb_t2_reply", parameters.displacement,
                   static_cast<int>(m_parameters.received));
        return kInvalid;
    }
    if (data.count > 0 && data.displacement != m_data.received) {
        DebugPrint("!ERROR! %s: Can't handle misordered data\n", "smb_t2_reply");
        return kInvalid;
    }
    if (const Error error = m_parameters.Add(parser.Record(), parameters)) {
        return error;
    }
    return m_data.Add(parser.Record(), data);
}

bool TransactionReply::IsComplete() const {
    return m_parameters.received >= m_parameters.total && m_data.received >= m_data.total;
}

}  // namespace smb
