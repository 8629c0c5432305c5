// The steps that the broadcast and the sweep share. `owner` is the class that their log lines name.
#pragma once

#include <optional>

#include "Cmn/SNMPSDK2/SSNMPSession.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

SSNMPResult SendProbe(const wchar_t* owner, SSNMPSession& session, const SSNMPPdu& pdu, SSNMPCallback& callback);

// Who has answered; nothing for an error.
std::optional<NetSDK::SEndpoint> SenderOfAnswer(const wchar_t* owner, SSNMPResult result, const SSNMPSession& session,
                                                const SSNMPPdu& response);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
