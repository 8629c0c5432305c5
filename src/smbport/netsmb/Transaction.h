// Transaction and Transaction2: exchanges whose parameters and data may span several messages in each direction.
#pragma once

#include "smbport/netsmb/Request.h"

namespace smb {

struct TransactionRequest {
    // With a name it is a Transaction, without one a Transaction2.
    std::optional<std::string> name;
    std::vector<uint16_t> setup;
    Chain parameters;
    Chain data;
    uint16_t maxParameterCount = 0;
    uint16_t maxDataCount = 0;
    uint8_t maxSetupCount = 0;
    uint16_t fileId = kNoFileId;
};

struct TransactionResult {
    // Empty after a failure, unless there is more data.
    TransactionReply reply;
    // The error kTooBig came with a whole reply, behind which the server has more data.
    bool hasMoreData = false;
    ReplyHeader lastHeader;
};

Error RunTransaction(ConnectionObject& object, Context context, const TransactionRequest& request,
                     TransactionResult& result);

}  // namespace smb
