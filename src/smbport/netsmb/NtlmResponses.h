// The hashes, challenge responses and signing keys of LM, NTLM and NTLMv2 (MS-NLMP, section 3.3).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "smbport/netsmb/Protocol.h"
#include "smbport/platform/Mbuf.h"

namespace smb {

using Hash = std::array<uint8_t, 16>;
constexpr size_t kResponseSize = 24;

std::string AsciiUpperCase(std::string_view text);

Hash NtHash(std::string_view password);
Hash NtlmV2Hash(std::string_view password, std::string_view upperCaseUser, std::string_view domain);

// Each has kResponseSize bytes.
Bytes LmResponse(const Challenge& challenge, std::string_view password);
Bytes NtlmResponse(const Challenge& challenge, std::string_view password);
Bytes LmV2Response(const Hash& v2Hash, const Challenge& server, const Challenge& client);

// The proof, followed by the blob that it covers.
Bytes NtlmV2Response(const Hash& v2Hash, const Challenge& server, const Challenge& client, ByteView targetInfo,
                     std::chrono::seconds unixTime);

Bytes NtlmMacKey(std::string_view password, ByteView extra);
Bytes NtlmV2MacKey(const Hash& v2Hash, ByteView v2Response);

}  // namespace smb
