// The layouts of the server's replies. Each function reads one from a parser and touches nothing else.
#pragma once

#include <optional>
#include <string>

#include "smbport/netsmb/ChainParser.h"
#include "smbport/netsmb/Protocol.h"

namespace smb {

struct ReplyHeader {
    // With kFlags2NtStatus the first of these three is set, else the other two.
    uint32_t status = 0;
    uint8_t errorClass = 0;
    uint16_t errorCode = 0;
    uint8_t flags = 0;
    uint16_t flags2 = 0;
    uint16_t treeId = 0;
    uint16_t processId = 0;
    uint16_t userId = 0;
    uint16_t multiplexId = 0;

    // Can be kMoreData.
    Error ServerError() const;
};

Error ParseReplyHeader(ChainParser& parser, ReplyHeader& header);

// The functions below start at the word count.

struct ServerParameters {
    uint8_t securityMode = 0;
    uint16_t maxMultiplex = 0;
    uint16_t maxCircuits = 0;
    uint32_t maxBuffer = 0;
    uint32_t sessionKey = 0;
    uint32_t capabilities = 0;
    uint16_t timeZone = 0;
    Challenge challenge = {};
    uint8_t challengeLength = 0;

    bool Has(uint32_t anyOf) const { return (capabilities & anyOf) != 0; }
};

// `blob` gets the bytes behind the challenge.
Error ParseNegotiateReply(ChainParser& parser, ServerParameters& server, Bytes& blob);

struct ServerTexts {
    std::string nativeOs;
    std::string nativeLanManager;
};

struct SessionSetupReply {
    uint16_t action = 0;
    Bytes securityBlob;
    std::optional<ServerTexts> texts;
};

struct SessionSetupFormat {
    bool extendedSecurity = false;
    bool unicode = false;
    // Longer texts are ignored.
    size_t textLimit = 0;
};

Error ParseSessionSetupReply(ChainParser& parser, const SessionSetupFormat& format, SessionSetupReply& reply);

// These two leave the parser at the data, of which there are `count` bytes.
Error ParseReadAndXReply(ChainParser& parser, size_t& count);
Error ParseReadReply(ChainParser& parser, size_t& count);

Error ParseWriteAndXReply(ChainParser& parser, bool largeWrites, size_t& count);
Error ParseWriteReply(ChainParser& parser, size_t& count);

// The parameters and the data of a transaction's reply, put together from its messages.
class TransactionReply {
public:
    Error AddMessage(ChainParser& parser);
    bool IsComplete() const;

    // Null when the reply has none.
    const Mbuf* Parameters() const { return m_parameters.chain.get(); }
    const Mbuf* Data() const { return m_data.chain.get(); }

private:
    struct Piece;

    struct Block {
        Error Add(const Mbuf* message, const Piece& piece);

        Chain chain;
        size_t received = 0;
        size_t total = UINT16_MAX;
    };

    Block m_parameters;
    Block m_data;
};

}  // namespace smb
